// The holder table of the record reader. Holder kinds whose classes do not
// exist yet read as unknown codes and are skipped by their length.
#include "drawing/model/DHolderFactory.h"

#include "drawing/model/DAngleHolders.h"
#include "drawing/model/DIncidenceHolders.h"
#include "drawing/model/DLengthHolders.h"
#include "drawing/model/DRecordCodes.h"
#include "drawing/model/DSlopeCH.h"
#include "drawing/model/DTangentHolders.h"
#include "drawing/model/DVertexHolders.h"

// Compares a record's type code with the known codes in turn and returns a new holder of the
// matching class. The holder is default-constructed, so it must read its record through readFrom
// before its vertices and equations can be used, and it belongs to the caller. A new holder class
// needs a test here, or its records come back as null.
DConstraintHolder* DHolderFactory::makeHolder(const TTypeDescriptor& code)
{
    if (code == kCodeAngC)
        return new DAngleCH();
    if (code == kCodeAttC)
        return new DAttachedVertexCH();
    if (code == kCodeDstC)
        return new DDistanceCH();
    // Two codes lead to the same class, so records of either kind are read by one readFrom.
    if (code == kCodeFixC || code == kCodeFxdC)
        return new DFixedVertexCH();
    if (code == kCodeMidC)
        return new DMidpointCH();
    if (code == kCodeCirC)
        return new DOnCircleCH();
    if (code == kCodeBezC)
        return new DOnCurveCH();
    if (code == kCodePltC)
        return new DOnPlotCH();
    if (code == kCodeSegC)
        return new DOnSegmentCH();
    if (code == kCodeParC)
        return new DParallelCH();
    if (code == kCodePerC)
        return new DPerpendicularCH();
    if (code == kCodeRadC)
        return new DRadiusCH();
    if (code == kCodecrtC)
        return new DCircleTangentCH();
    if (code == kCodecutC)
        return new DCurveTangentCH();
    if (code == kCodepltC)
        return new DPlotTangentCH();
    if (code == kCodehorC)
        return new DHorizontalCH();
    if (code == kCodevrtC)
        return new DVerticalCH();
    if (code == kCodeslpC)
        return new DFixSlopeCH();
    if (code == kCodeEqlC)
        return new DEqualLengthCH();
    // The caller must test for null before using the result.
    return nullptr;
}
