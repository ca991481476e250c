// Component lists. On storage a run of characters of one style is one
// character block, so a line of text costs one element; reading turns it
// back into pointers to shared characters. Layout puts every unit on one
// line at its own width, however wide: a list wider than the page makes its
// construct, and so the paragraph's line, run on past the page's edge.
#include "document/ECompList.h"
#include "document/TLegacyInStream.h"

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
#include "framework/TInStream.h"
#include "framework/TOutStream.h"

#include <algorithm>

// A new list has no layout units and counts as changed. needsLayout looks only at whether units
// exist, so methods that alter the components clear the layout to get the list measured again.
ECompList::ECompList() = default;

// The style dictionary must exist before a list is built from text. The characters are appended
// without claiming, since they belong to their style entry and ignore setParent.
ECompList::ECompList(const QString& s)
{
    EStyleEntry* math = gStyles->getMathStyle();
    for (QChar c : s)
        appendShared(math->getComponent(c));
}

// Six significant digits: 0.5 gives the three characters "0.5", while 1234567 gives "1.23457e+06".
ECompList::ECompList(double x) : ECompList(QString::number(x, 'g', 6)) {}

ECompList::ECompList(const std::vector<ETextComp*>& v)
{
    for (ETextComp* c : v)
        appendElement(c);
}

ECompList::~ECompList() = default;

// A component takes over the list's size level on entry, so a structure put into an exponent is
// measured at the exponent's size. For a shared character setParent does nothing.
void ECompList::claimOwnership(ETextComp* c)
{
    c->setParent(this);
    c->setDownSize(downSize_);
}

void ECompList::releaseOwnership(ETextComp* c)
{
    c->setParent(nullptr);
}

EElement* ECompList::clone(TResolver* r)
{
    ECompList* copy = new ECompList;
    // The level is copied before the loop, because claimOwnership hands downSize_ to the
    // components it takes. Shared characters clone to themselves, so both lists then point to the
    // same character objects.
    copy->downSize_ = downSize_;
    for (ETextComp* c : elements_)
        copy->appendElement(static_cast<ETextComp*>(c->clone(r)));
    return copy;
}

void ECompList::writeTo(TOutStream* out)
{
    out->startGroup();
    // Each run of characters of one style is one block element.
    for (size_t i = 0; i < elements_.size();) {
        if (elements_[i]->isCharacter()) {
            // writeRun answers the index after the run, which is at least i + 1 because the
            // component at i has the run's own style. Two math characters, a fraction and one more
            // character go out as three elements: i moves from 0 to 2, 3 and 4.
            i = ECharacterBlock::writeRun(out, elements_, i);
        } else {
            out->writeElement(elements_[i]);
            ++i;
        }
    }
    out->endGroup();
}

