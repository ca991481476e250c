// A range covers the caret rectangles of its two ends and what lies between;
// its end never leaves the container, however far a caller moves it.
#include "document/ETextRange.h"

#include "document/AEInsertElement.h"
#include "document/EDocument.h"
#include "document/EParagraph.h"
#include "document/EStandIns.h"
#include "document/EStyleEntry.h"
#include "document/ETextClipData.h"
#include "document/ETextContainer.h"
#include "document/MathFilter.h"
#include "framework/TCommandIds.h"
#include "framework/TEditorFactory.h"
#include "framework/TView.h"

#include <algorithm>

// Makes a span between two ordered positions of a container act as a selection. Edits go through
// the container by index, and the ones that take components out answer a caret at the start of the
// span. A settled install may put a rule filter on the view, and the matching remove takes it off
// again. The style is worked out on first request and then kept, and the positions follow edits
// made elsewhere through movePlaces.
ETextRange::FilterMaker ETextRange::filterMaker_ = nullptr;

namespace {
ETextComp* makeMarker()
{
    return static_cast<ETextComp*>(TEditorFactory::getInstance()->makeElement(gTagMark));
}
} // namespace

ETextRange::ETextRange(ETextContainer* c, int f, int t)
    : container_(c), from_(c->clampPosition(std::min(f, t))), to_(c->clampPosition(std::max(f, t))),
      style_(c->getDefaultStyle())
{
    if (EDocument* d = c->getDocument())
        view_ = d->getView();
    EStandIns::note(this, c);
}

// An end standing exactly at after stays where it is; only ends beyond it move. With the range 3
// to 5, after 3 and by 2, the result is 3 to 7.
void ETextRange::movePlaces(const ETextContainer* container, int after, int by)
{
    if (container != container_)
        return;
    if (from_ > after)
        from_ += by;
    if (to_ > after)
        to_ += by;
}

ETextRange::~ETextRange()
{
    // This only deletes. Taking the filter off the view is the work of dropFilter, so remove has
    // to run before an installed range dies; it leaves null here.
    delete filter_;
}

void ETextRange::install(TView* view, bool settled)
{
    // A second install without a remove between must not leave the first
    // filter on the view's stacks.
    dropFilter(view);
    EEditorSelection::install(view, settled);
    // An unsettled install or an empty range stops here, before the maker is asked to parse
    // anything.
    if (!settled || from_ >= to_)
        return;
    QString syntaxError;
    if (filterMaker_)
        filter_ = filterMaker_(container_, from_, to_, syntaxError);
    // A filter wins over a message. Without a maker both stay empty and the status bar is left
    // alone.
    if (filter_)
        filter_->activate(view);
    else if (!syntaxError.isEmpty())
        view->setStatusMessage(syntaxError);
}

void ETextRange::setFilterMaker(FilterMaker maker)
{
    filterMaker_ = maker;
}

void ETextRange::remove(TView* view)
{
    // Undoes install in reverse: the filter went on after the base selection, so it comes off
    // first.
    dropFilter(view);
    EEditorSelection::remove(view);
}

void ETextRange::dropFilter(TView* view)
{
    if (!filter_)
        return;
    // The view must let go of the filter before it is deleted; the null then keeps the destructor
    // from deleting it twice.
    filter_->deactivate(view);
    delete filter_;
    filter_ = nullptr;
}

bool ETextRange::respondsToCommand(int id)
{
    if (id == CommandId::Mark) {
        EParagraph* p = container_->getParagraph();
        // The marker is a math construct: it comes from the element factory,
        // where the math layer registers it.
        return p && p->isEquation() && from_ < to_ && TEditorFactory::isRegistered(gTagMark);
    }
    return EEditorSelection::respondsToCommand(id);
}

TTarvolinCommand* ETextRange::reactToCommand(int id)
{
    // Asking again here means makeMarker runs only when the factory has the tag registered and the
    // range holds something to mark.
    if (id == CommandId::Mark)
        return respondsToCommand(id) ? new AEInsertElement(makeMarker(), self()) : nullptr;
    return EEditorSelection::reactToCommand(id);
}

QRegion ETextRange::regionForm() const
{
    const QRect a = container_->positionToRect(from_);
    const QRect b = container_->positionToRect(to_);
    // The height comes from the caret at from_ alone; the other caret gives just the right edge.
    // Carets at x 10 and x 50 span 10 to 50.
    return QRegion(QRect(a.topLeft(), QPoint(b.left(), a.bottom())));
}

boost::shared_ptr<ESelection> ETextRange::extend(const QPoint& point)
{
    const int gap = container_->shallowLocatePoint(point);
    // The end away from the point stays fixed. For the range 3 to 7, a point at 2 extends from 7,
    // while a point at 5 extends from 3 and so shortens the range.
    return container_->expandToRange(gap < from_ ? to_ : from_, point);
}

bool ETextRange::canPaste(const TClipping& clipping) const
{
    return offers(clipping, gTagText);
}

