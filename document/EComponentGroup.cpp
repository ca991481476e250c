// Component groups. The delimiters are measured against the content's
// ascent and descent and centred on it; the right delimiter copies the left
// one's measurement. A group whose content did not change keeps its last
// layout, so re-laying out a long line costs only what changed in it.
#include "document/EComponentGroup.h"
#include "document/TLegacyInStream.h"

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

// Puts one component list between two delimiters and stores, exports, lays out, draws and parses
// the group through that list. Subclasses supply the delimiter characters and TeX strings. The
// group is the list's parent and deletes it when destroyed. computeLayout measures the content and
// then the delimiters; setBasepoint and draw use the resulting widths, so layout has to come
// first.
EComponentGroup::EComponentGroup() : content_(new ECompList)
{
    content_->setParent(this);
}

// A null list is replaced by a new one, so content_ is never null after construction. A list
// passed in belongs to the group from here on, because the destructor deletes it.
EComponentGroup::EComponentGroup(ECompList* list) : content_(list ? list : new ECompList)
{
    content_->setParent(this);
}

EComponentGroup::EComponentGroup(ETextComp* component) : content_(new ECompList)
{
    content_->setParent(this);
    // A null component leaves the group with an empty list.
    if (component)
        content_->appendElement(component);
}

EComponentGroup::~EComponentGroup()
{
    delete content_;
}

void EComponentGroup::writeTo(TOutStream* out)
{
    content_->writeTo(out);
}

void EComponentGroup::readFrom(TInStream* in)
{
    content_->readFrom(in);
    // The content read may differ from what was last measured, so the next computeLayout must not
    // reuse the old numbers.
    changed_ = true;
}

void EComponentGroup::writeToText(TextStream* out) const
{
    out->writeQCharacter(getLeftBraceCharacter());
    content_->writeToText(out);
    out->writeQCharacter(getRightBraceCharacter());
}

void EComponentGroup::exportToTeX(ETeXWriter* out) const
{
    out->writeString(texLeftBrace());
    content_->exportToTeX(out);
    out->writeString(texRightBrace());
}

bool EComponentGroup::hasHTMLForm() const
{
    // The delimiters are written as plain characters, so the content alone decides.
    return content_->hasHTMLForm();
}

void EComponentGroup::writeHTML(EHTMLWriter* out) const
{
    out->writeCharacter(getLeftBraceCharacter());
    content_->writeHTML(out);
    out->writeCharacter(getRightBraceCharacter());
}

bool EComponentGroup::layoutStillValid(EGraphics* g) const
{
    // The two flags cover edits to the group and its content; the three comparisons cover a change
    // of point size, resolution or available width.
    return !changed_ && !content_->needsLayout() && laidOutPointSize_ == g->getPointSize()
           && laidOutDpi_ == g->getDpiY() && laidOutMaxWidth_ == g->getMaxWidth();
}

void EComponentGroup::computeLayout(EGraphics* g)
{
    // A reused layout still passes through resetToCore, just as a fresh one does at its end.
    if (layoutStillValid(g)) {
        resetToCore();
        return;
    }
    content_->computeLayout(g);
    coreWidth_ = content_->getWidth();
    coreAscent_ = content_->getAscent();
    coreDescent_ = content_->getDescent();
    // Starts from a blank record so that nothing of the previous measurement remains. The
    // content's extents go in, and the width and final extents are read back after
    // measureBracketChar.
    left_ = EBigCharData();
    left_.ascent = content_->getAscent();
    left_.descent = content_->getDescent();
    left_.character = getLeftBraceCharacter();
    g->measureBracketChar(left_);
    right_ = left_;
    right_.character = getRightBraceCharacter();
    // One width counts twice because right_ is a copy of left_. Content 40 wide with delimiters 6
    // wide gives 52.
    coreWidth_ += 2 * left_.width;
    // Ascents are negative above the baseline, so the minimum is the taller one: -12 and -15 give
    // -15. Descents grow downwards and take the maximum.
    coreAscent_ = std::min(coreAscent_, left_.ascent);
    coreDescent_ = std::max(coreDescent_, left_.descent);
    // These values are what layoutStillValid compares at the next call.
    laidOutPointSize_ = g->getPointSize();
    laidOutDpi_ = g->getDpiY();
    laidOutMaxWidth_ = g->getMaxWidth();
    changed_ = false;
    resetToCore();
}

void EComponentGroup::setBasepoint(const QPoint& p)
{
    ELineLayout::setBasepoint(p);
    // The content shares the group's baseline and starts after the left delimiter: x 100 with
    // width 6 puts it at 106.
    content_->setBasepoint(QPoint(basepoint_.x() + left_.width, basepoint_.y()));
}

void EComponentGroup::draw(EGraphics* g)
{
    g->movePen(basepoint_);
    g->drawBracketChar(left_);
    content_->draw(g);
    g->movePen(QPoint(basepoint_.x() + left_.width + content_->getWidth(), basepoint_.y()));
    g->drawBracketChar(right_);
}

EElement* ParenthesisGroup::clone(TResolver* r)
{
    // The new group takes over the copied list, so the two groups share no content.
    return new ParenthesisGroup(static_cast<ECompList*>(content_->clone(r)));
}

EElement* BraceGroup::clone(TResolver* r)
{
    return new BraceGroup(static_cast<ECompList*>(content_->clone(r)));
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
    return new AbsoluteValueGroup(static_cast<ECompList*>(content_->clone(r)));
}

void AbsoluteValueGroup::hideBracesOfLoneMatrix()
{
    // A matrix with neighbours keeps its own braces, since the bars then enclose more than the
    // matrix.
    if (content_->getCount() != 1)
        return;
    ETextComp* only = content_->getComponent(0);
    if (only->variety() == gTagMatr)
        if (EStructComp* matrix = dynamic_cast<EStructComp*>(only))
            matrix->setShowBraces(false);
}

// The bars are straight lines over the measured span, one at the middle of
// each delimiter's width.
void AbsoluteValueGroup::draw(EGraphics* g)
{
    const int w = left_.width;
    const int top = basepoint_.y() + left_.ascent;
    const int height = left_.descent - left_.ascent;
    g->movePen(QPoint(basepoint_.x() + w / 2, top));
    g->drawLine(0, height);
    content_->draw(g);
    // Half a width past the content's end. With w = 6 the left bar stands at x + 3 and the right
    // one at x + 9 plus the content's width.
    g->movePen(QPoint(basepoint_.x() + w * 3 / 2 + content_->getWidth(), top));
    g->drawLine(0, height);
}

ScriptObject* EComponentGroup::getScriptForm(ScriptPosition* position)
{
    ScriptNode* inner = ESlotParser::parse(content_);
    // Without a parsed tree the symbol "unknown" is returned bare, with no group or absolute-value
    // node around it.
    if (!inner)
        return new ScriptSymbolObject(position, new ScriptString("unknown"));
    if (variety() == gTagAbsV)
        return new ScriptAbsoluteValueObject(position, inner);
    return new ScriptGroupObject(position, inner);
}

void EComponentGroup::readFromLegacy(TLegacyInStream* in)
{
    content_->readFromLegacy(in);
    changed_ = true;
}
