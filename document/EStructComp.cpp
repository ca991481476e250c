// Shared behaviour of structured components: their lists take presses and
// restyling, their changes climb to the parent, and a caret beside them
// stands at their left or right edge.
#include "document/EStructComp.h"

#include "document/ASelectionAction.h"
#include "document/ECompList.h"
#include "document/EEditorSelection.h"
#include "document/ETextContainer.h"
#include "document/SelectionTracker.h"
#include "framework/ABeep.h"

#include <QtGlobal>
#include <atomic>

// Sends restyling, resizing and invalidation down to the component lists and change marks up to
// the parent, taking a new paint number each time so that the paint key differs. Presses and
// carets go to a list where one fits and otherwise to the surrounding text container. That
// container is the parent seen through a cast, null when the parent is of another kind, so the
// methods using it test it first.
void EStructComp::setParent(EContainer* parent)
{
    parent_ = parent;
    container_ = dynamic_cast<ETextContainer*>(parent);
    changed_ = true;
}

size_t EStructComp::nextPaintRevision()
{
    // Structures are built on the evaluator's thread too.
    static std::atomic<size_t> revisions{0};
    // One counter serves all structures, and the atomic increment hands two threads different
    // numbers.
    return ++revisions;
}

bool EStructComp::addPaintKey(size_t& key) const
{
    mixKey(key, paintRevision_);
    return true;
}

void EStructComp::invalidateLayout()
{
    for (int i = 0; i < getComponentListCount(); ++i)
        if (ECompList* list = getComponentList(i))
            list->invalidateLayout();
    changed_ = true;
    notePaintChange();
}

ETextComp* EStructComp::setStyle(EStyleEntry* entry)
{
    for (int i = 0; i < getComponentListCount(); ++i)
        if (ECompList* list = getComponentList(i))
            list->setStyle(entry);
    notePaintChange();
    return this;
}

void EStructComp::setDownSize(short level)
{
    for (int i = 0; i < getComponentListCount(); ++i)
        if (ECompList* list = getComponentList(i))
            list->setDownSize(level);
    notePaintChange();
}

void EStructComp::markChanged(bool flag)
{
    // The paint number is renewed whatever the flag. A false flag still climbs to the parent but
    // does not reset changed_ here; clearChanged does that.
    notePaintChange();
    if (parent_)
        parent_->markChanged(flag);
    if (flag)
        changed_ = true;
}

boost::shared_ptr<EEditorSelection> EStructComp::getPreferredInsertion()
{
    if (getComponentListCount() > 0) {
        // The caret goes to the end of the first list, behind what it already holds.
        if (ECompList* list = getComponentList(0))
            return list->positionToInsertion(list->getCount());
    }
    if (!container_)
        return boost::shared_ptr<EEditorSelection>();
    const int i = container_->indexOf(this);
    // Without a list the caret stands just after the structure: index 4 gives position 5, and a
    // structure not found in the container gives 0.
    return container_->positionToInsertion(i >= 0 ? i + 1 : 0);
}

TTracker* EStructComp::reactToMouse(TView* view, const QPoint& point, bool shift, bool command)
{
    for (int i = 0; i < getComponentListCount(); ++i) {
        ECompList* list = getComponentList(i);
        if (list && list->containsPoint(point))
            return list->reactToMouse(view, point, shift, command);
    }
    if (!container_)
        return nullptr;
    // With the left edge at 100 and a width of 30 the middle is 115: a press at 115 puts the caret
    // before the structure, one at 116 after it.
    const int middle = (2 * basepoint_.x() + coreWidth_) / 2;
    boost::shared_ptr<EEditorSelection> caret =
        container_->positionToInsertion(point.x() > middle ? start_ + 1 : start_);
    if (!caret)
        return nullptr;
    return new SelectionTracker(view, point, caret, false);
}

boost::shared_ptr<EEditorSelection> EStructComp::expandToRange(ECompList*, const QPoint& point)
{
    if (!container_)
        return boost::shared_ptr<EEditorSelection>();
    // The structure fills one place in its container, so start_ to start_ + 1 covers exactly it. A
    // point still inside leaves that range as it is.
    boost::shared_ptr<EEditorSelection> range = container_->rangeToSelection(start_, start_ + 1);
    if (!range || getExtendedLocation().contains(point))
        return range;
    // The result is null if the extended selection is not an editor selection.
    return boost::dynamic_pointer_cast<EEditorSelection>(range->extend(point));
}

QRect EStructComp::positionToRect(int position) const
{
    const int left = basepoint_.x() + (position > start_ ? coreWidth_ : 0);
    // QRect counts both corners in, so the caret's rectangle is two pixels wide.
    return QRect(QPoint(left, basepoint_.y() + ascent_), QPoint(left + 1, basepoint_.y() + descent_));
}

TTarvolinCommand* EStructComp::reactToInternalKey(boost::shared_ptr<EEditorSelection> selection, int key,
                                                  bool, bool)
{
    // Tab and Return step to the next slot (out of the structure after the
    // last one), Shift+Tab to the previous one (out before the first); the
    // keypad's Enter counts as Return.
    if (key == Qt::Key_Tab || key == Qt::Key_Return || key == Qt::Key_Enter)
        return new ASJumpForward(selection);
    if (key == Qt::Key_Backtab)
        return new ASPreviousSlot(selection);
    return new ABeep();
}

int EStructComp::getIndexOfList(const ECompList* list) const
{
    // Lists are compared by address, not content; -1 means the list is not one of this
    // structure's.
    for (int i = 0; i < getComponentListCount(); ++i)
        if (getComponentList(i) == list)
            return i;
    return -1;
}
