// A cross-reference: a component that shows the current text of one paragraph
// label wherever it stands in text or math. It subscribes to the label and is
// told of every renumbering; when the label dies it shows "(??)" for good.
#pragma once

#include "document/EStructComp.h"
#include "framework/TSubscriber.h"

#include <QString>

class TLegacyInStream;
class ERefSource;

class EReference : public EStructComp, public TSubscriber {
public:
    EReference() = default;
    explicit EReference(ERefSource* label);
    ~EReference() override;

    EElement* clone(TResolver* resolver) override;
    TTypeDescriptor variety() const override;
    void writeTo(TOutStream* out) override;
    void readFrom(TInStream* in) override;
    void readFromLegacy(TLegacyInStream* in) override;
    void writeToText(TextStream* out) const override;
    // "\ref{key}" of the label; without a label the text shown.
    void exportToTeX(ETeXWriter* out) const override;

    short getStyle() const override { return 0; }
    ETextComp* setStyle(EStyleEntry*) override { return this; }
    void setDownSize(short level) override { downSize_ = level; }
    bool hasHTMLForm() const override { return true; }
    void writeHTML(EHTMLWriter* out) const override;
    ScriptObject* getScriptForm(ScriptPosition* position) override;

    void computeLayout(EGraphics* g) override;
    void draw(EGraphics* g) override;

    void notify() override;
    void removePublisher() override;

    ERefSource* getLabel() const;
    // A paragraph adopted the orphan label this reference kept alive.
    void releaseOrphanLabel() { ownsOrphanLabel_ = false; }
    const QString& getText() const { return text_; }
    // Same kind and the same text shown.
    bool matchesReference(const ETextComp* other) const;

private:
    QString text_;
    short downSize_ = 0;
    // A label read from a file that no paragraph claims is kept alive by the
    // first reference that read it.
    bool ownsOrphanLabel_ = false;
    // What this reference read first under its label's number when that was
    // no label (a damaged label reads as a missing marker): no one else owns
    // it, and later readers of the number may look at it until the read ends.
    EElement* strayElement_ = nullptr;
};
