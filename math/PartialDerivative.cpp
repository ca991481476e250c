// Partial-derivative layout: the deltas stand on one baseline, half a spacing
// apart, centred under the bar. The total order follows the deltas' powers.
#include "math/PartialDerivative.h"

#include "document/TLegacyInStream.h"
#include "math/MScriptForms.h"
#include "mathmodel/ScriptList.h"
#include "mathmodel/ScriptPartialDerivativeObject.h"

#include "document/EEditorSelection.h"
#include "document/ETextContainer.h"
#include "document/SelectionTracker.h"
#include "math/EDerivativeInsertion.h"

#include <boost/make_shared.hpp>

#include "document/ECompList.h"
#include "document/EGraphics.h"
#include "document/ETeXWriter.h"
#include "document/TextStream.h"
#include "framework/TIOException.h"
#include "framework/TInStream.h"
#include "framework/TOutStream.h"
#include "framework/TResolver.h"
#include "math/Delta.h"
#include "math/MSlot.h"

#include <algorithm>

// Runs a partial derivative as a row of owned deltas under a shared numerator; storage,
// navigation, layout, selection and the script form all work on deltas_, kept in left-to-right
// order. Layout first rebuilds the total order from the deltas' powers, then measures the row.
// setBasepoint, draw and the hit tests behind the mouse methods reuse those measures, so they rely
// on a finished layout. Caret positions between deltas run from 0 to the number of deltas, and a
// range leaves out its end.
PartialDerivative::PartialDerivative() = default;

PartialDerivative::PartialDerivative(PartialDelta* delta) : PartialDerivative(nullptr, delta) {}

// A null delta is replaced by a fresh one, so an object built this way starts with one delta at
// least.
PartialDerivative::PartialDerivative(ECompList* a, PartialDelta* delta) : Derivative(a)
{
    addDerivative(0, delta ? delta : new PartialDelta());
}

PartialDerivative::~PartialDerivative()
{
    for (PartialDelta* d : deltas_)
        delete d;
}

// The argument is cloned last, so if that fails only the copied deltas need freeing. The first
// copy goes through the constructor, which would otherwise add a blank delta of its own; the rest
// are appended in order.
EElement* PartialDerivative::clone(TResolver* resolver)
{
    std::vector<PartialDelta*> copies;
    ECompList* a = nullptr;
    try {
        for (PartialDelta* d : deltas_)
            copies.push_back(d->clone(resolver));
        a = MSlot::clone(argument_, resolver);
    } catch (...) {
        for (PartialDelta* d : copies)
            delete d;
        throw;
    }
    auto* copy = new PartialDerivative(a, copies.empty() ? nullptr : copies[0]);
    for (size_t i = 1; i < copies.size(); ++i)
        copy->addDerivative(int(i), copies[i]);
    return copy;
}

// The total order is not stored, because computeLayout derives it again from the powers.
void PartialDerivative::writeTo(TOutStream* out)
{
    argument_->writeTo(out);
    out->writeShort(short(deltas_.size()));
    for (PartialDelta* d : deltas_)
        d->writeTo(out);
}

void PartialDerivative::readFrom(TInStream* in)
{
    argument_->readFrom(in);
    short count = in->readShort();
    if (count < 1)
        throw TIOException("partial derivative without deltas");
    for (int i = 0; i < count; ++i) {
        auto* d = new PartialDelta();
        // The delta joins the row before it is read, so that the destructor frees it if its data
        // turns out to be bad and the read throws.
        addDerivative(int(deltas_.size()), d);
        d->readFrom(in);
    }
}

void PartialDerivative::readFromLegacy(TLegacyInStream* in)
{
    argument_->readFromLegacy(in);
    // The count is checked against the remaining bytes before anything is allocated: 5 deltas need
    // at least 40 bytes, so with 39 left the read is refused.
    const short count = in->readShort();
    // A delta takes two group counts at least.
    if (count < 1 || qint64(count) * 8 > in->bytesLeft())
        throw TIOException("partial derivative without deltas");
    for (int i = 0; i < count; ++i) {
        auto* d = new PartialDelta();
        addDerivative(int(deltas_.size()), d);
        d->readFromLegacy(in);
    }
}

