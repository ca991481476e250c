// The column range. Cutting takes the columns into a "Cols" payload and pasting
// that payload back at the caret the cut left gives the same range again, which
// the undo of cuts, deletions and new columns relies on.
#include "document/ETextColumnRange.h"

#include "document/AEDeleteFirst.h"
#include "document/AEInsertTextColumn.h"
#include "document/ASelectionAction.h"
#include "document/EDocSection.h"
#include "document/EParagraph.h"
#include "document/ESectionClipData.h"
#include "document/EStyleEntry.h"
#include "document/ETextColumnInsertion.h"
#include "document/ETextFlow.h"
#include "document/ETextFlowRange.h"
#include "document/ElementRun.h"
#include "framework/ABeep.h"
#include "framework/TCommandIds.h"

#include <algorithm>

// Holds a range as a section and two boundaries, put in order and clamped on construction: 3 and 1
// cover columns 1 and 2, and equal boundaries cover none. Moves collapse it to a caret, extensions
// return a range one column wider. Cutting takes the columns themselves out of the section,
// copying clones them, and styles and formats are passed to ElementRun for the columns covered. A
// range over every column is a special case: it refuses a new column, and its cut is left to the
// flow around the section.
ETextColumnRange::ETextColumnRange(EDocSection* s, int a, int b)
    : section_(s), start_(s->clampPosition(std::min(a, b))), end_(s->clampPosition(std::max(a, b)))
{}

TTarvolinCommand* ETextColumnRange::reactToKey(int key, const QString& text, bool shift, bool control)
{
    if (TTarvolinCommand* c = EEditorSelection::reactToKey(key, text, shift, control))
        return c;
    switch (key) {
    // Tab in either direction leaves the range by a move right; it neither replaces the columns
    // nor extends over more.
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return new ASMoveRight(self(), false);
    case Qt::Key_Backspace: return new AEDelete(self());
    case Qt::Key_Shift:
    case Qt::Key_Control: return nullptr;
    default: return new ABeep;
    }
}

bool ETextColumnRange::respondsToCommand(int id)
{
    // Answers no for the whole section without asking the base class, in step with reactToCommand,
    // which only beeps in that case.
    if (id == CommandId::InsertColumn)
        return !coversWholeSection();
    return EEditorSelection::respondsToCommand(id);
}

TTarvolinCommand* ETextColumnRange::reactToCommand(int id)
{
    if (id == CommandId::InsertColumn) {
        // Cutting every column would take the section out of the document
        // first, leaving nowhere to put the new column.
        if (coversWholeSection())
            return new ABeep;
        return new AEInsertTextColumn(boost::static_pointer_cast<ETextColumnRange>(self()));
    }
    return EEditorSelection::reactToCommand(id);
}

TEventHandler* ETextColumnRange::getNextHandler() const
{
    return section_;
}

EContainer* ETextColumnRange::getContainer() const
{
    return section_;
}

bool ETextColumnRange::coversWholeSection() const
{
    // The >= also covers a section that has shrunk since the range was made. In a section without
    // columns the empty range 0 to 0 counts as whole.
    return start_ == 0 && end_ >= section_->getCount();
}

QRect ETextColumnRange::rectForm() const
{
    // An empty range has no last column; for 0 to 0 the code below would ask for element -1.
    if (start_ >= end_)
        return QRect();
    const QRect frame = section_->getCoreLocation();
    const int left = section_->getElement(start_)->getCoreLocation().left();
    // end_ is exclusive, so the range 1 to 3 reaches from the left of column 1 to the right of
    // column 2.
    const int right = section_->getElement(end_ - 1)->getCoreLocation().right();
    return QRect(QPoint(left, frame.top()), QPoint(right, frame.bottom()));
}

boost::shared_ptr<ESelection> ETextColumnRange::extend(const QPoint& point)
{
    // The boundary on the far side from the pointer stays where it is.
    const QRect r = rectForm();
    // For the range 1 to 3, a pointer right of its left edge keeps boundary 1, even from inside
    // the range, so the range can shrink from the right. A pointer at or beyond the left edge
    // keeps boundary 3.
    return section_->expandToColumnRange(point.x() > r.left() ? start_ : end_, point);
}

bool ETextColumnRange::canPaste(const TClipping& clipping) const
{
    return offers(clipping, gTagCols) || offers(clipping, gTagDocu);
}

