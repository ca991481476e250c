// Integral layout. The limit column is as wide as the wider limit, the lower
// limit starting further left under the slant of the sign (the overhang);
// limits that would collide are pushed apart.
#include "math/Integral.h"
#include "document/ECompList.h"
#include "document/TLegacyInStream.h"
#include "math/MScriptForms.h"
#include "mathmodel/ScriptIntegralObject.h"

#include "document/ETeXWriter.h"
#include "document/TextStream.h"
#include "math/MSlot.h"

#include <algorithm>

// Builds, stores and draws an integral from four lists it owns: integrand, variable and two
// limits. computeLayout measures the lists, the sign and the letter d, then records baselines and
// horizontal offsets relative to the basepoint; setBasepoint turns these into positions for the
// lists, and draw adds the sign and the d. Both therefore depend on an earlier layout pass. The
// limits are never null but may be empty, and the outputs test for that to tell which parts to
// write.
Integral::Integral() : Integral(nullptr, nullptr, nullptr, nullptr) {}

Integral::Integral(ECompList* i, ECompList* v) : Integral(i, v, nullptr, nullptr) {}

// The upper limit comes before the lower one here, as in the streams, whereas getComponentList and
// the caret order put the lower one first. Swapping them compiles without complaint, since all
// four have the same type.
Integral::Integral(ECompList* i, ECompList* v, ECompList* u, ECompList* l)
    : integrand_(MSlot::adopt(i, this, kGrayFrameBox)), variable_(MSlot::adopt(v, this, kGrayFrameBox)),
      lower_(MSlot::adopt(l, this, kInvisibleBox)), upper_(MSlot::adopt(u, this, kInvisibleBox))
{
    sign_.character = QChar(0x222B);
}

Integral::~Integral()
{
    delete integrand_;
    delete variable_;
    delete lower_;
    delete upper_;
}

EElement* Integral::clone(TResolver* resolver)
{
    std::vector<ECompList*> copies;
    try {
        // The copies are collected in the order of the constructor's parameters, and those already
        // made are freed if a later one throws.
        for (ECompList* list : {integrand_, variable_, upper_, lower_})
            copies.push_back(MSlot::clone(list, resolver));
    } catch (...) {
        for (ECompList* list : copies)
            delete list;
        throw;
    }
    return new Integral(copies[0], copies[1], copies[2], copies[3]);
}

void Integral::writeTo(TOutStream* out)
{
    // readFrom must take the lists in this same order, upper limit before lower; nothing in the
    // stream written here marks which is which.
    integrand_->writeTo(out);
    variable_->writeTo(out);
    upper_->writeTo(out);
    lower_->writeTo(out);
}

void Integral::readFrom(TInStream* in)
{
    integrand_->readFrom(in);
    variable_->readFrom(in);
    upper_->readFrom(in);
    lower_->readFrom(in);
}

void Integral::writeToText(TextStream* out) const
{
    // The limits belong in the text: the plain flavour of the clipboard must
    // not turn a definite integral into an indefinite one.
    out->writeCharacter('I');
    // One filled limit is enough to write both groups. Limits 0 and 1 with integrand x and
    // variable x give "I_(0)^(1) x dx".
    if (!lower_->isEmpty() || !upper_->isEmpty()) {
        out->writeString("_(");
        lower_->writeToText(out);
        out->writeString(")^(");
        upper_->writeToText(out);
        out->writeCharacter(')');
    }
    out->writeCharacter(' ');
    integrand_->writeToText(out);
    out->writeString(" d");
    variable_->writeToText(out);
}

void Integral::exportToTeX(ETeXWriter* out) const
{
    out->writeString("\\int");
    // Each limit is tested by itself here, so an integral with just one of them gets no empty
    // script.
    if (!lower_->isEmpty()) {
        out->writeCharacter('_');
        MSlot::exportToTeX(lower_, out, true);
    }
    if (!upper_->isEmpty()) {
        out->writeCharacter('^');
        MSlot::exportToTeX(upper_, out, true);
    }
    out->writeCharacter(' ');
    MSlot::exportToTeX(integrand_, out, false);
    out->writeString(" d ");
    MSlot::exportToTeX(variable_, out, false);
}

ECompList* Integral::getComponentList(int i) const
{
    switch (i) {
    case 0: return integrand_;
    case 1: return variable_;
    case 2: return lower_;
    case 3: return upper_;
    default: return nullptr;
    }
}

ECompList* Integral::after(ECompList* list)
{
    // Null enters the chain at the integrand, and before() enters at the upper limit. The two
    // methods must stay mirror images, or stepping forward and back would not return to the same
    // slot.
    if (!list)
        return integrand_;
    if (list == integrand_)
        return variable_;
    if (list == variable_)
        return lower_;
    if (list == lower_)
        return upper_;
    return nullptr;
}

ECompList* Integral::before(ECompList* list)
{
    if (!list)
        return upper_;
    if (list == upper_)
        return lower_;
    if (list == lower_)
        return variable_;
    if (list == variable_)
        return integrand_;
    return nullptr;
}

ECompList* Integral::above(ECompList* list)
{
    // Vertically the integrand counts as the middle row between the limits. The variable has no
    // neighbour above or below.
    if (list == lower_)
        return integrand_;
    if (list == integrand_)
        return upper_;
    return nullptr;
}

ECompList* Integral::below(ECompList* list)
{
    if (list == upper_)
        return integrand_;
    if (list == integrand_)
        return lower_;
    return nullptr;
}

void Integral::setDownSize(short level)
{
    integrand_->setDownSize(level);
    variable_->setDownSize(level);
    // Limits are two levels below the integral in vertical format and three otherwise: at level 0
    // they get 2 or 3.
    short limits = short(level + (MSlot::allowsVerticalFormat(this) ? 2 : 3));
    lower_->setDownSize(limits);
    upper_->setDownSize(limits);
}