// Each pair holds a power's text and whether its list is empty; an empty one counts as 1. Powers
// "2", empty and "n" give "3 + n", while "n" and "m" give "n + m". Text with a character that is
// not a digit, such as "2n" or "-1", is written out whole.
QString PartialDerivative::totalOrderOf(std::vector<std::pair<QString, bool>> const& powers)
{
    qint64 sum = 0;
    QString names;
    for (auto const& power : powers) {
        QString const& text = power.first;
        bool empty = power.second;
        bool numeric = empty || (!text.isEmpty() && std::all_of(text.begin(), text.end(), [](QChar c) {
                           return c.isDigit();
                       }));
        bool ok = empty;
        // Digits too large for an int fail the conversion and are then written out like a name
        // instead of being added.
        int value = empty ? 1 : text.toInt(&ok, 10);
        if (numeric && ok) {
            sum += value;
            continue;
        }
        // A list can hold something and still have no text form; it adds nothing, which avoids a
        // stray " + ".
        if (text.isEmpty())
            continue;
        if (!names.isEmpty())
            names += QStringLiteral(" + ");
        names += text;
    }
    if (names.isEmpty())
        return QString::number(sum);
    // A zero sum is dropped when names follow, so "0" and "n" give "n". Without names it is shown
    // as "0".
    if (sum > 0)
        return QString::number(sum) + QStringLiteral(" + ") + names;
    return names;
}

QString PartialDerivative::totalOrderText() const
{
    // A single delta's power is returned as it stands, so an empty one stays empty instead of
    // becoming "1". Two empty powers do give "2".
    if (deltas_.size() == 1)
        return deltas_[0]->getPower()->stringForm();
    std::vector<std::pair<QString, bool>> powers;
    for (PartialDelta* d : deltas_)
        powers.emplace_back(d->getPower()->stringForm(), d->getPower()->isEmpty());
    return totalOrderOf(powers);
}

void PartialDerivative::totalPowers()
{
    // With one delta the numerator gets its order from the power list itself, not from its text as
    // in the case of several deltas.
    if (deltas_.size() == 1) {
        copyTotalPower(deltas_[0]->getPower());
        return;
    }
    setTotalPower(new ECompList(totalOrderText()));
}

void PartialDerivative::writeToText(TextStream* out) const
{
    writeNumeratorText(out);
    for (PartialDelta* d : deltas_)
        d->writeToText(out);
}

void PartialDerivative::exportToTeX(ETeXWriter* out) const
{
    exportNumeratorToTeX(out, "\\frac{\\partial");
    for (PartialDelta* d : deltas_) {
        d->exportToTeX(out);
        out->writeCharacter(' ');
    }
    out->writeCharacter('}');
}

// The index is used unchecked; callers must keep it between 0 and getDerivCount() - 1.
Delta* PartialDerivative::getDelta(int i) const
{
    return deltas_[size_t(i)];
}

QRect PartialDerivative::denominatorLocation() const
{
    // The box starts at x 0 and is built from corner points, so its right() is the row's width and
    // can be used directly for centring.
    int left = basepoint_.x() + (coreWidth_ - denominatorBox_.right()) / 2;
    int top = basepoint_.y() + midline_ + halfSpacing_;
    return QRect(QPoint(left, top), QPoint(left + denominatorBox_.right(),
                                           top + denominatorBox_.bottom() - denominatorBox_.top()));
}

QRect PartialDerivative::getDeltaLocation(int i) const
{
    if (i >= 0 && i < int(deltas_.size()))
        return deltas_[size_t(i)]->getExtendedLocation();
    // An index outside the row gives a narrow strip just after the denominator. reactToMouse
    // depends on this when its search runs past the last delta and asks for the index equal to the
    // count.
    QRect d = denominatorLocation();
    return QRect(QPoint(d.right(), d.top()), QPoint(d.right() + halfSpacing_ / 2, d.bottom()));
}

