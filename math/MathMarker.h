// A marked sub-expression: one slot drawn on a yellow background. An empty
// marker inserted over a range takes the range in; a filled one can be reduced
// back to its contents.
#pragma once

#include "math/MSlot.h"

#include "document/EStructComp.h"

// Presents a single slot to the editor as a structured component. Whether that slot is empty
// decides its behaviour: an empty marker asks to grab and offers its slot as the insertion point,
// while a filled one reports that it can be reduced. The marker owns the slot's list and deletes
// it.
class MathMarker : public EStructComp {
public:
    MathMarker();
    explicit MathMarker(ECompList* contents);
    ~MathMarker() override;

    EElement* clone(TResolver* resolver) override;
    TTypeDescriptor variety() const override { return gTagMark; }
    void writeTo(TOutStream* out) override;
    void readFrom(TInStream* in) override;
    void readFromLegacy(TLegacyInStream*) override {}
    void writeToText(TextStream* out) const override;
    void exportToTeX(ETeXWriter* out) const override;
    bool hasHTMLForm() const override;
    void writeHTML(EHTMLWriter* out) const override;

    ECompList* getComponentList(int i) const override { return i == 0 ? contents_ : nullptr; }
    int getComponentListCount() const override { return 1; }
    // With a null list these four return the slot; given a list they return null, as there is no
    // second slot to move on to.
    ECompList* before(ECompList* list) override { return list ? nullptr : contents_; }
    ECompList* after(ECompList* list) override { return list ? nullptr : contents_; }
    ECompList* above(ECompList* list) override { return list ? nullptr : contents_; }
    ECompList* below(ECompList* list) override { return list ? nullptr : contents_; }

    bool wantsToGrab() const override;
    boost::shared_ptr<EEditorSelection> getGrabInsertion() override;
    boost::shared_ptr<EEditorSelection> getPreferredInsertion() override;
    bool canReduce() const override;

    ScriptObject* getScriptForm(ScriptPosition* position) override;

    void computeLayout(EGraphics* g) override;
    void setBasepoint(QPoint const& p) override;
    void draw(EGraphics* g) override;

private:
    ECompList* contents_;
    // Recorded at the end of a full layout and tested at the start of the next, to skip needless
    // measuring.
    MSlot::LayoutStamp layoutStamp_;
};