EEditorSelectionPtr ETextColumnRange::postPasteForm()
{
    // The caret goes behind the range, so a further paste follows these columns instead of landing
    // before them.
    return EEditorSelectionPtr(new ETextColumnInsertion(section_, end_));
}

std::vector<EParagraph*> ETextColumnRange::getAllParagraphs()
{
    return ElementRun::paragraphs(*section_, start_, end_);
}

bool ETextColumnRange::matches(const boost::shared_ptr<ESelection>& other) const
{
    auto* o = dynamic_cast<ETextColumnRange*>(other.get());
    return o && o->section_ == section_ && o->start_ == start_ && o->end_ == end_;
}

ECutResult ETextColumnRange::cut()
{
    // The section goes as one block of its flow, through a flow range that covers just that block.
    if (coversWholeSection()) {
        ETextFlow* flow = section_->getFlow();
        const int c = flow ? flow->indexOf(section_) : -1;
        // Without a flow that lists the section nothing can be cut: the clipping is empty and this
        // range stays the selection.
        if (c < 0)
            return ECutResult(TClipping(), self());
        EEditorSelectionPtr whole(new ETextFlowRange(flow, c, c + 1));
        return whole->cut();
    }
    std::vector<ETextFlow*> columns;
    for (int i = start_; i < end_; ++i) {
        // The index stays at start_ because the later columns move down after each removal.
        // Cutting 1 to 3 removes old column 1, then old column 2, which by then stands at 1.
        ETextFlow* column = section_->removeElement(start_);
        // The column must not keep pointing at the section it left, nor keep a layout made for its
        // place there.
        column->setParent(nullptr);
        column->invalidateLayout();
        columns.push_back(column);
    }
    // Done once, after the last removal, so that the shares are worked out for the columns that
    // remain.
    section_->rescaleColumns();
    section_->markChanged(true);
    return ECutResult(TClipping(new ESectionClipData(columns)),
                      EEditorSelectionPtr(new ETextColumnInsertion(section_, start_)));
}

TClipping ETextColumnRange::copy(TResolver* resolver)
{
    std::vector<ETextFlow*> columns;
    // The payload gets clones, so the section keeps its own columns and is not marked changed.
    for (int i = start_; i < end_; ++i)
        columns.push_back(static_cast<ETextFlow*>(section_->getElement(i)->clone(resolver)));
    return TClipping(new ESectionClipData(columns));
}

short ETextColumnRange::getStyle() const
{
    // The two cache fields go along with the query; they are mutable because this method is const.
    return ElementRun::style(*section_, start_, end_, style_, styleKnown_);
}

void ETextColumnRange::setStyle(EStyleEntry* entry)
{
    // A null entry changes nothing, the cached style included.
    if (!entry)
        return;
    ElementRun::setStyle(*section_, start_, end_, entry);
    section_->markChanged(true);
    // The columns have just been given this style, so the cache is set to match; otherwise
    // getStyle could go on answering with the earlier one.
    style_ = entry->getId();
    styleKnown_ = true;
}

void ETextColumnRange::setFormat(const EParFormat* format)
{
    ElementRun::setFormat(*section_, start_, end_, format);
    section_->markChanged(true);
}

EEditorSelectionPtr ETextColumnRange::moveToHome()
{
    return EEditorSelectionPtr(new ETextColumnInsertion(section_, 0));
}

EEditorSelectionPtr ETextColumnRange::moveToEnd()
{
    return EEditorSelectionPtr(new ETextColumnInsertion(section_, section_->getCount()));
}

EEditorSelectionPtr ETextColumnRange::moveLeft(bool)
{
    // Collapses to the near edge without stepping past it: from 1 to 3, left gives boundary 1 and
    // right gives 3.
    return EEditorSelectionPtr(new ETextColumnInsertion(section_, start_));
}

EEditorSelectionPtr ETextColumnRange::moveRight(bool)
{
    return EEditorSelectionPtr(new ETextColumnInsertion(section_, end_));
}

EEditorSelectionPtr ETextColumnRange::extendLeft()
{
    // Only the left boundary moves, so the range grows and never shrinks here; at the section's
    // edge it returns itself.
    return start_ == 0 ? self() : EEditorSelectionPtr(new ETextColumnRange(section_, start_ - 1, end_));
}

EEditorSelectionPtr ETextColumnRange::extendRight()
{
    return end_ >= section_->getCount()
               ? self()
               : EEditorSelectionPtr(new ETextColumnRange(section_, start_, end_ + 1));
}
