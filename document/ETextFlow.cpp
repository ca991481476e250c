// Layout, storage and hit-testing of a flow. Only blocks that need it are laid
// out again, and a block whose origin did not move is not placed again, so an
// edit re-lays out the changed block and re-places only the blocks after it.
#include "document/ETextFlow.h"
#include "document/TLegacyInStream.h"

#include "document/EGraphics.h"
#include "document/EHTMLBlockWriter.h"
#include "document/EParagraph.h"
#include "document/ESectionCode.h"
#include "document/ETeXWriter.h"
#include "document/ETextComp.h"
#include "document/ETextFlowInsertion.h"
#include "document/SelectionTracker.h"
#include "document/TextStream.h"
#include "framework/TInStream.h"
#include "framework/TOutStream.h"

#include <algorithm>
#include <typeinfo>

namespace {

// The four pixel rows at the top and bottom of a block that count as the gap
// between blocks where a non-paragraph block is involved.
constexpr int kGapBand = 3;

// Below this many blocks a whole layout takes some tens of milliseconds at
// most, less than the guesses would cost in later corrections and in a
// scroll bar that settles only after the slices.
constexpr size_t kEstimateFrom = 5000;
// The least height a guessed paragraph is given when it takes up what the
// blocks above it grew by: a pixel, so that it keeps a top of its own.
constexpr int kLeastGuess = 1;

bool isEstimated(const EDocBlock* b)
{
    return b->isParagraph() && static_cast<const EParagraph*>(b)->isEstimated();
}

// The first of the stacked blocks whose box reaches down to the row.
std::vector<EDocBlock*>::const_iterator firstReaching(const std::vector<EDocBlock*>& blocks, int row)
{
    return std::partition_point(blocks.begin(), blocks.end(), [row](const EDocBlock* b) {
        return b->getOrigin().y() + b->getHeight() - 1 < row;
    });
}

QPoint clampInside(const QPoint& point, const QRect& r)
{
    QPoint q = point;
    if (q.x() < r.left())
        q.setX(r.left() + 1);
    if (q.y() < r.top())
        q.setY(r.top() + 1);
    if (q.x() > r.right())
        q.setX(r.right() - 1);
    if (q.y() > r.bottom())
        q.setY(r.bottom() - 1);
    return q;
}

} // namespace

ETextFlow::ETextFlow(EContainer* parent, float f) : fraction_(f)
{
    parent_ = parent;
}

ETextFlow::~ETextFlow()
{
    for (EDocBlock* b : elements_)
        b->free();
    elements_.clear();
}

EElement* ETextFlow::clone(TResolver* resolver)
{
    auto* copy = new ETextFlow(nullptr, fraction_);
    for (EDocBlock* b : elements_)
        copy->appendElement(static_cast<EDocBlock*>(b->clone(resolver)));
    return copy;
}

TTypeDescriptor ETextFlow::variety() const
{
    return gTagText;
}

void ETextFlow::setParent(EContainer* c)
{
    parent_ = c;
    invalidateLayout();
}

void ETextFlow::claimOwnership(EDocBlock* block)
{
    block->setParent(this);
    block->invalidateLayout();
    markAllStale();
}

void ETextFlow::releaseOwnership(EDocBlock* block)
{
    // A paragraph taken out keeps no layout units: an undo step may hold it
    // after its components have moved to another paragraph, where they can be
    // freed for good before it comes back and lets its units go (a structure
    // is its own unit). Its layout is made anew when it comes back anyway.
    if (block && block->isParagraph())
        static_cast<EParagraph*>(block)->clearLayout();
    markAllStale();
}

QRegion ETextFlow::overlongParts(int first, int end) const
{
    QRegion parts;
    const QRect page = getCoreLocation();
    if (getWidestBlock() <= page.width())
        return parts;
    const int last = std::min(end, int(elements_.size()));
    for (int i = std::max(first, 0); i < last; ++i) {
        const QRect block = elements_[size_t(i)]->getCoreLocation();
        if (block.right() > page.right())
            parts += QRect(QPoint(page.right() + 1, block.top()), block.bottomRight());
    }
    return parts;
}

