// Radical layout: the notch line lies at the radicand's middle height and is at
// least s wide; the bar runs 2s above the radicand.
#include "math/SquareRoot.h"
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
    : radicand(MSlot::adopt(r, this, kGrayFrameBox)), index(MSlot::adopt(i, this, kInvisibleBox))
{}

SquareRoot::~SquareRoot()
{
    delete radicand;
    delete index;
}

EElement* SquareRoot::clone(TResolver* resolver)
{
    ECompList* r = MSlot::clone(radicand, resolver);
    ECompList* i = nullptr;
    try {
        i = MSlot::clone(index, resolver);
    } catch (...) {
        delete r;
        throw;
    }
    return new SquareRoot(r, i);
}

void SquareRoot::writeTo(TOutStream* out)
{
    index->writeTo(out);
    radicand->writeTo(out);
}

void SquareRoot::readFrom(TInStream* in)
{
    index->readFrom(in);
    radicand->readFrom(in);
}

void SquareRoot::writeToText(TextStream* out) const
{
    if (index->isEmpty()) {
        out->writeString("sqrt(");
        radicand->writeToText(out);
        out->writeCharacter(')');
        return;
    }
    // The reciprocal index is grouped: "(x+1)^1/3" would read as ((x+1)^1)/3.
    out->writeCharacter('(');
    radicand->writeToText(out);
    out->writeString(")^(1/");
    MSlot::writeParenthesized(index, out);
    out->writeCharacter(')');
}

void SquareRoot::exportToTeX(ETeXWriter* out) const
{
    out->writeString("\\sqrt");
    if (!index->isEmpty()) {
        out->writeCharacter('[');
        MSlot::exportToTeX(index, out, false);
        out->writeCharacter(']');
    }
    MSlot::exportToTeX(radicand, out, true);
}

ECompList* SquareRoot::getComponentList(int i) const
{
    return i == 0 ? radicand : (i == 1 ? index : nullptr);
}

ECompList* SquareRoot::after(ECompList* list)
{
    if (!list)
        return radicand;
    return list == radicand ? index : nullptr;
}

ECompList* SquareRoot::before(ECompList* list)
{
    if (!list)
        return index;
    return list == index ? radicand : nullptr;
}

ECompList* SquareRoot::above(ECompList* list)
{
    return list == radicand ? index : nullptr;
}

ECompList* SquareRoot::below(ECompList* list)
{
    return list == index ? radicand : nullptr;
}

void SquareRoot::setDownSize(short level)
{
    radicand->setDownSize(level);
    index->setDownSize(short(level + 2));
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
    if (MSlot::layoutStillValid(this, g, layoutStamp, afterOperator)) {
        resetToCore();
        return;
    }
    index->computeLayout(g);
    radicand->computeLayout(g);
    {
        MSlot::LevelScope level(g, radicand);
        spacing = g->spacing();
        // An index stands at the construct's left edge: a thick space keeps
        // it off the glyph before, which may lean into it (an italic f). A
        // big operator's operand gets its thin space at full size, as a word
        // after it does.
        lead = index->getCount() > 0 ? WordLayout::mathSpace(g, 5) : 0;
        if (afterOperator && g->getSizeLevel() <= 0)
            lead = std::max(lead, WordLayout::mathSpace(g, 3));
    }
    int s = spacing;
    int iw = std::max(index->getWidth(), s);
    int H = radicand->getHeight();
    int k = H / 2 + index->getHeight();
    coreAscent = std::min(radicand->getDescent() - k, radicand->getAscent() - 2 * s);
    coreDescent = radicand->getDescent();
    coreWidth = lead + H / 3 + iw + radicand->getWidth() + 2 * s;
    layoutStamp.record(g, afterOperator);
    changed = false;
    resetToCore();
}

void SquareRoot::setBasepoint(QPoint const& p)
{
    ELineLayout::setBasepoint(p);
    int x0 = basepoint.x() + lead, y0 = basepoint.y(), s = spacing;
    int H = radicand->getHeight();
    int iw = std::max(index->getWidth(), s);
    index->setBasepoint(QPoint(x0, y0 + radicand->getDescent() - H / 2 - index->getDescent()));
    radicand->setBasepoint(QPoint(x0 + H / 3 + iw + (3 * s) / 2, y0));
}

void SquareRoot::draw(EGraphics* g)
{
    index->draw(g);
    radicand->draw(g);
    int x0 = basepoint.x() + lead, y0 = basepoint.y(), s = spacing;
    int H = radicand->getHeight();
    int iw = std::max(index->getWidth(), s);
    g->movePen(QPoint(x0, y0 + radicand->getDescent() - H / 2));
    g->drawLine(iw, 0);
    g->drawLine(s / 2 + H / 6, H / 2);
    g->drawLine(H / 6, -(H + 2 * s));
    g->drawLine((3 * s) / 2 + radicand->getWidth(), 0);
}

ScriptObject* SquareRoot::getScriptForm(ScriptPosition* position)
{
    ScriptNode* radicandTree = MScriptForms::parse(getComponentList(0));
    ECompList* indexList = getComponentList(1);
    if (indexList->getCount() == 0)
        return new ScriptSqrtObject(position, radicandTree);
    return new ScriptRootObject(position, radicandTree, MScriptForms::parse(indexList));
}
