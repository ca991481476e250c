// A block that puts two or more text flows side by side as columns, each with
// its width share in percent. It lays the columns out next to each other,
// frames them on screen, routes presses to a column and stores them.
#pragma once

#include "document/EContainer.h"
#include "document/EDocBlock.h"
#include "document/EElementSet.h"

#include <boost/shared_ptr.hpp>

class EEditorSelection;
class ETextFlow;

class EDocSection : public EContainer, public EElementSet<ETextFlow>, public EDocBlock {
public:
    EDocSection() = default;
    // n columns of equal share, each holding one empty displayed paragraph.
    explicit EDocSection(int n);
    ~EDocSection() override;

    // Asks for the number of columns; null when the user cancels.
    static EDocSection* doCreationDialog(TView* view);

    // Element
    EElement* clone(TResolver* resolver) override;
    TTypeDescriptor variety() const override;
    void writeTo(TOutStream* out) override;
    void readFrom(TInStream* in) override;
    void doPostRead() override;
    void writeToText(TextStream* out) const override;
    // A multicols environment with a column break after every column but the last.
    void exportToTeX(ETeXWriter* out) const override;
    // A table of one row, one cell per column with its width share.
    void writeToHTML(EHTMLBlockWriter* out) const override;
    void invalidateLayout() override;

    // Container
    EElement* elementCast() const override { return const_cast<EDocSection*>(this); }
    TEventHandler* getNextHandler() const override { return parent_; }
    ETextFlow* getTextFlow() const override { return getFlow(); }
    int getNextPositionInFlow() const override;
    void markChanged(bool changed) override;
    void claimOwnership(ETextFlow* column) override;
    void releaseOwnership(ETextFlow*) override {}

    // Block
    short getStyle() const override;
    void setStyle(EStyleEntry* entry) override;
    void setFormat(const EParFormat* format) override;
    std::vector<EParagraph*> getAllParagraphs() override;
    void getLines(std::vector<EPrintingLine*>& lines) const override;
    // Stores the running code, then lets it run on through the columns, so
    // numbering continues across a section as through the rest of the document.
    void advanceSectionCode(ESectionCode& code) override;
    void hide() override;
    void show() override;
    EElement* ownerOfPoint(const QPoint& p) override;
    TCursor classifyCursor(TView* view, const QPoint& p, bool shift) override;
    bool isParagraph() const override { return false; }

    // Layout
    TTracker* reactToMouse(TView* view, const QPoint& point, bool shift, bool control) override;
    bool needsLayout() override;
    void computeLayout(EGraphics* g) override;
    void setOrigin(const QPoint& origin, EGraphics* g) override;
    void draw(EGraphics* g) override;

    // A drag that started on column boundary k has reached p: a column range,
    // the column caret again, or, once p has left the section, the range of
    // the surrounding flow over the section extended to p.
    boost::shared_ptr<EEditorSelection> expandToColumnRange(int k, const QPoint& p);

    void rescaleColumns();
    int getGap() const { return gap_; }
    // The width of column i within a section width w: the share is taken in
    // single precision and truncated before the division by 100.
    int columnWidth(int i, int w) const;
    // The column under an x coordinate by the boundaries of the extended
    // location; -1 when the point lies beyond every boundary.
    int columnAt(int x, bool& onLeftBoundary, bool& onRightBoundary) const;

private:
    int gap_ = 4;
};