void ETextFlow::setFraction(float f)
{
    fraction_ = f;
    invalidateLayout();
}

void ETextFlow::markChanged(bool changed)
{
    // A change reported without its block may be anywhere.
    markAllStale();
    layoutStale_ = true;
    if (parent_)
        parent_->markChanged(changed);
}

void ETextFlow::markBlockChanged(EDocBlock* block, bool changed)
{
    noteBlockStale(block);
    if (parent_)
        parent_->markChanged(changed);
}

void ETextFlow::markNumberingStale()
{
    // A new code can reach any later block, so every block is visited.
    markAllStale();
    if (!numbersItself_ && parent_)
        parent_->markChanged(true);
}

void ETextFlow::noteBlockStale(EDocBlock* block)
{
    layoutStale_ = true;
    placedWhole_ = false;
    if (wholePass_)
        return;
    const size_t index = indexOfBlock(block);
    if (index == elements_.size()) {
        markAllStale();
        return;
    }
    staleFrom_ = std::min(staleFrom_, index);
    staleTo_ = std::max(staleTo_, index + 1);
}

size_t ETextFlow::indexOfBlock(const EDocBlock* block) const
{
    // Blocks stack downwards, so a placed block is found by bisection over
    // the tops (blocks of no height share a top, hence the walk over
    // equals); one not yet placed is looked for from the start.
    const int top = block->getOrigin().y();
    auto it = std::partition_point(elements_.begin(), elements_.end(),
                                   [top](const EDocBlock* b) { return b->getOrigin().y() < top; });
    while (it != elements_.end() && (*it)->getOrigin().y() == top && *it != block)
        ++it;
    if (it == elements_.end() || *it != block)
        it = std::find(elements_.begin(), elements_.end(), block);
    return size_t(it - elements_.begin());
}

void ETextFlow::markAllStale()
{
    wholePass_ = true;
    numberingStale_ = true;
    numberedUpTo_ = 0;
    placedWhole_ = false;
    // Blocks may have come or gone before the first estimated one.
    firstEstimated_ = 0;
}

void ETextFlow::invalidateLayout()
{
    for (EDocBlock* b : elements_)
        b->invalidateLayout();
    markAllStale();
    layoutStale_ = true;
}

void ETextFlow::doPostRead()
{
    for (EDocBlock* b : elements_)
        b->doPostRead();
}

void ETextFlow::doPostReadLast(size_t count)
{
    for (size_t i = elements_.size() - std::min(count, elements_.size()); i < elements_.size(); ++i)
        elements_[i]->doPostRead();
}

void ETextFlow::exportToTeX(ETeXWriter* out) const
{
    for (EDocBlock* b : elements_)
        b->exportToTeX(out);
    out->endLists();
}

void ETextFlow::writeToHTML(EHTMLBlockWriter* out) const
{
    for (EDocBlock* b : elements_)
        b->writeToHTML(out);
    out->endLists();
}

void ETextFlow::writeToText(TextStream* out) const
{
    for (EDocBlock* b : elements_)
        b->writeToText(out);
}

// Storage

void ETextFlow::writeTo(TOutStream* out)
{
    out->startGroup();
    for (EDocBlock* b : elements_)
        out->writeElement(b);
    out->endGroup();
}

void ETextFlow::readFrom(TInStream* in)
{
    readBlocks(in, in->readGroupLength());
}

