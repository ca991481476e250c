// Radical layout: the notch line lies at the radicand's middle height and is at
// least s wide; the bar runs 2s above the radicand.
#include "math/SquareRoot.h"
#include "document/ECompList.h"
#include "document/TLegacyInStream.h"
#include "math/MScriptForms.h"
#include "mathmodel/ScriptRootObject.h"
#include "mathmodel/ScriptSqrtObject.h"

#include "document/EGraphics.h"
#include "document/ETeXWriter.h"
#include "document/ETextContainer.h"
#include "document/TextStream.h"
#include "document/WordLayout.h"
#include "math/MSlot.h"

#include <algorithm>

SquareRoot::SquareRoot() : SquareRoot(nullptr, nullptr) {}

SquareRoot::SquareRoot(ECompList* r, ECompList* i)
    : radicand_(MSlot::adopt(r, this, kGrayFrameBox)), index_(MSlot::adopt(i, this, kInvisibleBox))
{}

SquareRoot::~SquareRoot()
{
    delete radicand_;
    delete index_;
}

EElement* SquareRoot::clone(TResolver* resolver)
{
    ECompList* r = MSlot::clone(radicand_, resolver);
    ECompList* i = nullptr;
    try {
        i = MSlot::clone(index_, resolver);
    } catch (...) {
        delete r;
        throw;
    }
    return new SquareRoot(r, i);
}

void SquareRoot::writeTo(TOutStream* out)
{
    index_->writeTo(out);
    radicand_->writeTo(out);
}

void SquareRoot::readFrom(TInStream* in)
{
    index_->readFrom(in);
    radicand_->readFrom(in);
}

void SquareRoot::writeToText(TextStream* out) const
{
    if (index_->isEmpty()) {
        out->writeString("sqrt(");
        radicand_->writeToText(out);
        out->writeCharacter(')');
        return;
    }
    // The reciprocal index is grouped: "(x+1)^1/3" would read as ((x+1)^1)/3.
    out->writeCharacter('(');
    radicand_->writeToText(out);
    out->writeString(")^(1/");
    MSlot::writeParenthesized(index_, out);
    out->writeCharacter(')');
}

void SquareRoot::exportToTeX(ETeXWriter* out) const
{
    out->writeString("\\sqrt");
    if (!index_->isEmpty()) {
        // The index is an optional argument, which ends at the first "]"
        // outside braces: one a construct writes (a radical's own index, a
        // matrix's bracket) or a typed bracket would end it early. Such an
        // index is braced; plain characters stay as typed ("\sqrt[3]{x}").
        const auto& elements = index_->getElements();
        const bool brace = std::any_of(elements.begin(), elements.end(), [](ETextComp* c) {
            return !c->isCharacter() || c->getCharacter() == QChar(']');
        });
        out->writeCharacter('[');
        MSlot::exportToTeX(index_, out, brace);
        out->writeCharacter(']');
    }
    MSlot::exportToTeX(radicand_, out, true);
}

ECompList* SquareRoot::getComponentList(int i) const
{
    return i == 0 ? radicand_ : (i == 1 ? index_ : nullptr);
}

ECompList* SquareRoot::after(ECompList* list)
{
    if (!list)
        return radicand_;
    return list == radicand_ ? index_ : nullptr;
}

ECompList* SquareRoot::before(ECompList* list)
{
    if (!list)
        return index_;
    return list == index_ ? radicand_ : nullptr;
}

ECompList* SquareRoot::above(ECompList* list)
{
    return list == radicand_ ? index_ : nullptr;
}

ECompList* SquareRoot::below(ECompList* list)
{
    return list == index_ ? radicand_ : nullptr;
}

void SquareRoot::setDownSize(short level)
{
    radicand_->setDownSize(level);
    index_->setDownSize(short(level + 2));
}

bool SquareRoot::followsBigOperator() const
{
    auto* line = dynamic_cast<ETextContainer*>(getParent());
    if (!line)
        return false;
    const std::vector<ETextComp*>& components = line->getElements();
    const auto at = std::find(components.begin(), components.end(), static_cast<ETextComp const*>(this));
    return at != components.end() && WordLayout::followsBigOperator(line, int(at - components.begin()));
}

void SquareRoot::computeLayout(EGraphics* g)
{
    // What stands before the radical decides its lead, so it is part of the
    // stamp.
    const bool afterOperator = followsBigOperator();
    if (MSlot::layoutStillValid(this, g, layoutStamp_, afterOperator)) {
        resetToCore();
        return;
    }
    index_->computeLayout(g);
    radicand_->computeLayout(g);
    {
        MSlot::LevelScope level(g, radicand_);
        spacing_ = g->spacing();
        // An index stands at the construct's left edge: a thick space keeps
        // it off the glyph before, which may lean into it (an italic f). A
        // big operator's operand gets its thin space at full size, as a word
        // after it does.
        lead_ = index_->getCount() > 0 ? WordLayout::mathSpace(g, 5) : 0;
        if (afterOperator && g->getSizeLevel() <= 0)
            lead_ = std::max(lead_, WordLayout::mathSpace(g, 3));
    }
    int s = spacing_;
    int iw = std::max(index_->getWidth(), s);
    int H = radicand_->getHeight();
    int k = H / 2 + index_->getHeight();
    coreAscent_ = std::min(radicand_->getDescent() - k, radicand_->getAscent() - 2 * s);
    coreDescent_ = radicand_->getDescent();
    coreWidth_ = lead_ + H / 3 + iw + radicand_->getWidth() + 2 * s;
    layoutStamp_.record(g, afterOperator);
    changed_ = false;
    resetToCore();
}

void SquareRoot::setBasepoint(QPoint const& p)
{
    ELineLayout::setBasepoint(p);
    int x0 = basepoint_.x() + lead_, y0 = basepoint_.y(), s = spacing_;
    int H = radicand_->getHeight();
    int iw = std::max(index_->getWidth(), s);
    index_->setBasepoint(QPoint(x0, y0 + radicand_->getDescent() - H / 2 - index_->getDescent()));
    radicand_->setBasepoint(QPoint(x0 + H / 3 + iw + (3 * s) / 2, y0));
}

void SquareRoot::draw(EGraphics* g)
{
    index_->draw(g);
    radicand_->draw(g);
    int x0 = basepoint_.x() + lead_, y0 = basepoint_.y(), s = spacing_;
    int H = radicand_->getHeight();
    int iw = std::max(index_->getWidth(), s);
    g->movePen(QPoint(x0, y0 + radicand_->getDescent() - H / 2));
    g->drawLine(iw, 0);
    g->drawLine(s / 2 + H / 6, H / 2);
    g->drawLine(H / 6, -(H + 2 * s));
    g->drawLine((3 * s) / 2 + radicand_->getWidth(), 0);
}

ScriptObject* SquareRoot::getScriptForm(ScriptPosition* position)
{
    ScriptNode* radicandTree = MScriptForms::parse(getComponentList(0));
    ECompList* indexList = getComponentList(1);
    if (indexList->getCount() == 0)
        return new ScriptSqrtObject(position, radicandTree);
    return new ScriptRootObject(position, radicandTree, MScriptForms::parse(indexList));
}

void SquareRoot::readFromLegacy(TLegacyInStream* in)
{
    index_->readFromLegacy(in);
    radicand_->readFromLegacy(in);
}