void ECompList::readFrom(TInStream* in)
{
    clearLayout();
    // The group length counts stored elements, not components: one block may unpack into many
    // characters. The number of elements still to come is passed along as a hint for reserving
    // room.
    const int n = in->readGroupLength();
    for (int i = 0; i < n; ++i) {
        // Runs of characters are read in place, or else into one block the
        // stream keeps.
        if (ECharacterBlock::readRun(in, elements_, size_t(n - i - 1)))
            continue;
        EElement* e = in->readElementReusing(gTagCBlk);
        // A reused block stays the stream's property, so its characters are copied out at once and
        // it is neither appended nor freed here.
        if (in->isReused(e)) {
            static_cast<ECharacterBlock*>(e)->appendCharactersTo(elements_, size_t(n - i - 1));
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
    changed_ = true;
}

void ECompList::writeToText(TextStream* out) const
{
    for (ETextComp* c : elements_)
        c->writeToText(out);
}

void ECompList::exportToTeX(ETeXWriter* out) const
{
    // The flags were set by the construct for this list alone.
    const bool brace = out->getBraceFlag();
    const bool delimit = out->getDelimitFlag();
    // Both flags are read before any output, and brace is kept so that startGroup and endGroup get
    // the same answer.
    out->startGroup(brace);
    out->writeListComponents(elements_.data(), elements_.data() + elements_.size(), delimit);
    out->endGroup(brace);
}

// This goes down through the components, while markChanged goes up through the parents.
void ECompList::invalidateLayout()
{
    for (ETextComp* c : elements_)
        c->invalidateLayout();
    clearLayout();
}

void ECompList::markChanged(bool c)
{
    // The layout is dropped even when c is false. A false value does not reset changed_ either;
    // computeLayout does that once the list has been measured.
    clearLayout();
    if (c)
        changed_ = true;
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
        // An anchor of 5 and a point at position 2 give the range 2 to 5, so the start never
        // exceeds the end. Equal positions give a caret instead of an empty range.
        if (b == anchor)
            return positionToInsertion(anchor);
        return rangeToSelection(std::min(anchor, b), std::max(anchor, b));
    }
    // Once the point has left the list, the range can no longer lie within it, so the owning
    // structure chooses the selection. Without such an owner the caret stays at the anchor.
    if (EStructComp* owner = dynamic_cast<EStructComp*>(parent_))
        return owner->expandToRange(this, p);
    return positionToInsertion(anchor);
}

TTracker* ECompList::reactToMouse(TView* view, const QPoint& p, bool shift, bool command)
{
    // Units run from left to right, so the first one whose right edge reaches the point takes the
    // click, and a point left of the list goes to the first unit. Past the last unit, tracking
    // starts from a caret at the end.
    for (ETextLayout* unit : layouts_)
        if (unit->getExtendedLocation().right() >= p.x())
            return unit->reactToMouse(view, p, shift, command);
    return new SelectionTracker(view, p, positionToInsertion(getCount()), false);
}

void ECompList::computeLayout(EGraphics* g)
{
    clearLayout();
    g->setStyle(EStyleDictionary::kMath);
    g->pushDownSize(downSize_);
    // An empty list gets one placeholder unit, which gives it a size and also makes needsLayout
    // answer false afterwards.
    if (elements_.empty()) {
        ETextLayout* unit = new PlaceHolderLayout(this, boxType_);
        layouts_.push_back(unit);
        unit->computeLayout(g);
        coreAscent_ = unit->getAscent();
        coreDescent_ = unit->getDescent();
        coreWidth_ = unit->getWidth();
    } else {
        coreAscent_ = 0;
        coreDescent_ = 0;
        coreWidth_ = 0;
        buildLayouts(layouts_);
        for (ETextLayout* unit : layouts_) {
            unit->computeLayout(g);
            // Ascents are negative upwards, hence the minimum. Units with ascents -9 and -14,
            // descents 3 and 5 and widths 20 and 30 give -14, 5 and 50.
            coreAscent_ = std::min(coreAscent_, unit->getAscent());
            coreDescent_ = std::max(coreDescent_, unit->getDescent());
            coreWidth_ += unit->getWidth();
        }
    }
    leftExtension_ = 0;
    g->popDownSize();
    // The base version is called by name because the override would first send each unit back to
    // its core as well.
    ELineLayout::resetToCore();
    changed_ = false;
}

void ECompList::setBasepoint(const QPoint& p)
{
    basepoint_ = p;
    int x = p.x();
    for (ETextLayout* unit : layouts_) {
        // Every unit gets the height of the whole line, not just its own. With p.x() at 100 and
        // widths 20 and 30, the units start at 100 and 120.
        unit->setAscent(ascent_);
        unit->setDescent(descent_);
        unit->setBasepoint(QPoint(x, p.y()));
        x += unit->getWidth();
    }
}

void ECompList::setAscent(int a)
{
    for (ETextLayout* unit : layouts_)
        unit->setAscent(a);
    ascent_ = a;
}

void ECompList::setDescent(int d)
{
    for (ETextLayout* unit : layouts_)
        unit->setDescent(d);
    descent_ = d;
}

void ECompList::expandLeft(int n)
{
    // Only the outermost unit takes the extra space, but the line's width grows by the same
    // amount, so setBasepoint and the list's owner reckon with the same total.
    if (!layouts_.empty())
        layouts_.front()->expandLeft(n);
    width_ += n;
}

void ECompList::expandRight(int n)
{
    if (!layouts_.empty())
        layouts_.back()->expandRight(n);
    width_ += n;
}

void ECompList::resetToCore()
{
    for (ETextLayout* unit : layouts_)
        unit->resetToCore();
    ELineLayout::resetToCore();
}

void ECompList::draw(EGraphics* g)
{
    // Style and size level are set as in computeLayout, so the units are drawn at the size they
    // were measured for. The pop must match the push, or the level would carry over to whatever is
    // drawn next.
    g->setStyle(EStyleDictionary::kMath);
    g->pushDownSize(downSize_);
    for (ETextLayout* unit : layouts_)
        unit->draw(g);
    g->popDownSize();
}

bool ECompList::hasHTMLForm() const
{
    // One component without an HTML form rules out the whole list; an empty list has one.
    return std::all_of(elements_.begin(), elements_.end(), [](ETextComp* c) { return c->hasHTMLForm(); });
}

QByteArray ECompList::HTMLForm() const
{
    EHTMLWriter out;
    writeHTML(&out);
    return out.text();
}

void ECompList::writeHTML(EHTMLWriter* out) const
{
    // Math letters run in italics from a math letter up to the first
    // component that is no letter or a plain-text letter; a run that spells
    // a function name ("sin") stays upright.
    const auto isLetter = [](const ETextComp* c) {
        const QChar ch = c->getCharacter();
        const ushort u = ch.unicode();
        return c->isCharacter()
               && ((u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= 128 && ch.isLetter()));
    };
    const size_t n = elements_.size();
    size_t i = 0;
    while (i < n) {
        ETextComp* c = elements_[i];
        if (!isLetter(c) || c->getStyle() != EStyleDictionary::kMath) {
            c->writeHTML(out);
            ++i;
            continue;
        }
        size_t end = i;
        QString letters;
        // Only the first letter has to be math; later letters of other styles join the run until
        // one of style 0 or a component that is no letter. In math "x+sin", x is written in
        // italics, the plus sign by itself and "sin" upright.
        for (; end < n && isLetter(elements_[end]) && elements_[end]->getStyle() != 0; ++end)
            letters += elements_[end]->getCharacter();
        const bool upright = EHTMLWriter::isOperatorName(letters);
        if (!upright)
            out->writeStartTag("i");
        for (; i < end; ++i)
            elements_[i]->writeHTML(out);
        if (!upright)
            out->writeEndTag("i");
    }
}

void ECompList::setDownSize(short level)
{
    downSize_ = level;
    // Components got their level when they were claimed, so a later change has to be passed on to
    // them here.
    for (ETextComp* c : elements_)
        c->setDownSize(level);
    clearLayout();
}

short ECompList::getStyle() const
{
    return elements_.empty() ? 3 : getRangeStyle(0, getCount());
}

short ECompList::getRangeStyle(int from, int to) const
{
    from = clampPosition(from);
    to = clampPosition(to);
    // For styles 1, 1, 2 the range 0 to 2 answers 1, the range 0 to 3 answers 5, and an empty
    // range answers 3.
    if (from >= to)
        return 3;
    const short first = elements_[size_t(from)]->getStyle();
    for (int i = from + 1; i < to; ++i)
        if (elements_[size_t(i)]->getStyle() != first)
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
        ETextComp* old = elements_[size_t(i)];
        ETextComp* replacement = old->setStyle(entry);
        // A shared character cannot change its style; setStyle answers the other style's
        // character, which has to replace the pointer here. A null entry leaves characters as they
        // are.
        elements_[size_t(i)] = replacement;
    }
    clearLayout();
}