void ETextFlow::readBlocks(TInStream* in, int n)
{
    for (int i = 0; i < n; ++i) {
        EElement* e = in->readElement();
        // Nearly every block is a paragraph: its exact type is one comparison,
        // where the general cast walks the class hierarchy.
        EDocBlock* block =
            typeid(*e) == typeid(EParagraph) ? static_cast<EParagraph*>(e) : dynamic_cast<EDocBlock*>(e);
        if (block) {
            // The block was just made, so it has no layout: the drop that
            // claiming does (a walk over every component it holds) is skipped.
            elements_.push_back(block);
            block->setParent(this);
        } else if (auto* comp = dynamic_cast<ETextComp*>(e)) {
            // A component standing alone in a flow becomes a displayed equation.
            auto* p = new EParagraph(EParFormat::kDisplayed);
            p->appendComponent(comp);
            appendElement(p);
        } else {
            e->free();
            in->noteUnreadPart();
        }
    }
}

void ETextFlow::appendBlocksRead(TInStream* in, int n)
{
    const size_t from = elements_.size();
    // Blocks read before damage in the file stay, laid out like the others.
    try {
        readBlocks(in, n);
    } catch (...) {
        takeInBlocksRead(from);
        throw;
    }
    takeInBlocksRead(from);
}

void ETextFlow::takeInBlocksRead(size_t from)
{
    if (elements_.size() == from)
        return;
    // The new blocks stand below everything shown: the paragraphs get a
    // height guessed from those laid out just above them and are laid out
    // later in slices or as they come near the view, like those a whole pass
    // guessed.
    long long measuredHeight = 0;
    long long measuredCount = 0;
    int measured = 0;
    for (size_t i = from; i > 0 && from - i < 256; --i) {
        const EDocBlock* b = elements_[i - 1];
        if (!b->isParagraph() || isEstimated(b) || b->isLayoutStale())
            continue;
        measuredHeight += b->getHeight();
        measuredCount += static_cast<const EParagraph*>(b)->getComponentCount();
        ++measured;
    }
    // With none measured just above (the blocks read by the last step are
    // guesses too), the last guess stands.
    if (measured > 0) {
        guessPerParagraph_ = double(measuredHeight) / measured;
        guessPerLine_ = std::max(80.0, double(measuredCount) / measured);
    }
    if (guessPerParagraph_ > 0 && !wholePass_) {
        const double perParagraph = guessPerParagraph_;
        const double perLine = guessPerLine_;
        for (size_t i = from; i < elements_.size(); ++i) {
            EDocBlock* b = elements_[i];
            if (!b->isParagraph() || !static_cast<EParagraph*>(b)->isShown())
                continue;
            auto* p = static_cast<EParagraph*>(b);
            p->estimate(int(perParagraph * std::max(1.0, p->getComponentCount() / perLine) + 0.5));
            if (!anyEstimated_ || i < firstEstimated_)
                firstEstimated_ = i;
            anyEstimated_ = true;
        }
    }
    staleFrom_ = std::min(staleFrom_, from);
    staleTo_ = std::max(staleTo_, elements_.size());
    // The numbering need not start over: every change of the blocks above
    // marks it stale, so unless one did it runs on from the last block
    // numbered.
    placedWhole_ = false;
    layoutStale_ = true;
    appended_ = true;
}

// Numbering and layout

void ETextFlow::numberBlocks(ESectionCode& code)
{
    for (EDocBlock* b : elements_)
        b->advanceSectionCode(code);
    numberingStale_ = false;
    numberedUpTo_ = elements_.size();
    numberedCode_ = code;
}

