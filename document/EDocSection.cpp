// Column geometry, drawing and storage of multi-column sections. A stored
// column count below 1 is damage: the whole section is refused, so the rest of
// the system never meets a section without columns.
#include "document/EDocSection.h"

#include "document/EGraphics.h"
#include "document/EHTMLBlockWriter.h"
#include "document/EParagraph.h"
#include "document/ETeXWriter.h"
#include "document/ETextColumnInsertion.h"
#include "document/ETextColumnRange.h"
#include "document/ETextFlow.h"
#include "document/ETextFlowRange.h"
#include "document/MakeDocSectionDialog.h"
#include "document/SelectionTracker.h"
#include "framework/TEditorFactory.h"
#include "framework/TIOException.h"
#include "framework/TInStream.h"
#include "framework/TOutStream.h"
#include "framework/TView.h"

#include <algorithm>
#include <cmath>

namespace {

// Columns a stored section may declare; beyond this a file is damaged.
constexpr int kMaxColumns = 64;
// Column shares are percentages of the section; the slack allows for shares
// that were summed or dragged in floating point.
constexpr float kMaxShare = 100.5f;

} // namespace

// With n of 0 or less the loop never runs, so no share is computed and the section has no columns.
// Three columns get about 33.33 percent each.
EDocSection::EDocSection(int n)
{
    for (int i = 0; i < n; ++i) {
        auto* column = new ETextFlow(this, 100.0f / float(n));
        column->appendElement(new EParagraph(EParFormat::kDisplayed));
        appendElement(column);
    }
}

EDocSection* EDocSection::doCreationDialog(TView* view)
{
    MakeDocSectionDialog dialog(view ? view->dialogParent() : nullptr);
    if (dialog.exec() != QDialog::Accepted)
        return nullptr;
    return new EDocSection(dialog.columnCount());
}

// The columns go through free(), and the list is emptied afterwards so that the base class
// destructors, which run after this body, find no dangling pointers in it.
EDocSection::~EDocSection()
{
    for (ETextFlow* c : elements_)
        c->free();
    elements_.clear();
}

// The copy starts without columns and takes clones in the same order. Its gap_ is not copied and
// is set by its own first layout.
EElement* EDocSection::clone(TResolver* resolver)
{
    auto* copy = new EDocSection;
    for (ETextFlow* c : elements_)
        copy->appendElement(static_cast<ETextFlow*>(c->clone(resolver)));
    return copy;
}

TTypeDescriptor EDocSection::variety() const
{
    return gTagDocS;
}

// A column must not number itself, because advanceSectionCode runs the numbering through the
// columns in order.
void EDocSection::claimOwnership(ETextFlow* column)
{
    column->setParent(this);
    column->setNumbersItself(false);
}

// Equal shares replace whatever widths the columns had. The division stands inside the loop, so an
// empty section never divides by zero.
void EDocSection::rescaleColumns()
{
    const int n = getCount();
    for (ETextFlow* c : elements_)
        c->setFraction(float(100.0 / n));
}

// A section at index 4 of its flow gives 5. Without a flow, or with an index outside the block
// list, the result is 0.
int EDocSection::getNextPositionInFlow() const
{
    ETextFlow* flow = getFlow();
    if (!flow)
        return 0;
    const size_t index = flow->indexOfBlock(this);
    return index < flow->getBlocks().size() ? int(index) + 1 : 0;
}

// The layout becomes stale whatever the argument is; the flag is only handed up the parent chain,
// where EDocument marks itself modified for true alone.
void EDocSection::markChanged(bool changed)
{
    layoutStale_ = true;
    if (parent_)
        parent_->markChanged(changed);
}

void EDocSection::invalidateLayout()
{
    for (ETextFlow* c : elements_)
        c->invalidateLayout();
}

void EDocSection::doPostRead()
{
    for (ETextFlow* c : elements_)
        c->doPostRead();
}

