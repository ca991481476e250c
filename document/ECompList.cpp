// Component lists. On storage a run of characters of one style is one
// character block, so a line of text costs one element; reading turns it
// back into pointers to shared characters. Layout puts every unit on one
// line; a list wider than the line shows as one gray box instead.
#include "document/ECompList.h"

#include "document/ECharacterBlock.h"
#include "document/ECharacterComp.h"
#include "document/ECompListInsertion.h"
#include "document/ECompListRange.h"
#include "document/EGraphics.h"
#include "document/EHTMLWriter.h"
#include "document/EStructComp.h"
#include "document/EStyleDictionary.h"
#include "document/EStyleEntry.h"
#include "document/ETeXWriter.h"
#include "document/ETextLayout.h"
#include "document/MissingMarker.h"
#include "document/SelectionTracker.h"
#include "document/TextStream.h"
#include "framework/TEditorFactory.h"
#include "framework/TInStream.h"
#include "framework/TOutStream.h"

#include <algorithm>

ECompList::ECompList() = default;

ECompList::ECompList(const QString& s)
{
    EStyleEntry* math = gStyles->getMathStyle();
    for (QChar c : s)
        appendShared(math->getComponent(c));
}

ECompList::ECompList(double x) : ECompList(QString::number(x, 'g', 6)) {}

ECompList::ECompList(const std::vector<ETextComp*>& v)
{
    for (ETextComp* c : v)
        appendElement(c);
}

ECompList::~ECompList() = default;

void ECompList::claimOwnership(ETextComp* c)
{
    c->setParent(this);
    c->setDownSize(downSize);
}

void ECompList::releaseOwnership(ETextComp* c)
{
    c->setParent(nullptr);
}

EElement* ECompList::clone(TResolver* r)
{
    ECompList* copy = new ECompList;
    copy->downSize = downSize;
    for (ETextComp* c : elements)
        copy->appendElement(static_cast<ETextComp*>(c->clone(r)));
    return copy;
}

void ECompList::writeTo(TOutStream* out)
{
    out->startGroup();
    // Each run of characters of one style is one block element.
    for (size_t i = 0; i < elements.size();) {
        if (elements[i]->isCharacter()) {
            i = ECharacterBlock::writeRun(out, elements, i);
        } else {
            out->writeElement(elements[i]);
            ++i;
        }
    }
    out->endGroup();
}

void ECompList::readFrom(TInStream* in)
{
    clearLayout();
    const int n = in->readGroupLength();
    TEditorFactory* factory = TEditorFactory::getInstance();
    for (int i = 0; i < n; ++i) {
        EElement* e = in->readElement();
        if (factory->madeCharacterBlock()) {
            ECharacterBlock* block = static_cast<ECharacterBlock*>(e);
            block->appendCharactersTo(elements);
            delete block;
            factory->clearBlockFlag();
            continue;
        }
        ETextComp* comp = dynamic_cast<ETextComp*>(e);
        if (!comp) {
            // An element that cannot stand on a line (a block, a label) is
            // kept out; a marker holds its place.
            e->free();
            comp = new MissingMarker;
            in->noteUnreadPart();
        }
        appendElement(comp);
    }
    changed = true;
}

void ECompList::writeToText(TextStream* out) const
{
    for (ETextComp* c : elements)
        c->writeToText(out);
}

void ECompList::exportToTeX(ETeXWriter* out) const
{
    // The flags were set by the construct for this list alone.
    const bool brace = out->getBraceFlag();
    const bool delimit = out->getDelimitFlag();
    out->startGroup(brace);
    for (ETextComp* c : elements)
        out->writeComponent(c, delimit);
    out->endGroup(brace);
}

void ECompList::invalidateLayout()
{
    for (ETextComp* c : elements)
        c->invalidateLayout();
    clearLayout();
}

void ECompList::markChanged(bool c)
{
    clearLayout();
    if (c)
        changed = true;
    if (parent_)
        parent_->markChanged(c);
}

boost::shared_ptr<EEditorSelection> ECompList::positionToInsertion(int p)
{
    return boost::shared_ptr<EEditorSelection>(new ECompListInsertion(this, clampPosition(p)));
}

boost::shared_ptr<EEditorSelection> ECompList::rangeToSelection(int a, int b)
{
    return boost::shared_ptr<EEditorSelection>(new ECompListRange(this, clampPosition(a), clampPosition(b)));
}

boost::shared_ptr<EEditorSelection> ECompList::expandToRange(int anchor, const QPoint& p)
{
    if (containsPoint(p)) {
        anchor = clampPosition(anchor);
        const int b = shallowLocatePoint(p);
        if (b == anchor)
            return positionToInsertion(anchor);
        return rangeToSelection(std::min(anchor, b), std::max(anchor, b));
    }
    if (EStructComp* owner = dynamic_cast<EStructComp*>(parent_))
        return owner->expandToRange(this, p);
    return positionToInsertion(anchor);
}

TTracker* ECompList::reactToMouse(TView* view, const QPoint& p, bool shift, bool command)
{
    for (ETextLayout* unit : layouts)
        if (unit->getExtendedLocation().right() >= p.x())
            return unit->reactToMouse(view, p, shift, command);
    return new SelectionTracker(view, p, positionToInsertion(getCount()), false);
}