void ETextFlow::computeLayout(EGraphics* g)
{
    // The page's edges decide every line break: other edges mean a whole pass.
    const int left = g->getLeftEdge();
    const int right = g->getRightEdge();
    if (g->getMaxWidth() != width_ || left != lastLeftEdge_ || right != lastRightEdge_)
        markAllStale();
    width_ = g->getMaxWidth();
    lastLeftEdge_ = left;
    lastRightEdge_ = right;
    if (numbersItself_ && numberingStale_) {
        ESectionCode code;
        numberBlocks(code);
    } else if (numbersItself_ && numberedUpTo_ < elements_.size()) {
        for (size_t i = numberedUpTo_; i < elements_.size(); ++i)
            elements_[i]->advanceSectionCode(numberedCode_);
        numberedUpTo_ = elements_.size();
    }
    // Only the blocks a change reached can need layout; a key typed into one
    // paragraph visits that paragraph, not the document.
    size_t from = 0;
    size_t to = elements_.size();
    if (!wholePass_) {
        from = std::min(staleFrom_, to);
        to = std::min(staleTo_, to);
    }
    // A whole pass places as it goes when asked to keep units only near the
    // view: placing later gives the same points, and no pass ever holds the
    // units of the whole document.
    const bool placeAsItGoes = keepWindow_ && wholePass_;
    // A partial pass of the view's layout notes what it lays out, for the
    // document to let the far units go right after it.
    const bool noteLaidOut = keepWindow_ && !wholePass_;
    keepWindow_ = false;
    if (noteLaidOut)
        laidOut_.clear();
    QPoint at = keepOrigin_;
    // Below the kept rows a long document's paragraphs get a height guessed
    // from those laid out above them, so that opening it lays out a screen
    // or two instead of all of it.
    const bool estimate = placeAsItGoes && estimateBeyondKept_ && elements_.size() > kEstimateFrom;
    long long measuredHeight = 0;
    long long measuredCount = 0;
    int measured = 0;
    int placedHeight = 0;
    if (from < to) {
        const EDocBlock* before = from > 0 ? elements_[from - 1] : nullptr;
        g->setPreviousParagraph(
            before && before->isParagraph() ? static_cast<EParagraph*>(elements_[from - 1]) : nullptr);
        for (size_t i = from; i < to; ++i) {
            EDocBlock* b = elements_[i];
            const bool guess = estimate && measured > 0 && at.y() > keepBottom_ && b->isParagraph()
                               && static_cast<EParagraph*>(b)->isShown() && b->needsLayout();
            if (guess) {
                auto* p = static_cast<EParagraph*>(b);
                const double perParagraph = double(measuredHeight) / measured;
                const double perLine = std::max(80.0, double(measuredCount) / measured);
                guessPerParagraph_ = perParagraph;
                guessPerLine_ = perLine;
                p->estimate(int(perParagraph * std::max(1.0, p->getComponentCount() / perLine) + 0.5));
                firstEstimated_ = std::min(firstEstimated_, i);
                anyEstimated_ = true;
            } else if (b->needsLayout()
                       || (b->isParagraph()
                           && static_cast<EParagraph*>(b)->laidOutAfterAnother(g->getPreviousParagraph()))) {
                b->computeLayout(g);
                ++blocksLaidOut_;
                if (noteLaidOut && b->isParagraph())
                    laidOut_.push_back(b);
            }
            if (placeAsItGoes) {
                b->setOrigin(at, g);
                const QRect r = b->getExtendedLocation();
                at.setY(r.bottom());
                placedHeight += b->getHeight();
                if (!guess && b->isParagraph()) {
                    measuredHeight += r.height();
                    measuredCount += static_cast<EParagraph*>(b)->getComponentCount();
                    ++measured;
                }
                if (b->isParagraph() && (r.bottom() < keepTop_ || r.top() > keepBottom_))
                    static_cast<EParagraph*>(b)->dropUnits();
            }
            g->setPreviousParagraph(b->isParagraph() ? static_cast<EParagraph*>(b) : nullptr);
        }
        g->setPreviousParagraph(nullptr);
    }
    placedWhole_ = placeAsItGoes;
    placedAt_ = keepOrigin_;
    placedHeight_ = placedHeight;
    layoutStale_ = false;
}

bool ETextFlow::hasEstimated() const
{
    if (!anyEstimated_)
        return false;
    while (firstEstimated_ < elements_.size() && !isEstimated(elements_[firstEstimated_]))
        ++firstEstimated_;
    anyEstimated_ = firstEstimated_ < elements_.size();
    return anyEstimated_;
}

