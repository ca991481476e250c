// The column caret. Pasted columns or blocks always leave every column of the
// section with the same share: the shares the columns had before are not kept,
// since no rule says how a new column should split someone else's width.
#include "document/ETextColumnInsertion.h"

#include "document/AEInsertTextColumn.h"
#include "document/ASelectionAction.h"
#include "document/EDocClipData.h"
#include "document/EDocSection.h"
#include "document/EGraphics.h"
#include "document/EParagraph.h"
#include "document/ESectionClipData.h"
#include "document/ETextColumnRange.h"
#include "document/ETextFlow.h"
#include "framework/ABeep.h"
#include "framework/TCommandIds.h"

// Keeps a caret as a section and a boundary index, where 0 lies before the first column and the
// column count after the last. The index is clamped on construction and not changed afterwards:
// moves and extensions return a new selection, or the caret itself at the section's edge. Keys and
// commands are answered with command objects, while paste works on the section directly, inserting
// at the index, rescaling, marking the change and returning a range over the new columns.
ETextColumnInsertion::ETextColumnInsertion(EDocSection* s, int i) : section_(s), index_(s->clampPosition(i))
{}

TTarvolinCommand* ETextColumnInsertion::reactToKey(int key, const QString& text, bool shift, bool control)
{
    // The base class goes first; the switch sees only keys for which it returned no command.
    if (TTarvolinCommand* c = EEditorSelection::reactToKey(key, text, shift, control))
        return c;
    switch (key) {
    // Shift+Tab arrives as Backtab on most platforms.
    case Qt::Key_Backtab: return new ASExtendRight(self());
    case Qt::Key_Tab:
        // Control is tested before Shift, so a Tab with both held makes a column; the same keys
        // arriving as Backtab extend instead.
        if (control)
            return new AEInsertTextColumn(boost::static_pointer_cast<ETextColumnInsertion>(self()));
        if (shift)
            return new ASExtendRight(self());
        return new ASMoveRight(self(), false);
    // Removes nothing: it asks to extend over the column on the left, and a Backspace on that
    // range then deletes. At boundary 0 it does nothing, without a beep.
    case Qt::Key_Backspace: return index_ >= 1 ? new ASExtendLeft(self()) : nullptr;
    // A modifier pressed alone arrives as a key too and must not beep.
    case Qt::Key_Shift:
    case Qt::Key_Control: return nullptr;
    default: return new ABeep;
    }
}

bool ETextColumnInsertion::respondsToCommand(int id)
{
    // Has to agree with reactToCommand, which handles the same id before asking the base class.
    if (id == CommandId::InsertColumn)
        return true;
    return EEditorSelection::respondsToCommand(id);
}

TTarvolinCommand* ETextColumnInsertion::reactToCommand(int id)
{
    if (id == CommandId::InsertColumn)
        return new AEInsertTextColumn(boost::static_pointer_cast<ETextColumnInsertion>(self()));
    return EEditorSelection::reactToCommand(id);
}

TEventHandler* ETextColumnInsertion::getNextHandler() const
{
    return section_;
}

EContainer* ETextColumnInsertion::getContainer() const
{
    return section_;
}

QRect ETextColumnInsertion::rectForm() const
{
    const int n = section_->getCount();
    if (n == 0)
        return QRect();
    const QRect frame = section_->getCoreLocation();
    // A boundary is the left edge of the column after it; the last one has no such column and
    // takes the right edge of the column before. With three columns, index 1 uses the left of
    // column 1 and index 3 the right of column 2.
    const int x = index_ < n ? section_->getElement(index_)->getCoreLocation().left()
                             : section_->getElement(n - 1)->getCoreLocation().right();
    // A QRect built from two corners includes both, so the bar is two pixels wide.
    return QRect(QPoint(x, frame.top()), QPoint(x + 1, frame.bottom()));
}

void ETextColumnInsertion::draw(EGraphics* g) const
{
    g->drawBlackRegion(QRegion(rectForm()));
}

