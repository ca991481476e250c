// The label of a numbered paragraph (section, enumerated item, equation): its
// current text, the section code it was numbered with and its box beside the
// paragraph. References to it follow it as subscribers of its publisher part.
#pragma once

#include "document/ESectionCode.h"
#include "framework/EElement.h"
#include "framework/TPublisher.h"

#include <QPoint>
#include <QRect>
#include <QString>

class EGraphics;
class EParagraph;
class EReference;

class ERefSource : public EElement, public TPublisher {
public:
    ERefSource() = default;
    explicit ERefSource(EParagraph* paragraph) : parent_(paragraph) {}
    // While a document closes, references that still follow this label are
    // forgotten quietly and told of the loss once the closing ends.
    ~ERefSource() override;

    TTypeDescriptor variety() const override;
    EElement* clone(TResolver*) override { return nullptr; }
    void setParent(EContainer* c) override;
    EContainer* getParent() const override;
    void writeTo(TOutStream* out) override;
    void readFrom(TInStream* in) override;
    // "\label{key} ": the key the stream keeps for this label, built from the
    // section number and, after the first numbered equation, the equation number.
    void exportToTeX(ETeXWriter* out) const override;
    // The key alone, as references write it.
    void exportLabelText(ETeXWriter* out) const;

    EParagraph* getParagraph() const { return parent_; }
    void setParagraph(EParagraph* p) { parent_ = p; }
    bool isLocal() const { return parent_ != nullptr; }
    QString getLabelText() const;
    const QString& getText() const { return text_; }
    ESectionCode getSectionCode() const { return code_; }

    // The paragraph's format advances the running code; when the code moved,
    // the text is remade, references are told and the paragraph re-laid out.
    void advanceSectionCode(ESectionCode& running);

    // The label box.
    void computeLayout(EGraphics* g);
    void setBasepoint(const QPoint& p) { basepoint_ = p; }
    QPoint getBasepoint() const { return basepoint_; }
    bool containsPoint(const QPoint& p) const;
    QRect getCoreLocation() const;
    void draw(EGraphics* g);
    int getAscent() const { return ascent_; }
    int getDescent() const { return descent_; }
    int getWidth() const { return width_; }
    void setAscent(int a) { ascent_ = a; }
    void setDescent(int d) { descent_ = d; }
    void expandWidth(int n) { width_ += n; }

    EReference* makeReference();

    // A label read without a paragraph is kept alive by one reference until
    // a paragraph adopts it.
    EReference* getOrphanOwner() const { return orphanOwner_; }
    void setOrphanOwner(EReference* owner) { orphanOwner_ = owner; }

private:
    EParagraph* parent_ = nullptr;
    ESectionCode code_;
    QString text_;
    QPoint basepoint_;
    int ascent_ = 0;
    int descent_ = 0;
    int width_ = 0;
    EReference* orphanOwner_ = nullptr;
};