bool ETextFlow::hasEstimatedWithin(int top, int bottom) const
{
    if (!hasEstimated())
        return false;
    for (auto it = firstReaching(elements_, top); it != elements_.end() && (*it)->getOrigin().y() <= bottom;
         ++it)
        if (isEstimated(*it))
            return true;
    return false;
}

bool ETextFlow::takeEstimatedWithin(int top, int bottom)
{
    if (!hasEstimated())
        return false;
    bool any = false;
    for (auto it = firstReaching(elements_, top); it != elements_.end() && (*it)->getOrigin().y() <= bottom;
         ++it) {
        if (!isEstimated(*it))
            continue;
        static_cast<EParagraph*>(*it)->dropEstimate();
        const size_t index = size_t(it - elements_.cbegin());
        staleFrom_ = std::min(staleFrom_, index);
        staleTo_ = std::max(staleTo_, index + 1);
        any = true;
    }
    if (any)
        layoutStale_ = true;
    return any;
}

void ETextFlow::takeEstimatedSlice(int count)
{
    if (!hasEstimated())
        return;
    size_t i = firstEstimated_;
    for (; i < elements_.size() && count > 0; ++i) {
        if (!isEstimated(elements_[i]))
            continue;
        static_cast<EParagraph*>(elements_[i])->dropEstimate();
        staleFrom_ = std::min(staleFrom_, i);
        staleTo_ = std::max(staleTo_, i + 1);
        --count;
        layoutStale_ = true;
    }
}

void ETextFlow::keepUnitsWithin(int top, int bottom, const QPoint& origin)
{
    keepWindow_ = true;
    keepTop_ = top;
    keepBottom_ = bottom;
    keepOrigin_ = origin;
}

int ETextFlow::takeBlocksLaidOut()
{
    const int n = blocksLaidOut_;
    blocksLaidOut_ = 0;
    return n;
}

int ETextFlow::dropUnitsLaidOutOutside(int top, int bottom)
{
    int dropped = 0;
    for (EDocBlock* b : laidOut_) {
        const QRect r = b->getExtendedLocation();
        if ((r.bottom() < top || r.top() > bottom) && static_cast<EParagraph*>(b)->dropUnits())
            ++dropped;
    }
    laidOut_.clear();
    return dropped;
}