void EDocSection::exportToTeX(ETeXWriter* out) const
{
    // A section read without columns writes an empty environment of one
    // column, which LaTeX accepts.
    out->endLists();
    out->usePackage("multicol");
    out->writeString("\\begin{multicols}{");
    out->writeInt(std::max(1, int(elements_.size())));
    out->writeString("}");
    out->writeEndline();
    for (size_t i = 0; i < elements_.size(); ++i) {
        elements_[i]->exportToTeX(out);
        if (i + 1 < elements_.size()) {
            // The fill takes up the space left under the column's text, which multicols could
            // otherwise stretch to the full height at the forced break.
            out->writeString("\\vfill");
            out->writeEndline();
            out->writeString("\\columnbreak");
            out->writeEndline();
        }
    }
    out->writeString("\\end{multicols}");
    out->writeEndline();
}

void EDocSection::writeToHTML(EHTMLBlockWriter* out) const
{
    out->endLists();
    out->writeStartTag(EHTMLWriter::gTableText);
    out->writeStartTag(EHTMLWriter::gRowText);
    for (ETextFlow* column : elements_) {
        out->beginStartTag(EHTMLWriter::gTableDataText);
        out->writeAttribute("align", "center");
        // The share is written with up to six significant digits, so a third of the width becomes
        // "33.3333 %".
        out->writeAttribute("width", QString::number(column->getFraction(), 'g', 6) + QStringLiteral(" %"));
        out->finishTag();
        column->writeToHTML(out);
        out->writeEndTag(EHTMLWriter::gTableDataText);
    }
    out->writeEndTag(EHTMLWriter::gRowText);
    out->writeEndTag(EHTMLWriter::gTableText);
    out->writeRaw("\n");
}

void EDocSection::writeToText(TextStream* out) const
{
    for (ETextFlow* c : elements_)
        c->writeToText(out);
}

// Storage

void EDocSection::writeTo(TOutStream* out)
{
    // The order is the column count, then for each column its share followed by its contents.
    // readFrom depends on exactly this order, since the share is needed to construct the column.
    out->writeShort(short(getCount()));
    for (ETextFlow* c : elements_) {
        out->writeFloat(c->getFraction());
        c->writeTo(out);
    }
}

void EDocSection::readFrom(TInStream* in)
{
    const int n = in->readShort();
    if (n < 1 || n > kMaxColumns)
        throw TIOException();
    for (int i = 0; i < n; ++i) {
        // A share is a percentage of the section's width that layout turns
        // into pixels; one that is not a finite percentage is damage.
        const float share = in->readFloat();
        // The finiteness test is needed for NaN, which would pass both range comparisons. Each
        // share is checked alone; the sum of the shares is not.
        if (!std::isfinite(share) || share < 0.0f || share > kMaxShare)
            throw TIOException();
        auto* column = new ETextFlow(this, share);
        // The column joins the section before its contents are read, so if reading throws, the
        // section's destructor still frees it.
        appendElement(column);
        column->readFrom(in);
    }
}

// Blocks

short EDocSection::getStyle() const
{
    // The value 5 is returned for a section without columns as well as for columns whose styles
    // differ.
    if (elements_.empty())
        return 5;
    const short first = elements_.front()->getStyle();
    for (ETextFlow* c : elements_)
        if (c->getStyle() != first)
            return 5;
    return first;
}

void EDocSection::setStyle(EStyleEntry* entry)
{
    for (ETextFlow* c : elements_)
        c->setStyle(entry);
    // This flag stays within the section; it is markChanged that also tells the parent.
    layoutStale_ = true;
}

void EDocSection::setFormat(const EParFormat* format)
{
    for (ETextFlow* c : elements_)
        c->setFormat(format);
    layoutStale_ = true;
}

std::vector<EParagraph*> EDocSection::getAllParagraphs()
{
    std::vector<EParagraph*> all;
    for (ETextFlow* c : elements_) {
        const std::vector<EParagraph*> some = c->getAllParagraphs();
        // Paragraphs come out column by column, from left to right, the same order in which
        // getLines and the writers go through them.
        all.insert(all.end(), some.begin(), some.end());
    }
    return all;
}

void EDocSection::getLines(std::vector<EPrintingLine*>& lines) const
{
    for (ETextFlow* c : elements_)
        c->getLines(lines);
}

void EDocSection::advanceSectionCode(ESectionCode& code)
{
    // The section takes its code first. The same code object then passes through the columns, so
    // the second column goes on where the first one stopped.
    EDocBlock::advanceSectionCode(code);
    for (ETextFlow* c : elements_)
        c->numberBlocks(code);
}

