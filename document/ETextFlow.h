// A vertical flow of blocks: the document body, each column of a multi-column
// section. The flow owns its blocks, numbers them, stacks them during layout,
// hands paint, press and cursor requests to them and stores them as one group.
#pragma once

#include "document/EBlockLayout.h"
#include "document/EContainer.h"
#include "document/EDocBlock.h"
#include "document/EElementSet.h"
#include "document/ESectionCode.h"
#include "framework/EElement.h"
#include "framework/TCursor.h"

#include <QRegion>
#include <algorithm>
#include <limits>
#include <vector>

class TLegacyInStream;
class EHTMLBlockWriter;
class EParFormat;
class EParagraph;
class EStyleEntry;

class ETextFlow : public EElement, public EContainer, public EElementSet<EDocBlock>, public EBlockLayout {
public:
    ETextFlow(EContainer* parent, float fraction);
    ~ETextFlow() override;

    // Element
    EElement* clone(TResolver* resolver) override;
    TTypeDescriptor variety() const override;
    void setParent(EContainer* c) override;
    void writeTo(TOutStream* out) override;
    void readFrom(TInStream* in) override;
    void readFromLegacy(TLegacyInStream* in) override;
    // Reads the next n blocks of the stored group onto the end of the flow.
    void readBlocks(TInStream* in, int n);
    // The same for a flow already shown: the new blocks are laid out as
    // blocks below the view are, and nothing above them moves.
    void appendBlocksRead(TInStream* in, int n);
    // The post-read pass of the last count blocks only.
    void doPostReadLast(size_t count);
    void doPostRead() override;
    void writeToText(TextStream* out) const override;
    // Each block's LaTeX or HTML; lists still open at the end are closed.
    void exportToTeX(ETeXWriter* out) const override;
    void writeToHTML(EHTMLBlockWriter* out) const;
    void invalidateLayout() override;

    // Container
    EElement* elementCast() const override { return const_cast<ETextFlow*>(this); }
    ETextFlow* getTextFlow() const override { return const_cast<ETextFlow*>(this); }
    void markChanged(bool changed) override;
    TEventHandler* getNextHandler() const override { return parent_; }
    void claimOwnership(EDocBlock* block) override;
    void releaseOwnership(EDocBlock* block) override;
    // A change inside one block: only that block is laid out again, and the
    // blocks after it move only if its height changed.
    void markBlockChanged(EDocBlock* block, bool changed);
    // A change that can alter the numbering (a numbered kind, a label).
    void markNumberingStale();
    // A block's layout was dropped without a change to the document.
    void noteBlockStale(EDocBlock* block);

    // Layout
    TTracker* reactToMouse(TView* view, const QPoint& point, bool shift, bool control) override;
    bool needsLayout() override { return layoutStale_; }
    void computeLayout(EGraphics* g) override;
    void setOrigin(const QPoint& origin, EGraphics* g) override;
    void draw(EGraphics* g) override;
    void draw(EGraphics* g, const QRect& update);
    TCursor classifyCursor(TView* view, const QPoint& point, bool shift);
    EElement* ownerOfPoint(const QPoint& point);

    // Runs the numbering over the blocks with the given running code. A flow
    // that numbers itself starts from a fresh code on every layout pass; the
    // columns of a section continue the code of the flow around them.
    void numberBlocks(ESectionCode& code);
    // The next layout pass, when it visits every block, places each block as
    // soon as it is laid out with the flow at origin, and lets the units go
    // of plain paragraphs outside the rows top .. bottom at once, so that a
    // long document never holds the units of all its paragraphs together.
    void keepUnitsWithin(int top, int bottom, const QPoint& origin);
    // Whole passes lay out only the blocks down to the kept rows and give the
    // paragraphs after them that need layout an estimated height; those are
    // laid out as they come near the view or in slices (takeEstimated...).
    void estimateBeyondKept(bool on) { estimateBeyondKept_ = on; }
    // Whether a block within the rows still stands at an estimated height.
    bool hasEstimatedWithin(int top, int bottom) const;
    bool hasEstimated() const;
    // Marks the estimated blocks within the rows for the next layout pass;
    // answers whether there were any.
    bool takeEstimatedWithin(int top, int bottom);
    // Marks up to the given count of estimated blocks, from the first one,
    // for the next layout pass.
    void takeEstimatedSlice(int count);
    // How many blocks layout passes laid out since the last call.
    int takeBlocksLaidOut();
    // Lets the units go of the plain paragraphs that the last partial pass
    // asked to keep units near the view (keepUnitsWithin) laid out, where
    // they now stand outside the rows top .. bottom; answers how many let
    // theirs go. Call it right after that pass and its placement, before
    // any edit. Slices of a long document lay out blocks far from the view:
    // they keep no units, and no sweep over the whole flow has to find them.
    int dropUnitsLaidOutOutside(int top, int bottom);
    void setNumbersItself(bool own) { numbersItself_ = own; }