// The deltas' lists come first, two for each, and the argument last. With two deltas, 0 to 3 are
// theirs, 3 being list 1 of the second delta, and 4 is the argument.
ECompList* PartialDerivative::getComponentList(int i) const
{
    int n = int(deltas_.size());
    if (i < 0 || i > 2 * n)
        return nullptr;
    if (i == 2 * n)
        return argument_;
    return deltas_[size_t(i / 2)]->getComponentList(i % 2);
}

ECompList* PartialDerivative::after(ECompList* list)
{
    // Null counts as -1, so the walk starts at list 0. A list from elsewhere ends it at once, and
    // after the argument the index is out of range, which gives null.
    int i = list ? getIndexOfList(list) : -1;
    if (list && i < 0)
        return nullptr;
    return getComponentList(i + 1);
}

ECompList* PartialDerivative::before(ECompList* list)
{
    // Backwards: argument, then the deltas from the first, power before variable.
    int n = int(deltas_.size());
    // With two deltas the walk is argument, first power, first variable, second power, second
    // variable, then null. That is not after() reversed, so it cannot be replaced by stepping the
    // index down.
    if (!list)
        return argument_;
    if (list == argument_)
        return n > 0 ? deltas_[0]->getPower() : nullptr;
    for (int k = 0; k < n; ++k) {
        if (list == deltas_[size_t(k)]->getPower())
            return deltas_[size_t(k)]->getVariable();
        if (list == deltas_[size_t(k)]->getVariable())
            return k + 1 < n ? deltas_[size_t(k + 1)]->getPower() : nullptr;
    }
    return nullptr;
}

// Upwards the path is variable, power, argument. Coming down from the argument, below() enters the
// first delta's power, whichever delta the caret came from.
ECompList* PartialDerivative::above(ECompList* list)
{
    for (PartialDelta* d : deltas_) {
        if (list == d->getVariable())
            return d->getPower();
        if (list == d->getPower())
            return argument_;
    }
    return nullptr;
}

ECompList* PartialDerivative::below(ECompList* list)
{
    if (list == argument_)
        return deltas_.empty() ? nullptr : deltas_[0]->getPower();
    for (PartialDelta* d : deltas_)
        if (list == d->getPower())
            return d->getVariable();
    return nullptr;
}

void PartialDerivative::setDownSize(short n)
{
    level_ = n;
    argument_->setDownSize(n);
    // The order in the numerator is set two levels further down than the argument, as a raised
    // script.
    totalPower_->setDownSize(short(n + 2));
    for (PartialDelta* d : deltas_)
        d->setDownSize(n);
}

void PartialDerivative::invalidateLayout()
{
    argument_->invalidateLayout();
    totalPower_->invalidateLayout();
    for (PartialDelta* d : deltas_)
        d->invalidateLayout();
    changed_ = true;
}

void PartialDerivative::addDerivative(int index, PartialDelta* delta)
{
    // The index is clamped: with two deltas, 5 appends and -1 inserts in front. The row owns the
    // delta from here on.
    index = std::max(0, std::min(index, int(deltas_.size())));
    deltas_.insert(deltas_.begin() + index, delta);
    delta->setParent(this);
    delta->setDownSize(argument_->getDownSize());
}

std::vector<PartialDelta*> PartialDerivative::removeDeltas(int first, int end)
{
    std::vector<PartialDelta*> removed;
    first = std::max(0, first);
    end = std::min(end, int(deltas_.size()));
    // The test follows the clamping, so an end far beyond the row still counts as the whole row.
    // With three deltas, 1 to 9 takes out the last two, but 0 to 9 is refused. An empty range also
    // returns here, without marking a change.
    if (first >= end || end - first >= int(deltas_.size()))
        return removed;
    removed.assign(deltas_.begin() + first, deltas_.begin() + end);
    deltas_.erase(deltas_.begin() + first, deltas_.begin() + end);
    markChanged(true);
    return removed;
}