void ETextFlow::setOrigin(const QPoint& o, EGraphics* g)
{
    const QRect old = getExtendedLocation();
    const bool whole = wholePass_ || o != origin_ || staleFrom_ >= elements_.size();
    size_t from = whole ? 0 : staleFrom_;
    const size_t to = whole ? elements_.size() : std::min(staleTo_, elements_.size());
    origin_ = o;
    QPoint p = o;
    // A whole walk adds up every block's height; a partial one, which stops
    // at the first block standing where it belongs (the first block itself
    // may be the one changed), adds what each block it visits grew by.
    if (whole)
        height_ = 0;
    if (from > 0)
        p.setY(elements_[from - 1]->getExtendedLocation().bottom());
    // The rows the re-placed blocks covered before or cover now: what a
    // paint after this layout must draw again.
    int spanTop = std::numeric_limits<int>::max();
    int spanBottom = std::numeric_limits<int>::min();
    // A whole walk finds the widest block anew as it places each; one that
    // places none, or finds the widest narrowed, counts over all of them.
    bool recountWidest = false;
    if (whole)
        widest_ = 0;
    // Every block already stands where this walk would put it.
    if (whole && placedWhole_ && wholePass_ && o == placedAt_) {
        height_ = placedHeight_;
        from = elements_.size();
        recountWidest = true;
    }
    placedWhole_ = false;
    for (size_t i = from; i < elements_.size(); ++i) {
        EDocBlock* b = elements_[i];
        // Past the changed blocks, a block already standing where it belongs
        // has every later block in place too.
        if (!whole && i >= to && b->getOrigin() == p && !b->isLayoutStale())
            break;
        const QRect before = b->getExtendedLocation();
        const int heightBefore = b->getHeight();
        // Past them, the blocks at a guessed height take up what the
        // changed blocks grew or shrank by, each as much as it can, so that
        // the last of them ends where it did and every block after it stays:
        // otherwise each slice of a long document's layout, whose heights
        // never quite match the guesses, would move all the blocks below it.
        // A guess is no worse for it, and the flow keeps its height until
        // the real ones are known.
        if (!whole && i >= to && isEstimated(b) && !b->isLayoutStale()) {
            const int height = heightBefore - (p.y() - b->getOrigin().y());
            static_cast<EParagraph*>(b)->reviseEstimate(std::max(height, kLeastGuess));
        }
        const int widthBefore = b->getWidth();
        b->setOrigin(p, g);
        const QRect after = b->getExtendedLocation();
        if (b->getWidth() > widest_)
            widest_ = b->getWidth();
        else if (!whole && widthBefore == widest_ && b->getWidth() < widthBefore)
            recountWidest = true;
        int rowsTop = 0;
        int rowsBottom = 0;
        if (b->takeChangedRows(rowsTop, rowsBottom)) {
            // Laid out again where it stood: only the rows that paint
            // differently.
            if (rowsTop <= rowsBottom) {
                spanTop = std::min(spanTop, rowsTop);
                spanBottom = std::max(spanBottom, rowsBottom);
            }
        } else {
            spanTop = std::min(spanTop, std::min(before.top(), after.top()));
            spanBottom = std::max(spanBottom, std::max(before.bottom(), after.bottom()));
        }
        p.setY(after.bottom());
        height_ += b->getHeight() - (whole ? 0 : heightBefore);
    }
    // Blocks read onto the end had no height before: the changes counted
    // above miss theirs.
    if (appended_) {
        appended_ = false;
        height_ = 0;
        for (const EDocBlock* b : elements_)
            height_ += b->getHeight();
    }
    if (recountWidest) {
        widest_ = 0;
        for (const EDocBlock* b : elements_)
            widest_ = std::max(widest_, b->getWidth());
    }
    wholePass_ = false;
    staleFrom_ = std::numeric_limits<size_t>::max();
    staleTo_ = 0;
    layoutStale_ = false;
    const QRect now = getExtendedLocation();
    QRegion& changed = g->getUpdateRegion();
    if (whole) {
        changed += old;
        changed += now;
    } else if (spanTop <= spanBottom) {
        changed += QRect(QPoint(now.left(), spanTop), QPoint(now.right(), spanBottom));
    }
    if (o != old.topLeft()) {
        g->invalidateRect(old);
        g->invalidateRect(now);
    } else if (now.bottom() > old.bottom()) {
        const QRect grown(QPoint(now.left(), old.bottom()), QPoint(now.right(), now.bottom()));
        changed += grown;
        g->invalidateRect(grown);
    } else if (now.bottom() < old.bottom()) {
        const QRect shrunk(QPoint(now.left(), now.bottom()), QPoint(now.right(), old.bottom()));
        changed += shrunk;
        g->invalidateRect(shrunk);
    }
}

void ETextFlow::draw(EGraphics* g)
{
    for (EDocBlock* b : elements_)
        b->draw(g);
}

void ETextFlow::draw(EGraphics* g, const QRect& update)
{
    // Blocks stack downwards, so the first one reaching into the region is
    // found by bisection and the walk ends at the first one below it.
    for (auto it = firstReaching(elements_, update.top()); it != elements_.end(); ++it) {
        EDocBlock* b = *it;
        if (b->getOrigin().y() > update.bottom())
            break;
        if (b->intersects(update))
            b->draw(g);
    }
}

// Points

