// The element that stands in for one that cannot be read: an unknown tag, an
// unreadable body or a stored calculation placeholder. It sits on a line like
// any structure, drawn as a crossed box; it has no slots and no data, and
// saving it writes the tag "Miss" with an empty body, so it stays a marker.
// The stream reader makes it through the element factory, where registerMaker
// puts it at start-up.
#pragma once

#include "document/EStructComp.h"

class MissingMarker : public EStructComp {
public:
    MissingMarker() = default;

    // Gives the factory's "Miss" tag this class; safe to call more than once.
    static void registerMaker();

    EElement* clone(TResolver*) override { return new MissingMarker; }
    TTypeDescriptor variety() const override { return gTagMiss; }
    void writeTo(TOutStream*) override {}
    void readFrom(TInStream*) override {}
    void writeToText(TextStream* out) const override;
    void exportToTeX(ETeXWriter* out) const override;

    void computeLayout(EGraphics* g) override;
    void draw(EGraphics* g) override;
    // The marker has no calculable meaning; its lexeme code keeps the math
    // grammar from ever asking for its tree.
    ScriptObject* getScriptForm(ScriptPosition* position) override;
    int getLexemeCode() const override { return 0; }
};