void EDocSection::hide()
{
    for (ETextFlow* c : elements_)
        c->hideAll();
    layoutStale_ = true;
}

void EDocSection::show()
{
    for (ETextFlow* c : elements_)
        c->showAll();
    layoutStale_ = true;
}

// Geometry

int EDocSection::columnWidth(int i, int w) const
{
    // With w = 500 and a share of 33.3333, the product truncates to 16666 and the result is 166.
    // Three such columns cover 498, leaving two units over.
    const float scaled = float(w) * elements_[size_t(i)]->getFraction();
    // A damaged file may store any fraction; one that makes no width at all
    // gives the column none instead of an undefined conversion.
    if (!(scaled > -2.0e9f && scaled < 2.0e9f))
        return 0;
    return int(scaled) / 100;
}

int EDocSection::columnAt(int x, bool& onLeft, bool& onRight) const
{
    const QRect r = getExtendedLocation();
    const int w = r.right() - r.left();
    int left = r.left();
    for (int i = 0; i < getCount(); ++i) {
        const int right = left + columnWidth(i, w);
        // A point exactly on a boundary belongs to the column on its left. With boundaries at 0,
        // 250 and 500 and a gap of 4, x = 248 gives column 0 with onRight, and x = 253 gives
        // column 1 with onLeft. A point left of the section gives column 0 with onLeft.
        if (right >= x) {
            onLeft = x - left <= gap_;
            onRight = !onLeft && right - x <= gap_;
            return i;
        }
        left = right;
    }
    onLeft = onRight = false;
    return -1;
}

bool EDocSection::needsLayout()
{
    if (layoutStale_)
        return true;
    for (ETextFlow* c : elements_)
        if (c->needsLayout())
            return true;
    return false;
}

void EDocSection::computeLayout(EGraphics* g)
{
    const int w = g->getMaxWidth();
    width_ = w;
    // The height stays 0 until setOrigin has placed the columns and can measure the tallest.
    height_ = 0;
    const int left = g->getLeftEdge();
    const int right = g->getRightEdge();
    gap_ = g->spacing();
    int x = left;
    const int n = getCount();
    for (int i = 0; i < n; ++i) {
        g->setLeftEdge(x + gap_);
        if (i + 1 < n) {
            // x moves to the next boundary before the right edge is set. From 0 with a width of
            // 250 and a gap of 4, this column gets the edges 4 to 246 and the next one starts at
            // 254.
            x += columnWidth(i, w);
            g->setRightEdge(x - gap_);
        } else {
            // The last column runs to the section's own right edge and so takes up what truncation
            // left over.
            g->setRightEdge(right - gap_);
        }
        elements_[size_t(i)]->computeLayout(g);
    }
    // The edges belong to the shared graphics context, so the blocks laid out after this one need
    // them back.
    g->setLeftEdge(left);
    g->setRightEdge(right);
    layoutStale_ = false;
}

void EDocSection::setOrigin(const QPoint& o, EGraphics* g)
{
    const int left = g->getLeftEdge();
    const int right = g->getRightEdge();
    EBlockLayout::setOrigin(o, g);
    const int s = g->spacing();
    QPoint p(o.x() + s, o.y() + s);
    int tallest = 0;
    for (int i = 0; i < getCount(); ++i) {
        // width_ comes from computeLayout, which must therefore run before setOrigin.
        const int w = columnWidth(i, width_);
        g->setLeftEdge(p.x());
        g->setRightEdge(p.x() + w - 2 * s);
        elements_[size_t(i)]->setOrigin(p, g);
        p.rx() += w;
        // The height is read after the column's setOrigin, because a section nested in it only
        // gets its height there.
        tallest = std::max(tallest, elements_[size_t(i)]->getHeight());
    }
    // One spacing above and one below: a tallest column of 120 with a spacing of 4 gives 128.
    height_ = tallest + 2 * s;
    g->setLeftEdge(left);
    g->setRightEdge(right);
}