TTracker* ETextFlow::reactToMouse(TView* view, const QPoint& point, bool shift, bool control)
{
    if (elements_.empty())
        return nullptr;
    const QPoint q = clampInside(point, getCoreLocation());
    for (size_t i = 0; i < elements_.size(); ++i) {
        EDocBlock* b = elements_[i];
        if (!b->containsPoint(q))
            continue;
        // The bands at a section's edges are the only way to put the caret
        // between blocks there; two paragraphs meet at text carets instead.
        const QRect e = b->getExtendedLocation();
        int index = -1;
        if (q.y() - e.top() <= kGapBand && (!b->isParagraph() || (i > 0 && !elements_[i - 1]->isParagraph())))
            index = int(i);
        else if (e.bottom() - q.y() <= kGapBand
                 && (!b->isParagraph() || (i + 1 < elements_.size() && !elements_[i + 1]->isParagraph())))
            index = int(i) + 1;
        if (index >= 0)
            return new SelectionTracker(
                view, point, boost::shared_ptr<ESelection>(new ETextFlowInsertion(this, index)), false);
        return b->reactToMouse(view, point, shift, control);
    }
    return nullptr;
}

TCursor ETextFlow::classifyCursor(TView* view, const QPoint& point, bool shift)
{
    if (!getCoreLocation().contains(point))
        return TCursor::textCursor();
    for (size_t i = 0; i < elements_.size(); ++i) {
        EDocBlock* b = elements_[i];
        if (!b->containsPoint(point))
            continue;
        const QRect e = b->getExtendedLocation();
        const bool topGap = point.y() - e.top() <= kGapBand
                            && (!b->isParagraph() || (i > 0 && !elements_[i - 1]->isParagraph()));
        const bool bottomGap =
            e.bottom() - point.y() <= kGapBand
            && (!b->isParagraph() || (i + 1 < elements_.size() && !elements_[i + 1]->isParagraph()));
        if (topGap || bottomGap)
            return TCursor::horizontalCursor();
        return b->classifyCursor(view, point, shift);
    }
    return TCursor::textCursor();
}

EElement* ETextFlow::ownerOfPoint(const QPoint& point)
{
    const QPoint q = clampInside(point, getCoreLocation());
    for (EDocBlock* b : elements_)
        if (b->containsPoint(q))
            return b->ownerOfPoint(point);
    return nullptr;
}

// Over all blocks

EParagraph* ETextFlow::getSerialParagraph(unsigned index) const
{
    if (index >= elements_.size() || !elements_[index]->isParagraph())
        return nullptr;
    return static_cast<EParagraph*>(elements_[index]);
}

std::vector<EParagraph*> ETextFlow::getAllParagraphs() const
{
    std::vector<EParagraph*> all;
    for (EDocBlock* b : elements_) {
        const std::vector<EParagraph*> some = b->getAllParagraphs();
        all.insert(all.end(), some.begin(), some.end());
    }
    return all;
}

void ETextFlow::getLines(std::vector<EPrintingLine*>& lines) const
{
    for (EDocBlock* b : elements_)
        b->getLines(lines);
}

short ETextFlow::getStyle() const
{
    if (elements_.empty())
        return 0;
    const short first = elements_.front()->getStyle();
    for (EDocBlock* b : elements_)
        if (b->getStyle() != first)
            return 5;
    return first;
}

void ETextFlow::setStyle(EStyleEntry* entry)
{
    for (EDocBlock* b : elements_)
        b->setStyle(entry);
    layoutStale_ = true;
}

void ETextFlow::setFormat(const EParFormat* format)
{
    for (EDocBlock* b : elements_)
        b->setFormat(format);
    layoutStale_ = true;
}

void ETextFlow::hideAll()
{
    markAllStale();
    for (EDocBlock* b : elements_)
        b->hide();
    layoutStale_ = true;
}

void ETextFlow::showAll()
{
    markAllStale();
    for (EDocBlock* b : elements_)
        b->show();
    layoutStale_ = true;
}

void ETextFlow::readFromLegacy(TLegacyInStream* in)
{
    // A paragraph takes a format, an id and a group count at least.
    const int n = in->readCount(10);
    for (int i = 0; i < n; ++i) {
        auto* p = new EParagraph();
        appendElement(p);
        p->readFromLegacy(in);
    }
}