void Integral::computeLayout(EGraphics* g)
{
    if (MSlot::layoutStillValid(this, g, layoutStamp_)) {
        resetToCore();
        return;
    }
    integrand_->computeLayout(g);
    variable_->computeLayout(g);
    upper_->computeLayout(g);
    lower_->computeLayout(g);
    int s, dW, space;
    {
        // The scope closes before the limits are placed; the values needed later are kept in s,
        // dW, space and sign_. Style 0 applies to the d and style 3 to the sign and the space, so
        // the order of the setStyle calls matters.
        MSlot::LevelScope level(g, integrand_);
        s = g->spacing();
        g->setStyle(0);
        dW = g->textFrame(QStringLiteral("d")).right();
        sign_.character = QChar(0x222B);
        g->setStyle(3);
        g->measureBigChar(sign_);
        space = g->measureString(QStringLiteral(" "), 1);
    }
    int T = sign_.ascent, B = sign_.descent, Wb = sign_.width;
    if (MSlot::allowsVerticalFormat(this)) {
        // Half of each limit extends past the end of the sign. With T = -30 and an upper ascent of
        // -8 the baseline is -26 and the limit's top -34. In the other branch the baseline is -22,
        // so the top lies level with the sign's at -30.
        upperBaseline_ = T - upper_->getAscent() / 2;
        lowerBaseline_ = B - lower_->getAscent() / 2;
    } else {
        upperBaseline_ = T - upper_->getAscent();
        lowerBaseline_ = B;
    }
    int gap = (3 * space) / 4;
    // A positive o is the overlap between the bottom of the upper limit and the top of the lower
    // one. For o = 4 and s = 4 the upper limit moves up by 4 and the lower one down by 2, which
    // leaves s / 2 = 2 pixels between them.
    int o = upperBaseline_ + upper_->getDescent() - (lowerBaseline_ + lower_->getAscent());
    if (o > 0) {
        upperBaseline_ -= o / 2 + s / 2;
        lowerBaseline_ += o / 2;
    }
    overhang_ = Wb / 2 + 1;
    int L = upper_->getWidth() + overhang_ > lower_->getWidth() - overhang_
                ? upper_->getWidth() + overhang_ / 2
                : lower_->getWidth() - overhang_;
    integrandOffset_ = s / 2 + L + Wb;
    // The offsets build on one another from left to right. An integrand at 30 that is 20 wide,
    // with a gap of 3 and dW = 6, puts the d at 53 and the variable at 62.
    dOffset_ = integrandOffset_ + gap + integrand_->getWidth();
    variableOffset_ = dW + gap + dOffset_;
    // The sign's own extent is not listed because the limits cover it: with an ascent of zero or
    // less, the top of the upper limit never lies below T.
    coreAscent_ =
        std::min({integrand_->getAscent(), variable_->getAscent(), upperBaseline_ + upper_->getAscent()});
    coreDescent_ =
        std::max({integrand_->getDescent(), variable_->getDescent(), lowerBaseline_ + lower_->getDescent()});
    coreWidth_ = variableOffset_ + variable_->getWidth();
    layoutStamp_.record(g);
    changed_ = false;
    resetToCore();
}

void Integral::setBasepoint(QPoint const& p)
{
    ELineLayout::setBasepoint(p);
    int x0 = basepoint_.x(), y0 = basepoint_.y(), Wb = sign_.width;
    upper_->setBasepoint(QPoint(x0 + Wb + 2, y0 + upperBaseline_));
    // The lower limit starts overhang_ further left than the upper one; a sign 10 wide gives 10 /
    // 2 + 1 = 6 pixels.
    lower_->setBasepoint(QPoint(x0 + Wb + 2 - overhang_, y0 + lowerBaseline_));
    integrand_->setBasepoint(QPoint(x0 + integrandOffset_, y0));
    variable_->setBasepoint(QPoint(x0 + variableOffset_, y0));
}

void Integral::draw(EGraphics* g)
{
    int x0 = basepoint_.x(), y0 = basepoint_.y();
    {
        MSlot::LevelScope level(g, integrand_);
        g->movePen(basepoint_);
        g->setStyle(3);
        g->drawBigChar(sign_);
    }
    upper_->draw(g);
    lower_->draw(g);
    integrand_->draw(g);
    {
        // The d needs the level and style it was measured with, since the variable's offset was
        // computed from that width.
        MSlot::LevelScope level(g, integrand_);
        g->movePen(QPoint(x0 + dOffset_, y0));
        g->setStyle(0);
        g->drawText(QStringLiteral("d"));
    }
    variable_->draw(g);
}

// An upper limit makes the integral definite, whatever the lower one holds.
ScriptObject* Integral::getScriptForm(ScriptPosition* position)
{
    ScriptNode* integrandTree = MScriptForms::parse(integrand_);
    ScriptNode* variableTree = MScriptForms::parse(variable_);
    if (upper_->getCount() == 0)
        return new ScriptIntegralObject(position, integrandTree, variableTree);
    ScriptNode* upperTree = MScriptForms::parse(upper_);
    // The lower list is parsed even when it is empty, and it goes before the upper one in this
    // constructor.
    ScriptNode* lowerTree = MScriptForms::parse(lower_);
    return new ScriptIntegralObject(position, integrandTree, variableTree, lowerTree, upperTree);
}

void Integral::readFromLegacy(TLegacyInStream* in)
{
    integrand_->readFromLegacy(in);
    variable_->readFromLegacy(in);
    upper_->readFromLegacy(in);
    lower_->readFromLegacy(in);
}