boost::shared_ptr<ESelection> ETextColumnInsertion::extend(const QPoint& point)
{
    // The caret's own boundary is the fixed end of the range.
    return section_->expandToColumnRange(index_, point);
}

bool ETextColumnInsertion::canPaste(const TClipping& clipping) const
{
    return offers(clipping, gTagCols) || offers(clipping, gTagDocu);
}

EEditorSelectionPtr ETextColumnInsertion::paste(TClipping& clipping)
{
    // Columns are tried before blocks, so a clipping that can give both keeps its division into
    // columns.
    if (clipping.canConvertTo(gTagCols)) {
        TClipping cols = clipping.convertTo(gTagCols);
        auto* data = dynamic_cast<ESectionClipData*>(cols.peek());
        // The section is still untouched here, so a null result means that nothing was pasted.
        if (!data)
            return {};
        const int k = data->getSize();
        for (int i = 0; i < k; ++i)
            section_->insertElement(index_ + i, data->getItem(i));
        // The section holds the columns now, so the payload must let go of them before cols is
        // destroyed.
        data->releaseData();
        section_->rescaleColumns();
        section_->markChanged(true);
        return EEditorSelectionPtr(new ETextColumnRange(section_, index_, index_ + k));
    }
    if (clipping.canConvertTo(gTagDocu)) {
        TClipping docu = clipping.convertTo(gTagDocu);
        auto* data = dynamic_cast<EDocClipData*>(docu.peek());
        if (!data)
            return {};
        // The column is filled on its own and inserted last, so the section does not hold it while
        // it is empty.
        auto* column = new ETextFlow(nullptr, 100.0f);
        for (int i = 0; i < data->getSize(); ++i) {
            EDocBlock* b = data->getItem(i);
            // A block in a column of its own is whole, whatever it was cut from.
            if (b->isParagraph())
                static_cast<EParagraph*>(b)->clearFragment();
            column->appendElement(b);
        }
        data->releaseData();
        // An empty column could not hold a caret; it gets its first paragraph.
        if (column->getCount() == 0)
            column->appendElement(new EParagraph(EParFormat::kDisplayed));
        section_->insertElement(index_, column);
        section_->rescaleColumns();
        section_->markChanged(true);
        // However many blocks came in, they share one column, so the range is one column wide.
        return EEditorSelectionPtr(new ETextColumnRange(section_, index_, index_ + 1));
    }
    return {};
}

bool ETextColumnInsertion::matches(const boost::shared_ptr<ESelection>& other) const
{
    // A null pointer or another kind of selection fails the cast and does not match.
    auto* o = dynamic_cast<ETextColumnInsertion*>(other.get());
    return o && o->section_ == section_ && o->index_ == index_;
}

EEditorSelectionPtr ETextColumnInsertion::moveToHome()
{
    return EEditorSelectionPtr(new ETextColumnInsertion(section_, 0));
}

EEditorSelectionPtr ETextColumnInsertion::moveToEnd()
{
    return EEditorSelectionPtr(new ETextColumnInsertion(section_, section_->getCount()));
}

EEditorSelectionPtr ETextColumnInsertion::moveLeft(bool)
{
    return index_ == 0 ? self() : EEditorSelectionPtr(new ETextColumnInsertion(section_, index_ - 1));
}

EEditorSelectionPtr ETextColumnInsertion::moveRight(bool)
{
    // Tested with >= because the section may have lost columns since the index was clamped.
    return index_ >= section_->getCount()
               ? self()
               : EEditorSelectionPtr(new ETextColumnInsertion(section_, index_ + 1));
}

EEditorSelectionPtr ETextColumnInsertion::extendLeft()
{
    // From boundary 2 this gives the range 1 to 2, which is column 1 alone.
    return index_ == 0 ? self() : EEditorSelectionPtr(new ETextColumnRange(section_, index_ - 1, index_));
}

EEditorSelectionPtr ETextColumnInsertion::extendRight()
{
    return index_ >= section_->getCount()
               ? self()
               : EEditorSelectionPtr(new ETextColumnRange(section_, index_, index_ + 1));
}