void ECompList::computeLayout(EGraphics* g)
{
    clearLayout();
    g->setStyle(EStyleDictionary::kMath);
    g->pushDownSize(downSize);
    if (elements.empty()) {
        ETextLayout* unit = new PlaceHolderLayout(this, boxType);
        layouts.push_back(unit);
        unit->computeLayout(g);
        coreAscent = unit->getAscent();
        coreDescent = unit->getDescent();
        coreWidth = unit->getWidth();
    } else {
        coreAscent = 0;
        coreDescent = 0;
        coreWidth = 0;
        buildLayouts(layouts);
        for (ETextLayout* unit : layouts) {
            unit->computeLayout(g);
            coreAscent = std::min(coreAscent, unit->getAscent());
            coreDescent = std::max(coreDescent, unit->getDescent());
            coreWidth += unit->getWidth();
        }
        if (coreWidth > g->getMaxWidth()) {
            clearLayout();
            ETextLayout* unit = new GrayBoxLayout(this);
            layouts.push_back(unit);
            unit->computeLayout(g);
            coreAscent = unit->getAscent();
            coreDescent = unit->getDescent();
            coreWidth = unit->getWidth();
        }
    }
    leftExtension = 0;
    g->popDownSize();
    ELineLayout::resetToCore();
    changed = false;
}

void ECompList::setBasepoint(const QPoint& p)
{
    basepoint = p;
    int x = p.x();
    for (ETextLayout* unit : layouts) {
        unit->setAscent(ascent);
        unit->setDescent(descent);
        unit->setBasepoint(QPoint(x, p.y()));
        x += unit->getWidth();
    }
}

void ECompList::setAscent(int a)
{
    for (ETextLayout* unit : layouts)
        unit->setAscent(a);
    ascent = a;
}

void ECompList::setDescent(int d)
{
    for (ETextLayout* unit : layouts)
        unit->setDescent(d);
    descent = d;
}

void ECompList::expandLeft(int n)
{
    if (!layouts.empty())
        layouts.front()->expandLeft(n);
    width += n;
}

void ECompList::expandRight(int n)
{
    if (!layouts.empty())
        layouts.back()->expandRight(n);
    width += n;
}

void ECompList::resetToCore()
{
    for (ETextLayout* unit : layouts)
        unit->resetToCore();
    ELineLayout::resetToCore();
}

void ECompList::draw(EGraphics* g)
{
    g->setStyle(EStyleDictionary::kMath);
    g->pushDownSize(downSize);
    for (ETextLayout* unit : layouts)
        unit->draw(g);
    g->popDownSize();
}

bool ECompList::hasHTMLForm() const
{
    return std::all_of(elements.begin(), elements.end(), [](ETextComp* c) { return c->hasHTMLForm(); });
}

QByteArray ECompList::HTMLForm() const
{
    EHTMLWriter out;
    writeHTML(&out);
    return out.text();
}

void ECompList::writeHTML(EHTMLWriter* out) const
{
    bool italic = false;
    for (ETextComp* c : elements) {
        short style = c->getStyle();
        const QChar ch = c->getCharacter();
        const ushort u = ch.unicode();
        const bool letter =
            c->isCharacter()
            && ((u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= 128 && ch.isLetter()));
        if (!letter)
            style = 0;
        if (letter && style == EStyleDictionary::kMath && !italic) {
            out->writeStartTag("i");
            italic = true;
        } else if (italic && style == 0) {
            out->writeEndTag("i");
            italic = false;
        }
        c->writeHTML(out);
    }
    if (italic)
        out->writeEndTag("i");
}

void ECompList::setDownSize(short level)
{
    downSize = level;
    for (ETextComp* c : elements)
        c->setDownSize(level);
    clearLayout();
}

short ECompList::getStyle() const
{
    return elements.empty() ? 3 : getRangeStyle(0, getCount());
}

short ECompList::getRangeStyle(int from, int to) const
{
    from = clampPosition(from);
    to = clampPosition(to);
    if (from >= to)
        return 3;
    const short first = elements[size_t(from)]->getStyle();
    for (int i = from + 1; i < to; ++i)
        if (elements[size_t(i)]->getStyle() != first)
            return 5;
    return first;
}

void ECompList::setStyle(EStyleEntry* entry)
{
    setRangeStyle(entry, 0, getCount());
}

void ECompList::setRangeStyle(EStyleEntry* entry, int from, int to)
{
    from = clampPosition(from);
    to = clampPosition(to);
    for (int i = from; i < to; ++i) {
        ETextComp* old = elements[size_t(i)];
        ETextComp* replacement = old->setStyle(entry);
        elements[size_t(i)] = replacement;
    }
    clearLayout();
}

QString ECompList::stringForm() const
{
    QString s;
    for (ETextComp* c : elements)
        if (c->isCharacter())
            s.append(c->getCharacter());
    return s;
}

bool ECompList::containsSeparator() const
{
    return std::any_of(elements.begin(), elements.end(), [](ETextComp* c) {
        const ushort u = c->getCharacter().unicode();
        return c->isCharacter() && (u == ' ' || u == '+' || u == '-' || u == '/');
    });
}

bool ECompList::containsEqualSign() const
{
    return std::any_of(elements.begin(), elements.end(),
                       [](ETextComp* c) { return c->isCharacter() && c->getCharacter() == QChar('='); });
}

bool ECompList::matches(const ECompList* other) const
{
    if (!other || other->getCount() != getCount())
        return false;
    for (int i = 0; i < getCount(); ++i)
        if (!elements[size_t(i)]->matches(other->elements[size_t(i)]))
            return false;
    return true;
}

TCursor ECompList::classifyCursor(TView* view, const QPoint& p, bool shift)
{
    const QRect core = getCoreLocation();
    if (p.x() >= core.left() && p.x() <= core.right())
        for (ETextLayout* unit : layouts)
            if (unit->containsPoint(p))
                return unit->classifyCursor(view, p, shift);
    return TCursor::textCursor();
}

void ECompList::insertComponent(int position, ETextComp* c)
{
    insertElement(position, c);
    clearLayout();
}

ETextComp* ECompList::takeComponent(int i)
{
    ETextComp* c = removeElement(i);
    if (c)
        clearLayout();
    return c;
}