void PartialDerivative::computeLayout(EGraphics* g)
{
    if (MSlot::layoutStillValid(this, g, layoutStamp_)) {
        resetToCore();
        return;
    }
    // A derivative read without deltas never gets here (the reader refuses
    // it), but the numerator and denominator both assume one.
    if (deltas_.empty())
        addDerivative(0, new PartialDelta());
    // The total order must be current before the numerator is measured, since it is part of it.
    totalPowers();
    layOutNumerator(g, QChar(0x2202), 3);
    int deltasAscent = 0, deltasDescent = 0, deltasWidth = 0;
    for (size_t i = 0; i < deltas_.size(); ++i) {
        deltas_[i]->computeLayout(g);
        if (i == 0) {
            deltasAscent = deltas_[i]->getAscent();
            deltasDescent = deltas_[i]->getDescent();
            deltasWidth = deltas_[i]->getWidth();
        } else {
            // Ascents are offsets above the baseline and get smaller upwards, so the highest delta
            // has the minimum. The row's box thus holds the tallest ascent and the deepest
            // descent, which may come from different deltas.
            deltasAscent = std::min(deltasAscent, deltas_[i]->getAscent());
            deltasDescent = std::max(deltasDescent, deltas_[i]->getDescent());
            deltasWidth += deltas_[i]->getWidth() + halfSpacing_;
        }
    }
    denominatorBox_ = QRect(QPoint(0, deltasAscent), QPoint(deltasWidth, deltasDescent));
    coreAscent_ = midline_ + numeratorBox_.top() - numeratorBox_.bottom() - halfSpacing_;
    coreDescent_ = midline_ + 2 * halfSpacing_ + deltasDescent - deltasAscent;
    // The wider of the two parts sets the width, with half a spacing on either side. Deltas 10 and
    // 14 wide with a half spacing of 2 make a row of 26; over it a numerator 20 wide leaves the
    // total at 30.
    coreWidth_ = std::max(numeratorBox_.right(), deltasWidth) + 2 * halfSpacing_;
    layoutStamp_.record(g);
    changed_ = false;
    resetToCore();
}

void PartialDerivative::setBasepoint(QPoint const& p)
{
    ELineLayout::setBasepoint(p);
    placeNumerator();
    int x = basepoint_.x() + (coreWidth_ - denominatorBox_.right()) / 2;
    // Taking off the box's top, which is negative for ink above the baseline, turns the row's top
    // into a baseline. With midline -5, half spacing 2 and top -12 the baseline lies 11 below the
    // basepoint, and the tallest delta starts at -1.
    int y = basepoint_.y() + midline_ + 2 * halfSpacing_ - denominatorBox_.top();
    for (PartialDelta* d : deltas_) {
        // Half of the gap goes before each delta and half after it, so with a half spacing of 4
        // two neighbours stand 4 apart.
        x += halfSpacing_ / 2;
        d->setBasepoint(QPoint(x, y));
        x += halfSpacing_ / 2 + d->getWidth();
    }
}

void PartialDerivative::draw(EGraphics* g)
{
    // Character and style must match those given to layOutNumerator, or the drawn numerator would
    // differ from the measured one.
    drawNumerator(g, QChar(0x2202), 3);
    for (PartialDelta* d : deltas_)
        d->draw(g);
}

// ---- mouse and delta-level drags ----

TTracker* PartialDerivative::reactToMouse(TView* view, QPoint const& p, bool shift, bool command)
{
    boost::shared_ptr<EEditorSelection> caret;
    const int count = int(deltas_.size());
    if (count > 0 && denominatorLocation().contains(p)) {
        int k = 0;
        // Stops at the first delta whose right edge the point has not passed, or at count when it
        // is beyond them all.
        while (k < count && p.x() > getDeltaLocation(k).right())
            ++k;
        const QRect loc = getDeltaLocation(k);
        // Left of the delta found means in the gap before it, so the caret goes to position k.
        if (p.x() < loc.left()) {
            caret = boost::make_shared<EDerivativeInsertion>(this, k);
        } else if (k < count) {
            // The delta may handle the press itself. If it declines, the caret goes to whichever
            // side of the delta is nearer.
            if (TTracker* inside = deltas_[size_t(k)]->reactToMouse(view, p, shift, command))
                return inside;
            caret = boost::make_shared<EDerivativeInsertion>(
                this, p.x() < (loc.left() + loc.right()) / 2 ? k : k + 1);
        } else {
            caret = boost::make_shared<EDerivativeInsertion>(this, count);
        }
    } else if (argument_->containsPoint(p)) {
        return argument_->reactToMouse(view, p, shift, command);
    } else {
        // Without a container there is no text to put a caret in. Otherwise start_ and start_ + 1
        // are the positions before and after the derivative.
        if (!container_)
            return nullptr;
        caret =
            container_->positionToInsertion(p.x() > basepoint_.x() + coreWidth_ / 2 ? start_ + 1 : start_);
    }
    return caret ? new SelectionTracker(view, p, caret, false) : nullptr;
}