    float getFraction() const { return fraction_; }
    void setFraction(float f);
    const std::vector<EDocBlock*>& getBlocks() const { return elements_; }
    // The width of the widest block as last placed: the page's, or more
    // where a line runs on past the page's right edge.
    int getWidestBlock() const { return std::max(width_, widest_); }
    // The parts of blocks first .. end - 1 right of the page's right edge,
    // where their lines run on past it: a selection of them reaches there.
    QRegion overlongParts(int first, int end) const;
    // The index of a block of this flow, found by its place on the page
    // where it has one; the block count when it is not in the flow. Every
    // key asks (the menu's insert commands look where the caret's paragraph
    // stands): a search from the first block costs as much as the rest of
    // the key at the end of a long document.
    size_t indexOfBlock(const EDocBlock* block) const;
    EParagraph* getSerialParagraph(unsigned index) const;
    std::vector<EParagraph*> getAllParagraphs() const;
    // Every block's printable bands, in order.
    void getLines(std::vector<EPrintingLine*>& lines) const;
    short getStyle() const;
    void setStyle(EStyleEntry* entry);
    void setFormat(const EParFormat* format);
    void hideAll();
    void showAll();

private:
    void markAllStale();
    // Blocks from index from on were just read onto the end.
    void takeInBlocksRead(size_t from);

    float fraction_;
    bool numbersItself_ = true;
    // Whether the next layout numbers the blocks again.
    bool numberingStale_ = true;
    // Whether the next layout visits every block, else only [staleFrom_, staleTo_).
    bool wholePass_ = true;
    size_t staleFrom_ = std::numeric_limits<size_t>::max();
    size_t staleTo_ = 0;
    // The edges the blocks were last laid out between.
    int lastLeftEdge_ = 0;
    int lastRightEdge_ = 0;
    int blocksLaidOut_ = 0;
    // The paragraphs the last partial pass of the view's layout laid out.
    std::vector<EDocBlock*> laidOut_;
    // The numbering of the blocks before numberedUpTo_ stands, and ends with
    // this code: blocks read onto the end continue from it.
    size_t numberedUpTo_ = 0;
    ESectionCode numberedCode_;
    // The rows a whole pass keeps units in, while keepWindow_ is set.
    bool keepWindow_ = false;
    int keepTop_ = 0;
    int keepBottom_ = 0;
    QPoint keepOrigin_;
    bool estimateBeyondKept_ = false;
    // The last guess of a paragraph's height: the height per paragraph and
    // the components per line of those measured; none made while 0.
    double guessPerParagraph_ = 0;
    double guessPerLine_ = 80;
    // No block before this index stands at an estimated height.
    mutable size_t firstEstimated_ = 0;
    // Whether any block may stand at an estimated height: a document just
    // read has none, and finding that out must not walk all of it.
    mutable bool anyEstimated_ = false;
    // A whole pass that placed its blocks as it went leaves them where the
    // next placement from the same origin would put them: that placement
    // then takes the height found here instead of walking every block again.
    // Blocks were read onto the end since the last placement.
    bool appended_ = false;
    bool placedWhole_ = false;
    QPoint placedAt_;
    int placedHeight_ = 0;
    // The widest block's width: kept up as blocks are placed, and counted
    // over all of them again when it may have narrowed.
    int widest_ = 0;
};
