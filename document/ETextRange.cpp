// A range covers the caret rectangles of its two ends and what lies between;
// its end never leaves the container, however far a caller moves it.
#include "document/ETextRange.h"

#include "document/AEInsertElement.h"
#include "document/EDocument.h"
#include "document/EParagraph.h"
#include "document/EStyleEntry.h"
#include "document/ETextClipData.h"
#include "document/ETextContainer.h"
#include "document/MathFilter.h"
#include "framework/TCommandIds.h"
#include "framework/TEditorFactory.h"
#include "framework/TView.h"

#include <algorithm>

ETextRange::FilterMaker ETextRange::filterMaker_ = nullptr;

namespace {
ETextComp* makeMarker()
{
    return static_cast<ETextComp*>(TEditorFactory::getInstance()->makeElement(gTagMark));
}
} // namespace

ETextRange::ETextRange(ETextContainer* c, int f, int t)
    : container(c), from(c->clampPosition(std::min(f, t))), to(c->clampPosition(std::max(f, t))),
      style(c->getDefaultStyle())
{
    if (EDocument* d = c->getDocument())
        view_ = d->getView();
}

ETextRange::~ETextRange()
{
    delete filter;
}

void ETextRange::install(TView* view, bool settled)
{
    // A second install without a remove between must not leave the first
    // filter on the view's stacks.
    dropFilter(view);
    EEditorSelection::install(view, settled);
    if (!settled || from >= to)
        return;
    bool syntaxError = false;
    if (filterMaker_)
        filter = filterMaker_(container, from, to, syntaxError);
    if (filter)
        filter->activate(view);
    else if (syntaxError)
        view->setStatusMessage("Syntax Error");
}

void ETextRange::setFilterMaker(FilterMaker maker)
{
    filterMaker_ = maker;
}

void ETextRange::remove(TView* view)
{
    dropFilter(view);
    EEditorSelection::remove(view);
}

void ETextRange::dropFilter(TView* view)
{
    if (!filter)
        return;
    filter->deactivate(view);
    delete filter;
    filter = nullptr;
}

bool ETextRange::respondsToCommand(int id)
{
    if (id == CommandId::Mark) {
        EParagraph* p = container->getParagraph();
        // The marker is a math construct: it comes from the element factory,
        // where the math layer registers it.
        return p && p->isEquation() && from < to && TEditorFactory::isRegistered(gTagMark);
    }
    return EEditorSelection::respondsToCommand(id);
}

TTarvolinCommand* ETextRange::reactToCommand(int id)
{
    if (id == CommandId::Mark)
        return respondsToCommand(id) ? new AEInsertElement(makeMarker(), self()) : nullptr;
    return EEditorSelection::reactToCommand(id);
}

QRegion ETextRange::regionForm() const
{
    const QRect a = container->positionToRect(from);
    const QRect b = container->positionToRect(to);
    return QRegion(QRect(a.topLeft(), QPoint(b.left(), a.bottom())));
}

boost::shared_ptr<ESelection> ETextRange::extend(const QPoint& point)
{
    const int gap = container->shallowLocatePoint(point);
    return container->expandToRange(gap < from ? to : from, point);
}

bool ETextRange::canPaste(const TClipping& clipping) const
{
    return offers(clipping, gTagText);
}

bool ETextRange::matches(const boost::shared_ptr<ESelection>& other) const
{
    auto* o = dynamic_cast<ETextRange*>(other.get());
    return o && o->container == container && o->from == from && o->to == to;
}

int ETextRange::paragraphKind() const
{
    EParagraph* p = container->getParagraph();
    return p ? p->getParKind() : EParFormat::kText;
}

ECutResult ETextRange::cut()
{
    std::vector<ETextComp*> items;
    for (int i = to - 1; i >= from; --i)
        items.insert(items.begin(), container->removeElement(i));
    auto* data = new ETextClipData(items, EParFormat::ParKind(paragraphKind()));
    container->markChanged(true);
    return ECutResult(TClipping(data), container->positionToInsertion(from));
}

TClipping ETextRange::copy(TResolver* resolver)
{
    std::vector<ETextComp*> items;
    for (int i = from; i < to; ++i)
        items.push_back(static_cast<ETextComp*>(container->getComponent(i)->clone(resolver)));
    return TClipping(new ETextClipData(items, EParFormat::ParKind(paragraphKind())));
}

short ETextRange::getStyle() const
{
    if (styleKnown)
        return style;
    short s = container->getDefaultStyle();
    if (container->getCount() > 0 && from < container->getCount()) {
        s = container->getComponent(from)->getStyle();
        for (int i = from + 1; i < to; ++i) {
            if (container->getComponent(i)->getStyle() != s) {
                if (from > 0)
                    s = container->getComponent(from - 1)->getStyle();
                break;
            }
        }
    }
    style = s;
    styleKnown = true;
    return s;
}

void ETextRange::setStyle(EStyleEntry* entry)
{
    if (!entry)
        return;
    for (int i = from; i < to; ++i) {
        ETextComp* old = container->getComponent(i);
        ETextComp* restyled = old->setStyle(entry);
        if (restyled != old)
            container->replaceElement(i, restyled);
    }
    container->markChanged(true);
    style = entry->getId();
    styleKnown = true;
}

QString ETextRange::textForm() const
{
    QString s;
    for (int i = from; i < to; ++i) {
        ETextComp* c = container->getComponent(i);
        if (!c->isCharacter())
            return QString();
        s.append(c->getCharacter());
    }
    return s;
}

EEditorSelectionPtr ETextRange::moveToHome()
{
    return container->positionToInsertion(0);
}
EEditorSelectionPtr ETextRange::moveToEnd()
{
    return container->positionToInsertion(container->getCount());
}
EEditorSelectionPtr ETextRange::moveLeft(bool)
{
    return container->positionToInsertion(from);
}
EEditorSelectionPtr ETextRange::moveRight(bool)
{
    return container->positionToInsertion(to);
}

void ETextRange::expandBy(int n)
{
    to = std::max(from, container->clampPosition(to + n));
}

ETextComp* ETextRange::getFirstComponent() const
{
    return container->getComponent(from);
}

std::pair<ETextComp*, EEditorSelectionPtr> ETextRange::removeComponent()
{
    ETextComp* c = container->removeElement(from);
    container->markChanged(true);
    return {c, container->positionToInsertion(from)};
}

EEditorSelectionPtr ETextRange::retractPastWhitespace()
{
    int a = from;
    while (a < to && container->getComponent(a)->isWhitespace())
        ++a;
    int b = to;
    while (b > a && container->getComponent(b - 1)->isWhitespace())
        --b;
    return container->rangeToSelection(a, b);
}
