// The base of every block a text flow stacks: paragraphs, multi-column
// sections and the feature sections. A block knows its flow and keeps a copy
// of the running section code as it stood when the flow's numbering reached it.
#pragma once

#include "document/EBlockLayout.h"
#include "document/ESectionCode.h"
#include "framework/EElement.h"
#include "framework/TCursor.h"

#include <vector>

class EHTMLBlockWriter;
class EParFormat;
class EParagraph;
class EPrintingLine;
class EStyleEntry;
class ETextFlow;

class EDocBlock : public EElement, public EBlockLayout {
public:
    EDocBlock() = default;

    // The container must be a flow (its container part); null detaches.
    void setParent(EContainer* c) override { parent_ = c; }
    ETextFlow* getFlow() const;

    virtual short getStyle() const = 0;
    virtual void setStyle(EStyleEntry* entry) = 0;
    virtual void setFormat(const EParFormat* format) = 0;
    virtual std::vector<EParagraph*> getAllParagraphs() = 0;
    // Appends the printable bands of the block as laid out for printing; a
    // block that prints nothing (raw HTML) appends none.
    virtual void getLines(std::vector<EPrintingLine*>&) const {}
    // Stores a copy of the running code; paragraphs advance it first.
    virtual void advanceSectionCode(ESectionCode& code) { sectionCode_ = code; }
    void getSectionCode(ESectionCode& out) const { out = sectionCode_; }
    virtual void hide() = 0;
    virtual void show() = 0;
    virtual EElement* ownerOfPoint(const QPoint& p) = 0;
    virtual TCursor classifyCursor(TView* view, const QPoint& p, bool shift) = 0;
    virtual bool isParagraph() const { return true; }
    // After the block was placed: whether it knows which of its rows changed
    // since the layout it had on screen, and their span (none when top is
    // below bottom). Otherwise its whole box, before and after, changed.
    virtual bool takeChangedRows(int&, int&) { return false; }
    virtual void writeToHTML(EHTMLBlockWriter* out) const = 0;

protected:
    ESectionCode sectionCode_;
};