bool ETextRange::matches(const boost::shared_ptr<ESelection>& other) const
{
    auto* o = dynamic_cast<ETextRange*>(other.get());
    return o && o->container_ == container_ && o->from_ == from_ && o->to_ == to_;
}

int ETextRange::paragraphKind() const
{
    EParagraph* p = container_->getParagraph();
    return p ? p->getParKind() : EParFormat::kText;
}

ECutResult ETextRange::cut()
{
    std::vector<ETextComp*> items;
    // Working from the back keeps the remaining indexes valid, as each removal shifts what follows
    // it. For 2 to 5 the components 4, 3 and 2 are taken, and inserting at the front restores
    // document order.
    for (int i = to_ - 1; i >= from_; --i)
        items.insert(items.begin(), container_->removeElement(i));
    auto* data = new ETextClipData(items, EParFormat::ParKind(paragraphKind()));
    container_->markChanged(true);
    return ECutResult(TClipping(data), container_->positionToInsertion(from_));
}

TClipping ETextRange::copy(TResolver* resolver)
{
    std::vector<ETextComp*> items;
    // The payload gets clones, so unlike cut the container keeps its components and is not marked
    // as changed.
    for (int i = from_; i < to_; ++i)
        items.push_back(static_cast<ETextComp*>(container_->getComponent(i)->clone(resolver)));
    return TClipping(new ETextClipData(items, EParFormat::ParKind(paragraphKind())));
}

short ETextRange::getStyle() const
{
    if (styleKnown_)
        return style_;
    short s = container_->getDefaultStyle();
    // With no component at from_, as at the end of the container, the default style stands.
    if (container_->getCount() > 0 && from_ < container_->getCount()) {
        s = container_->getComponent(from_)->getStyle();
        for (int i = from_ + 1; i < to_; ++i) {
            // A mixed range takes the style of the component before it, or of its own first one
            // when it starts at 0. With styles 1, 2, 3 and the range 1 to 3, the answer is 1.
            if (container_->getComponent(i)->getStyle() != s) {
                if (from_ > 0)
                    s = container_->getComponent(from_ - 1)->getStyle();
                break;
            }
        }
    }
    style_ = s;
    styleKnown_ = true;
    return s;
}

void ETextRange::setStyle(EStyleEntry* entry)
{
    if (!entry)
        return;
    for (int i = from_; i < to_; ++i) {
        ETextComp* old = container_->getComponent(i);
        ETextComp* restyled = old->setStyle(entry);
        // Restyling may answer a different object, which then has to take the old one's place at
        // the same index.
        if (restyled != old)
            container_->replaceElement(i, restyled);
    }
    container_->markChanged(true);
    style_ = entry->getId();
    styleKnown_ = true;
}

QString ETextRange::textForm() const
{
    QString s;
    for (int i = from_; i < to_; ++i) {
        ETextComp* c = container_->getComponent(i);
        // One component that is no character voids the whole text rather than being skipped, so
        // callers never get a partial string. An empty range gives an empty string too.
        if (!c->isCharacter())
            return QString();
        s.append(c->getCharacter());
    }
    return s;
}

EEditorSelectionPtr ETextRange::moveToHome()
{
    return container_->positionToInsertion(0);
}
EEditorSelectionPtr ETextRange::moveToEnd()
{
    return container_->positionToInsertion(container_->getCount());
}
EEditorSelectionPtr ETextRange::moveLeft(bool)
{
    return container_->positionToInsertion(from_);
}
EEditorSelectionPtr ETextRange::moveRight(bool)
{
    return container_->positionToInsertion(to_);
}

void ETextRange::expandBy(int n)
{
    // The end cannot pass below from_: with 4 to 6 and n of -5 the target is 1, and the range
    // becomes empty at 4.
    to_ = std::max(from_, container_->clampPosition(to_ + n));
    // The range counts in the container as it is now, where a waiting
    // stand-in may stand further on than where the range first noted it (the
    // keys typed before it since): its notes are taken anew.
    EStandIns::forget(this);
    EStandIns::note(this, container_);
}

ETextComp* ETextRange::getFirstComponent() const
{
    return container_->getComponent(from_);
}

std::pair<ETextComp*, EEditorSelectionPtr> ETextRange::removeComponent()
{
    // Does not look at to_, so the caller must make sure the range is not empty.
    ETextComp* c = container_->removeElement(from_);
    container_->markChanged(true);
    return {c, container_->positionToInsertion(from_)};
}

EEditorSelectionPtr ETextRange::retractPastWhitespace()
{
    // Each loop is bounded by the other end, so a range of whitespace alone, say 3 to 6, shrinks
    // to an empty one at 6. This range itself is not changed.
    int a = from_;
    while (a < to_ && container_->getComponent(a)->isWhitespace())
        ++a;
    int b = to_;
    while (b > a && container_->getComponent(b - 1)->isWhitespace())
        --b;
    return container_->rangeToSelection(a, b);
}