QString ECompList::stringForm() const
{
    QString s;
    // Structures are left out without a trace: a, a fraction and b give "ab".
    for (ETextComp* c : elements_)
        if (c->isCharacter())
            s.append(c->getCharacter());
    return s;
}

bool ECompList::containsSeparator() const
{
    // Only the list's own characters count; a plus sign inside a nested fraction is not found.
    return std::any_of(elements_.begin(), elements_.end(), [](ETextComp* c) {
        const ushort u = c->getCharacter().unicode();
        return c->isCharacter() && (u == ' ' || u == '+' || u == '-' || u == '/');
    });
}

bool ECompList::containsEqualSign() const
{
    return std::any_of(elements_.begin(), elements_.end(),
                       [](ETextComp* c) { return c->isCharacter() && c->getCharacter() == QChar('='); });
}

bool ECompList::matches(const ECompList* other) const
{
    if (!other || other->getCount() != getCount())
        return false;
    // Components are compared pairwise in order, and two empty lists match.
    for (int i = 0; i < getCount(); ++i)
        if (!elements_[size_t(i)]->matches(other->elements_[size_t(i)]))
            return false;
    return true;
}

TCursor ECompList::classifyCursor(TView* view, const QPoint& p, bool shift)
{
    const QRect core = getCoreLocation();
    if (p.x() >= core.left() && p.x() <= core.right())
        for (ETextLayout* unit : layouts_)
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
    // The layout is kept when nothing was removed.
    if (c)
        clearLayout();
    return c;
}

void ECompList::readFromLegacy(TLegacyInStream* in)
{
    clearLayout();
    const int n = in->readGroupLength();
    for (int i = 0; i < n; ++i) {
        if (ECharacterBlock::readLegacyRun(in, elements_, size_t(n - i - 1)))
            continue;
        EElement* e = in->readComponent();
        if (e->variety() == gTagCBlk) {
            auto* block = static_cast<ECharacterBlock*>(e);
            // Unlike the stream's reused block in readFrom, this block is deleted here once
            // unpacked. The characters outlive it because their style entry owns them.
            block->appendCharactersTo(elements_);
            delete block;
            continue;
        }
        auto* comp = dynamic_cast<ETextComp*>(e);
        if (!comp) {
            e->free();
            comp = new MissingMarker;
            in->noteUnreadPart();
        }
        appendElement(comp);
    }
    changed_ = true;
}