boost::shared_ptr<EEditorSelection> PartialDerivative::expandToRange(ECompList* list, QPoint const& p)
{
    const int count = int(deltas_.size());
    if (!getExtendedLocation().contains(p) || list == argument_ || count == 0
        || !denominatorLocation().contains(p))
        return EStructComp::expandToRange(list, p);
    // t is the delta the drag began in, and stays 0 if no delta holds the list.
    int t = 0;
    for (int i = 0; i < count; ++i)
        if (deltas_[size_t(i)]->getVariable() == list || deltas_[size_t(i)]->getPower() == list)
            t = i;
    int o = -1;
    for (int i = 0; i < count; ++i)
        if (deltas_[size_t(i)]->containsPoint(p))
            o = i;
    // Over a gap or margin no delta holds the point, so the half of the denominator decides
    // between the first and the last delta.
    if (o < 0) {
        const QRect d = denominatorLocation();
        o = p.x() < (d.left() + d.right()) / 2 ? 0 : count - 1;
    }
    // The order of the two ends does not matter: a drag from delta 2 back to delta 0 gives the
    // range 0 to 3, which covers all three.
    return boost::make_shared<EDerivativeRange>(this, std::min(t, o), std::max(t, o) + 1);
}

boost::shared_ptr<EEditorSelection> PartialDerivative::expandToDerivativeRange(int anchor, QPoint const& p)
{
    const int count = int(deltas_.size());
    if (!getExtendedLocation().contains(p) || !denominatorLocation().contains(p))
        return EStructComp::expandToRange(nullptr, p);
    // k serves as a caret position, the one before the delta found. Dragging right from anchor 0,
    // delta 0 is selected once the pointer is past its right edge; dragging left from anchor 2
    // onto delta 0 takes both deltas at once.
    int k = 0;
    while (k < count && p.x() > getDeltaLocation(k).right())
        ++k;
    if (k < anchor)
        return boost::make_shared<EDerivativeRange>(this, k, anchor);
    if (k > anchor)
        return boost::make_shared<EDerivativeRange>(this, anchor, k);
    // Back at the anchor nothing is covered, so the selection shrinks to the caret again.
    return boost::make_shared<EDerivativeInsertion>(this, anchor);
}

// One variable and power pair per delta; the argument, when there is one,
// comes first. Either form is an operand of its own.
ScriptObject* PartialDerivative::getScriptForm(ScriptPosition* position)
{
    std::vector<ScriptNode*> pairs;
    for (PartialDelta* d : deltas_) {
        ScriptNode* variableTree = MScriptForms::parse(d->getVariable());
        // An empty power means 1, as it does in totalOrderOf, so it gets a unit node instead of a
        // parse of an empty list.
        ScriptNode* powerTree = d->getPower()->getCount() > 0 ? MScriptForms::parse(d->getPower())
                                                              : MScriptForms::unitPower(d->getPower());
        // Variable first, then power: the script object receives its pairs in this order.
        pairs.push_back(new ScriptList(std::vector<ScriptNode*>{variableTree, powerTree}));
    }
    if (argument_->getCount() == 0)
        return new ScriptPartialDerivativeObject(position, pairs);
    return new ScriptPartialDerivativeObject(position, MScriptForms::parse(argument_), pairs);
}
