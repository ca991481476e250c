// The four-character codes of the drawing's shape and holder records, in the
// order of the two tables that the record reader and writer use. "FixC" is
// only read (an older spelling of the fixed vertex) and "RayC" only written
// by temporary holders that never reach a file.
#pragma once

#include "framework/TTypeDescriptor.h"

constexpr TTypeDescriptor kCodePlot("Plot");
constexpr TTypeDescriptor kCodeVert("Vert");
constexpr TTypeDescriptor kCodeBCrv("BCrv");
constexpr TTypeDescriptor kCodeSegm("Segm");
constexpr TTypeDescriptor kCodeTria("Tria");
constexpr TTypeDescriptor kCodeQuad("Quad");
constexpr TTypeDescriptor kCodePoly("Poly");
constexpr TTypeDescriptor kCodeCirc("Circ");

constexpr TTypeDescriptor kCodeFixC("FixC");
constexpr TTypeDescriptor kCodeFxdC("FxdC");
constexpr TTypeDescriptor kCodeAttC("AttC");
constexpr TTypeDescriptor kCodeDstC("DstC");
constexpr TTypeDescriptor kCodeEqlC("EqlC");
constexpr TTypeDescriptor kCodeRadC("RadC");
constexpr TTypeDescriptor kCodeAngC("AngC");
constexpr TTypeDescriptor kCodeParC("ParC");
constexpr TTypeDescriptor kCodePerC("PerC");
constexpr TTypeDescriptor kCodehorC("horC");
constexpr TTypeDescriptor kCodevrtC("vrtC");
constexpr TTypeDescriptor kCodeslpC("slpC");
constexpr TTypeDescriptor kCodeMidC("MidC");
constexpr TTypeDescriptor kCodeCirC("CirC");
constexpr TTypeDescriptor kCodePltC("PltC");
constexpr TTypeDescriptor kCodeSegC("SegC");
constexpr TTypeDescriptor kCodeRayC("RayC");
constexpr TTypeDescriptor kCodeBezC("BezC");
constexpr TTypeDescriptor kCodecrtC("crtC");
constexpr TTypeDescriptor kCodecutC("cutC");
constexpr TTypeDescriptor kCodepltC("pltC");
constexpr TTypeDescriptor kCodeArcC("ArcC");

constexpr TTypeDescriptor kShapeCodes[] = {kCodePlot, kCodeVert, kCodeBCrv, kCodeSegm,
                                           kCodeTria, kCodeQuad, kCodePoly, kCodeCirc};
constexpr TTypeDescriptor kHolderCodes[] = {kCodeFixC, kCodeFxdC, kCodeAttC, kCodeDstC, kCodeEqlC, kCodeRadC,
                                            kCodeAngC, kCodeParC, kCodePerC, kCodehorC, kCodevrtC, kCodeslpC,
                                            kCodeMidC, kCodeCirC, kCodePltC, kCodeSegC, kCodeRayC, kCodeBezC,
                                            kCodecrtC, kCodecutC, kCodepltC, kCodeArcC};
