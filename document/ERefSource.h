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
    explicit ERefSource(EParagraph* paragraph) : parent(paragraph) {}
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

    EParagraph* getParagraph() const { return parent; }
    void setParagraph(EParagraph* p) { parent = p; }
    bool isLocal() const { return parent != nullptr; }
    QString getLabelText() const;
    const QString& getText() const { return text; }
    ESectionCode getSectionCode() const { return code; }

    // The paragraph's format advances the running code; when the code moved,
    // the text is remade, references are told and the paragraph re-laid out.
    void advanceSectionCode(ESectionCode& running);

    // The label box.
    void computeLayout(EGraphics* g);
    void setBasepoint(const QPoint& p) { basepoint = p; }
    QPoint getBasepoint() const { return basepoint; }
    bool containsPoint(const QPoint& p) const;
    QRect getCoreLocation() const;
    void draw(EGraphics* g);
    int getAscent() const { return ascent; }
    int getDescent() const { return descent; }
    int getWidth() const { return width; }
    void setAscent(int a) { ascent = a; }
    void setDescent(int d) { descent = d; }
    void expandWidth(int n) { width += n; }

    EReference* makeReference();

    // A label read without a paragraph is kept alive by one reference until
    // a paragraph adopts it.
    EReference* getOrphanOwner() const { return orphanOwner; }
    void setOrphanOwner(EReference* owner) { orphanOwner = owner; }

private:
    EParagraph* parent = nullptr;
    ESectionCode code;
    QString text;
    QPoint basepoint;
    int ascent = 0;
    int descent = 0;
    int width = 0;
    EReference* orphanOwner = nullptr;
};