void EDocSection::draw(EGraphics* g)
{
    QRect r = getExtendedLocation();
    const bool printing = g->isPrinting();
    if (!printing) {
        r.setBottom(r.bottom() - 2);
        // Erasing has to come before the columns are drawn, or it would wipe them out.
        g->eraseRect(r);
        g->frameRectGray(r);
    }
    const int s = g->spacing();
    for (int i = 0; i < getCount(); ++i) {
        ETextFlow* c = elements_[size_t(i)];
        c->draw(g);
        if (printing || i + 1 == getCount())
            continue;
        g->setColor(Qt::lightGray);
        // The separator stands in the gap just right of the column and spans the frame's height.
        // The last column has none, and neither does a printed page.
        g->movePen(QPoint(c->getCoreLocation().right() + s - 1, r.top()));
        g->drawLine(0, r.bottom() - r.top());
        g->revertColor();
    }
}

TTracker* EDocSection::reactToMouse(TView* view, const QPoint& point, bool shift, bool control)
{
    if (elements_.empty())
        return nullptr;
    bool onLeft = false;
    bool onRight = false;
    const int i = columnAt(point.x(), onLeft, onRight);
    if (onLeft || onRight) {
        // The right edge of column 0 and the left edge of column 1 both mean boundary 1. The flags
        // are only set when a column was found, so i is not -1 here.
        const int boundary = onLeft ? i : i + 1;
        boost::shared_ptr<ESelection> caret(new ETextColumnInsertion(this, boundary));
        return new SelectionTracker(view, point, caret, false);
    }
    // A point beyond every boundary goes to the last column.
    ETextFlow* column = i < 0 ? elements_.back() : elements_[size_t(i)];
    return column->reactToMouse(view, point, shift, control);
}

TCursor EDocSection::classifyCursor(TView* view, const QPoint& p, bool shift)
{
    if (elements_.empty())
        return TCursor::arrowCursor();
    bool onLeft = false;
    bool onRight = false;
    // The same test as in reactToMouse, so the cursor shows where a press would set a column caret
    // instead of reaching the text.
    const int i = columnAt(p.x(), onLeft, onRight);
    if (onLeft || onRight)
        return TCursor::verticalCursor();
    ETextFlow* column = i < 0 ? elements_.back() : elements_[size_t(i)];
    return column->classifyCursor(view, p, shift);
}

EElement* EDocSection::ownerOfPoint(const QPoint& p)
{
    if (elements_.empty())
        return this;
    bool onLeft = false;
    bool onRight = false;
    const int i = columnAt(p.x(), onLeft, onRight);
    // The boundary flags are ignored here: a point in a gap belongs to the column that columnAt
    // names.
    ETextFlow* column = i < 0 ? elements_.back() : elements_[size_t(i)];
    return column->ownerOfPoint(p);
}

boost::shared_ptr<EEditorSelection> EDocSection::expandToColumnRange(int k, const QPoint& p)
{
    const QRect r = getExtendedLocation();
    if (!r.contains(p)) {
        ETextFlow* flow = getFlow();
        const int c = flow ? flow->indexOf(this) : -1;
        if (c < 0)
            return boost::shared_ptr<EEditorSelection>(new ETextColumnInsertion(this, k));
        boost::shared_ptr<EEditorSelection> whole(new ETextFlowRange(flow, c, c + 1));
        // The cast yields a null pointer if the extended selection is not an EEditorSelection.
        return boost::dynamic_pointer_cast<EEditorSelection>(whole->extend(p));
    }
    const int n = getCount();
    const int w = r.right() - r.left();
    int b = n;
    int left = r.left();
    for (int i = 0; i < n; ++i) {
        const int right = left + columnWidth(i, w);
        if (right >= p.x()) {
            // The nearer boundary wins, split at the column's middle: in a column from 0 to 200 at
            // index 0, x = 90 gives 0 and x = 100 gives 1. Past every boundary, b keeps its
            // initial value n.
            b = p.x() >= (left + right) / 2 ? i + 1 : i;
            break;
        }
        left = right;
    }
    // The range takes its lower boundary first, whichever way the drag went; with k = 2, dragging
    // back to boundary 0 selects 0 to 2.
    if (b < k)
        return boost::shared_ptr<EEditorSelection>(new ETextColumnRange(this, b, k));
    if (b > k)
        return boost::shared_ptr<EEditorSelection>(new ETextColumnRange(this, k, b));
    return boost::shared_ptr<EEditorSelection>(new ETextColumnInsertion(this, k));
}
