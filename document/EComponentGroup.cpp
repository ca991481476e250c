// Component groups. The delimiters are measured against the content's
// ascent and descent and centred on it; the right delimiter copies the left
// one's measurement. A group whose content did not change keeps its last
// layout, so re-laying out a long line costs only what changed in it.
#include "document/EComponentGroup.h"

#include "document/ECompList.h"
#include "document/EHTMLWriter.h"
#include "document/ESlotParser.h"
#include "document/ETeXWriter.h"
#include "document/TextStream.h"
#include "mathmodel/ScriptAbsoluteValueObject.h"
#include "mathmodel/ScriptGroupObject.h"
#include "mathmodel/ScriptString.h"
#include "mathmodel/ScriptSymbolObject.h"

#include <algorithm>

EComponentGroup::EComponentGroup() : content(new ECompList)
{
    content->setParent(this);
}

EComponentGroup::EComponentGroup(ECompList* list) : content(list ? list : new ECompList)
{
    content->setParent(this);
}

EComponentGroup::EComponentGroup(ETextComp* component) : content(new ECompList)
{
    content->setParent(this);
    if (component)
        content->appendElement(component);
}

EComponentGroup::~EComponentGroup()
{
    delete content;
}

void EComponentGroup::writeTo(TOutStream* out)
{
    content->writeTo(out);
}

void EComponentGroup::readFrom(TInStream* in)
{
    content->readFrom(in);
    changed = true;
}

void EComponentGroup::writeToText(TextStream* out) const
{
    out->writeQCharacter(getLeftBraceCharacter());
    content->writeToText(out);
    out->writeQCharacter(getRightBraceCharacter());
}

void EComponentGroup::exportToTeX(ETeXWriter* out) const
{
    out->writeString(texLeftBrace());
    content->exportToTeX(out);
    out->writeString(texRightBrace());
}

bool EComponentGroup::hasHTMLForm() const
{
    return content->hasHTMLForm();
}

void EComponentGroup::writeHTML(EHTMLWriter* out) const
{
    out->writeCharacter(getLeftBraceCharacter());
    content->writeHTML(out);
    out->writeCharacter(getRightBraceCharacter());
}

bool EComponentGroup::layoutStillValid(EGraphics* g) const
{
    return !changed && !content->needsLayout() && laidOutPointSize == g->getPointSize()
           && laidOutDpi == g->getDpiY() && laidOutMaxWidth == g->getMaxWidth();
}

void EComponentGroup::computeLayout(EGraphics* g)
{
    if (layoutStillValid(g)) {
        resetToCore();
        return;
    }
    content->computeLayout(g);
    coreWidth = content->getWidth();
    coreAscent = content->getAscent();
    coreDescent = content->getDescent();
    left = EBigCharData();
    left.ascent = content->getAscent();
    left.descent = content->getDescent();
    left.character = getLeftBraceCharacter();
    g->measureBracketChar(left);
    right = left;
    right.character = getRightBraceCharacter();
    coreWidth += 2 * left.width;
    coreAscent = std::min(coreAscent, left.ascent);
    coreDescent = std::max(coreDescent, left.descent);
    laidOutPointSize = g->getPointSize();
    laidOutDpi = g->getDpiY();
    laidOutMaxWidth = g->getMaxWidth();
    changed = false;
    resetToCore();
}

void EComponentGroup::setBasepoint(const QPoint& p)
{
    ELineLayout::setBasepoint(p);
    content->setBasepoint(QPoint(basepoint.x() + left.width, basepoint.y()));
}

void EComponentGroup::draw(EGraphics* g)
{
    g->movePen(basepoint);
    g->drawBracketChar(left);
    content->draw(g);
    g->movePen(QPoint(basepoint.x() + left.width + content->getWidth(), basepoint.y()));
    g->drawBracketChar(right);
}

EElement* ParenthesisGroup::clone(TResolver* r)
{
    return new ParenthesisGroup(static_cast<ECompList*>(content->clone(r)));
}

EElement* BraceGroup::clone(TResolver* r)
{
    return new BraceGroup(static_cast<ECompList*>(content->clone(r)));
}

AbsoluteValueGroup::AbsoluteValueGroup(ECompList* list) : EComponentGroup(list)
{
    hideBracesOfLoneMatrix();
}

AbsoluteValueGroup::AbsoluteValueGroup(ETextComp* component) : EComponentGroup(component)
{
    hideBracesOfLoneMatrix();
}

EElement* AbsoluteValueGroup::clone(TResolver* r)
{
    return new AbsoluteValueGroup(static_cast<ECompList*>(content->clone(r)));
}

void AbsoluteValueGroup::hideBracesOfLoneMatrix()
{
    if (content->getCount() != 1)
        return;
    ETextComp* only = content->getComponent(0);
    if (only->variety() == gTagMatr)
        if (EStructComp* matrix = dynamic_cast<EStructComp*>(only))
            matrix->setShowBraces(false);
}

// The bars are straight lines over the measured span, one at the middle of
// each delimiter's width.
void AbsoluteValueGroup::draw(EGraphics* g)
{
    const int w = left.width;
    const int top = basepoint.y() + left.ascent;
    const int height = left.descent - left.ascent;
    g->movePen(QPoint(basepoint.x() + w / 2, top));
    g->drawLine(0, height);
    content->draw(g);
    g->movePen(QPoint(basepoint.x() + w * 3 / 2 + content->getWidth(), top));
    g->drawLine(0, height);
}

ScriptObject* EComponentGroup::getScriptForm(ScriptPosition* position)
{
    ScriptNode* inner = ESlotParser::parse(content);
    if (!inner)
        return new ScriptSymbolObject(position, new ScriptString("unknown"));
    if (variety() == gTagAbsV)
        return new ScriptAbsoluteValueObject(position, inner);
    return new ScriptGroupObject(position, inner);
}
