// Line breaking, vertical spacing, justification and placement shared by the
// paragraph formats, and the per-kind values: sizes, spacings, indents, label
// numbering and texts. Divisions truncate toward zero as in the rest of layout.
#include "document/EParFormat.h"

#include "document/EFormatDictionary.h"
#include "document/EGraphics.h"
#include "document/EHTMLBlockWriter.h"
#include "document/EParagraph.h"
#include "document/ERefSource.h"
#include "document/ESectionCode.h"
#include "document/EStyleDictionary.h"
#include "document/EStyleEntry.h"
#include "document/ETextLayout.h"

#include <algorithm>
#include <limits>

// Turns a paragraph's units into lines and then into positions. computeLayout opens each line with
// a marker, adds units until the next would pass the maximum width, then closes the line by
// setting its height and sharing out the leftover width. setBasepoint later walks the same list
// and gives the entries their basepoints. The marker carries its line's ascent (negative) and
// descent, and the units copy them. Formats keep no state: results go to the list, the paragraph
// and its label, and pushes and indents on the shared EGraphics must be undone.
const EParFormat* gDefaultParagraphFormat = nullptr;

EParFormat::ParKind EParFormat::kindOfCommand(int commandId)
{
    // The table follows menu order, not ParKind's numbers: command 166 gives index 5 and so
    // kSubEnumeration, whose value is 9. Casting the index would pick another kind.
    static const ParKind kinds[kKindCount] = {kTitle,       kSection,        kHeading,  kText,
                                              kEnumeration, kSubEnumeration, kItemized, kSubItemized,
                                              kDisplayed,   kEquation,       kCode};
    const int i = commandId - 161;
    return (i >= 0 && i < kKindCount) ? kinds[i] : kText;
}

int EParFormat::fixed(EGraphics* g, int n)
{
    return g->scaleFixedPoints(n, true);
}

int EParFormat::spacingFor(const EParagraph* p, EGraphics* g) const
{
    g->pushDownSize(getBaseDownSize(p));
    const int s = g->spacing();
    g->popDownSize();
    return s;
}

int EParFormat::textLineSpacing(EGraphics* g) const
{
    return fixed(g, 11);
}
int EParFormat::spaceBefore(EGraphics* g) const
{
    return fixed(g, 4);
}
int EParFormat::spaceAfter(EGraphics* g) const
{
    return fixed(g, 4);
}

// A format that does not override this ends a running list, so the next enumeration item counts
// from 1 again. Section and equation numbers stay.
void EParFormat::advanceSectionCode(ESectionCode& code) const
{
    code.enumeration = 0;
    code.subEnumeration = 0;
}

void EParFormat::narrowInsertion(const EParagraph*, QRect& r) const
{
    r.setRight(r.left() + 1);
}

void EParFormat::narrowToIndent(const EParagraph* p, QRect& r)
{
    // Needs the text indent stored by computeLayout and the origin of a placed paragraph. Equal
    // corners leave a rectangle one pixel wide.
    const int x = p->getOrigin().x() + p->getTextIndent();
    r.setLeft(x);
    r.setRight(x);
}

void EParFormat::narrowCentered(QRect& r)
{
    const int left = (r.left() + r.right()) / 2;
    r.setLeft(left);
    r.setRight(left + 1);
}

// Breaks lines greedily. With a maximum width of 100, a marker of width 0 and units of 60, 10 (a
// space) and 40, the first two make 70 and the third would make 110, so the line closes at 70 and
// the 40 opens the next one.
void EParFormat::computeLayout(EParagraph* p, const ELayoutList& units, ELayoutList& layout,
                               EGraphics* g) const
{
    const int maxWidth = g->getMaxWidth();
    g->setStyle(getDefaultStyle());
    g->pushDownSize(getBaseDownSize(p));
    if (ERefSource* label = p->getReference())
        label->computeLayout(g);

    auto* first = new NewLineMarker(p, 0);
    first->computeLayout(g);
    layout.push_back(first);
    int lineWidth = first->getWidth();
    // Index just after the current line's marker: lineStart - 1 names the marker, and lineStart ==
    // layout.size() means the line holds no unit yet.
    size_t lineStart = 1;

    for (size_t i = 0; i < units.size();) {
        ETextLayout* unit = units[i];
        unit->computeLayout(g);
        // Spaces do not cause a break; they may hang past the maximum, so lineWidth can exceed it.
        const bool fits = unit->isWhitespace() || lineWidth + unit->getWidth() <= maxWidth;
        // An empty line takes its unit whatever the width. Otherwise an overlong unit would open
        // new lines forever, since i does not advance after a break.
        if (fits || lineStart == layout.size()) {
            layout.push_back(unit);
            lineWidth += unit->getWidth();
            ++i;
            continue;
        }
        // Height comes first because justifyLine copies the marker's ascent and descent to the
        // units. Both calls treat everything from the marker to the end of the list as the line,
        // so they must precede the next marker.
        verticalSpaceLine(layout, unsigned(lineStart - 1), false, g);
        justifyLine(layout, unsigned(lineStart - 1), lineWidth, maxWidth, false, g);
        auto* marker = new NewLineMarker(p, unit->getStart());
        marker->computeLayout(g);
        layout.push_back(marker);
        lineWidth = marker->getWidth();
        lineStart = layout.size();
    }
    verticalSpaceLine(layout, unsigned(lineStart - 1), true, g);
    justifyLine(layout, unsigned(lineStart - 1), lineWidth, maxWidth, true, g);
    p->setTextIndent(firstLineIndent(p, g) + getLabelOffset(p, g));
    g->popDownSize();
}

// Ascents are negative, so the smallest is the tallest. Baselines lie previous descent minus
// ascent apart: 3 and -6 give 9, and with a spacing of 11 the ascent becomes 3 - 11 = -8, which
// widens the gap to 11. Taller content keeps its own ascent.
void EParFormat::verticalSpaceLine(ELayoutList& layout, unsigned m, bool lastLine, EGraphics* g) const
{
    int ascent = 0;
    int descent = 0;
    for (size_t i = m; i < layout.size(); ++i) {
        ascent = std::min(ascent, layout[i]->getLineAscent());
        descent = std::max(descent, layout[i]->getLineDescent());
    }
    if (m > 0) {
        const int previousDescent = layout[m - 1]->getLineDescent();
        const int spacing = textLineSpacing(g);
        if (previousDescent - ascent < spacing)
            ascent = previousDescent - spacing;
    } else {
        // The first line has no line above it; the space before the paragraph becomes part of its
        // ascent, as the space after joins the last line's descent.
        ascent -= spaceBefore(g);
    }
    if (lastLine)
        descent += spaceAfter(g);
    layout[m]->setAscent(ascent);
    layout[m]->setDescent(descent);
}

void EParFormat::levelLine(ELayoutList& layout, unsigned m)
{
    const int a = layout[m]->getAscent();
    const int d = layout[m]->getDescent();
    for (size_t i = m + 1; i < layout.size(); ++i) {
        layout[i]->setAscent(a);
        layout[i]->setDescent(d);
    }
}

void EParFormat::justifyLine(ELayoutList& layout, unsigned m, int lineWidth, int maxWidth, bool,
                             EGraphics*) const
{
    levelLine(layout, m);
    // The last entry takes the leftover, which is negative on an overlong line and then narrows
    // it. In a line without units that entry is the marker itself.
    layout.back()->expandRight(maxWidth - lineWidth);
}

void ETextParFormat::justifyLine(ELayoutList& layout, unsigned m, int lineWidth, int maxWidth, bool lastLine,
                                 EGraphics* g) const
{
    int total = 0;
    for (size_t i = m + 1; i < layout.size(); ++i)
        if (layout[i]->isWhitespace())
            total += layout[i]->getCoreWidth();
    if (lastLine || total == 0) {
        EParFormat::justifyLine(layout, m, lineWidth, maxWidth, lastLine, g);
        return;
    }
    levelLine(layout, m);
    // Shares are proportional to each space's width; the running remainders
    // make the last space absorb the rounding so the line ends flush.
    int extra = maxWidth - lineWidth;
    // The loop ends once the spaces that have width are served, so a later one of zero width
    // cannot divide by zero.
    for (size_t i = m + 1; i < layout.size() && total > 0; ++i) {
        ETextLayout* unit = layout[i];
        if (!unit->isWhitespace())
            continue;
        const int core = unit->getCoreWidth();
        // With 10 extra pixels and three spaces of width 3: 10 * 3 / 9 = 3, then 7 * 3 / 6 = 3,
        // then 4 * 3 / 3 = 4, together 10. The long long product avoids int overflow.
        const int share = int((long long)extra * core / total);
        unit->expandRight(share);
        extra -= share;
        total -= core;
    }
}

void ECenteredFormat::justifyLine(ELayoutList& layout, unsigned m, int lineWidth, int maxWidth, bool,
                                  EGraphics* g) const
{
    // A line wider than the room (an overlong unit) starts at its left edge
    // and runs on past the right one: centred, half of what it overflows by
    // stood left of the page, where neither a view nor a printer reaches.
    const int half = std::max((maxWidth - lineWidth) / 2, -roomLeftOfEdge(g));
    // The marker's extra width is what pushes the units right: a line of 60 in a room of 100 gets
    // 20 at each end.
    layout[m]->expandRight(half);
    levelLine(layout, m);
    layout.back()->expandRight(half);
}

// Places entries from index first on, starting at pen. A marker moves the pen to the next
// baseline: below a baseline at 100 with descent 4, an ascent of -10 gives 100 + 4 + 10 = 114.
void EParFormat::placeFrom(ELayoutList& layout, unsigned first, const QPoint& origin, QPoint pen)
{
    // Earlier entries are already placed; the last marker among them gives the baseline and
    // descent the next line is measured from.
    size_t lastMarker = 0;
    for (size_t j = first; j-- > 0;)
        if (layout[j]->isLineBreak()) {
            lastMarker = j;
            break;
        }
    for (size_t i = first; i < layout.size(); ++i) {
        ETextLayout* entry = layout[i];
        if (i > 0 && entry->isLineBreak()) {
            const ETextLayout* previous = layout[lastMarker];
            pen = QPoint(origin.x(),
                         previous->getBasepoint().y() + previous->getDescent() - entry->getAscent());
            lastMarker = i;
        }
        entry->setBasepoint(pen);
        pen.rx() += entry->getWidth();
    }
}

void EParFormat::setBasepoint(ELayoutList& layout, ERefSource*, const QPoint& origin, EGraphics*) const
{
    if (layout.empty())
        return;
    // The origin is the paragraph's top: a top of 50 and an ascent of -12 put the first baseline
    // at 62.
    placeFrom(layout, 0, origin, QPoint(origin.x(), origin.y() - layout[0]->getAscent()));
}

// Hanging labels

namespace {

// Enlarges but does not shrink, so running it in layout and again in placement with the same label
// does not add up.
void growMarkerToLabel(ETextLayout* marker, ERefSource* label)
{
    if (label->getAscent() < marker->getAscent())
        marker->setAscent(label->getAscent());
    if (label->getDescent() > marker->getDescent())
        marker->setDescent(label->getDescent());
}

} // namespace

// The base pass has measured the label and closed the lines by now, so the first line is enlarged
// afterwards and its units levelled again.
void EHangingFormat::computeLayout(EParagraph* p, const ELayoutList& units, ELayoutList& layout,
                                   EGraphics* g) const
{
    EParFormat::computeLayout(p, units, layout, g);
    ERefSource* label = p->getReference();
    if (!label || layout.empty())
        return;
    ETextLayout* marker = layout[0];
    growMarkerToLabel(marker, label);
    for (size_t i = 1; i < layout.size() && !layout[i]->isLineBreak(); ++i) {
        layout[i]->setAscent(marker->getAscent());
        layout[i]->setDescent(marker->getDescent());
    }
}

// Sets the label back from the text by its own width. With an origin at 20, an indent of 30 and a
// label 12 wide, the label stands at 20 + 30 - 12 = 38 and the first unit at 38 + 12 = 50.
void EHangingFormat::setBasepoint(ELayoutList& layout, ERefSource* label, const QPoint& origin,
                                  EGraphics* g) const
{
    if (layout.empty())
        return;
    if (!label) {
        EParFormat::setBasepoint(layout, label, origin, g);
        return;
    }
    EParagraph* p = label->getParagraph();
    ETextLayout* marker = layout[0];
    g->setStyle(getDefaultStyle());
    g->pushDownSize(getBaseDownSize(p));
    label->computeLayout(g);
    growMarkerToLabel(marker, label);
    label->setAscent(marker->getAscent());
    label->setDescent(marker->getDescent());
    const QPoint first(origin.x(), origin.y() - marker->getAscent());
    marker->setBasepoint(first);
    // Keep this ahead of firstLineIndent, which for a section reads the label's width.
    label->expandWidth(getLabelOffset(p, g));
    const int indent = firstLineIndent(p, g);
    g->popDownSize();
    const QPoint labelPoint(origin.x() + indent - label->getWidth(), first.y());
    label->setBasepoint(labelPoint);

    // Units of the first line share the possibly enlarged first marker's box.
    for (size_t i = 1; i < layout.size() && !layout[i]->isLineBreak(); ++i) {
        layout[i]->setAscent(marker->getAscent());
        layout[i]->setDescent(marker->getDescent());
    }
    placeFrom(layout, 1, origin, QPoint(labelPoint.x() + label->getWidth(), first.y()));
}

ERefSource* EHangingFormat::generateReference(EParagraph* p) const
{
    return new ERefSource(p);
}

// Per-kind values

int ECodeFormat::spaceBefore(EGraphics* g) const
{
    // A code paragraph directly after another adds no space above. Comparing pointers works
    // because paragraphs of one kind share one format object.
    EParagraph* previous = g->getPreviousParagraph();
    if (previous && previous->getFormat() == this)
        return 0;
    return fixed(g, 3);
}
int ECodeFormat::spaceAfter(EGraphics* g) const
{
    return fixed(g, 3);
}
int ECodeFormat::firstLineIndent(const EParagraph*, EGraphics* g) const
{
    return g->getLabelInset() / 2;
}

int EHeadingFormat::textLineSpacing(EGraphics* g) const
{
    return fixed(g, 14);
}
int EHeadingFormat::spaceBefore(EGraphics* g) const
{
    return fixed(g, 6);
}
int EHeadingFormat::spaceAfter(EGraphics* g) const
{
    return fixed(g, 6);
}
const EParFormat* EHeadingFormat::getNextFormat(bool) const
{
    return EFormatDictionary::getInstance()->getFormat(kText);
}

int EItemizedFormat::firstLineIndent(const EParagraph*, EGraphics* g) const
{
    return g->getLabelInset();
}
int EItemizedFormat::subsequentLineIndent(const EParagraph*, EGraphics* g) const
{
    return g->getLabelInset();
}
int EItemizedFormat::getLabelOffset(const EParagraph* p, EGraphics* g) const
{
    return 2 * spacingFor(p, g);
}
QString EItemizedFormat::makeLabelText(const ESectionCode&) const
{
    return QString(QChar(0x2022));
}
QString ESubItemizedFormat::makeLabelText(const ESectionCode&) const
{
    return QStringLiteral("-");
}
int ESubItemizedFormat::firstLineIndent(const EParagraph*, EGraphics* g) const
{
    // Multiplying first keeps precision: an inset of 30 gives 150 / 4 = 37, not 5 * 7 = 35.
    return 5 * g->getLabelInset() / 4;
}

void EItemizedFormat::computeLayout(EParagraph* p, const ELayoutList& units, ELayoutList& layout,
                                    EGraphics* g) const
{
    // Narrows the room on the right for the line breaking and takes it back afterwards, because
    // the edge belongs to the shared EGraphics.
    const int inset = g->getLabelInset();
    g->indentRightEdge(inset);
    EParFormat::computeLayout(p, units, layout, g);
    g->indentRightEdge(-inset);
    // Replaces the base value, which had added the label offset; a bullet's gap lies inside the
    // inset, left of the text.
    p->setTextIndent(inset);
}

// Paints the mark so that it ends one label offset before the text: origin 0, indent 36, a mark 5
// wide and an offset of 6 give x = 25.
void EItemizedFormat::adornParagraph(EParagraph* p, EGraphics* g) const
{
    g->setStyle(getDefaultStyle());
    ESectionCode code;
    p->getSectionCode(code);
    const QString mark = makeLabelText(code);
    const QPoint origin = p->getOrigin();
    const int x = origin.x() + firstLineIndent(p, g) - g->measureString(mark) - getLabelOffset(p, g);
    g->movePen(QPoint(x, origin.y() - p->getFirstLineAscent()));
    g->drawText(mark);
}

int ESectionFormat::textLineSpacing(EGraphics* g) const
{
    return fixed(g, 14);
}
int ESectionFormat::spaceBefore(EGraphics* g) const
{
    return fixed(g, 8);
}
int ESectionFormat::spaceAfter(EGraphics* g) const
{
    return fixed(g, 8);
}
int ESectionFormat::firstLineIndent(const EParagraph* p, EGraphics* g) const
{
    const ERefSource* label = p->getReference();
    return (label ? label->getWidth() : 0) + getLabelOffset(p, g);
}
int ESectionFormat::getLabelOffset(const EParagraph* p, EGraphics* g) const
{
    return spacingFor(p, g);
}
void ESectionFormat::advanceSectionCode(ESectionCode& code) const
{
    ++code.section;
    code.enumeration = 0;
    code.subEnumeration = 0;
}
QString ESectionFormat::makeLabelText(const ESectionCode& c) const
{
    return QStringLiteral("%1").arg(c.section);
}
QString ESectionFormat::makeReferenceText(const ESectionCode& c, bool bracketed) const
{
    return (bracketed ? QStringLiteral("[%1]") : QStringLiteral("(%1)")).arg(c.section);
}
const EParFormat* ESectionFormat::getNextFormat(bool) const
{
    return EFormatDictionary::getInstance()->getFormat(kText);
}

int EEnumerationFormat::firstLineIndent(const EParagraph*, EGraphics* g) const
{
    return g->getLabelInset();
}
int EEnumerationFormat::getLabelOffset(const EParagraph*, EGraphics* g) const
{
    // Measured in the text style whatever the paragraph's own size.
    g->pushDownSize(0);
    const int s = g->spacing();
    g->popDownSize();
    return 2 * s;
}
void EEnumerationFormat::computeLayout(EParagraph* p, const ELayoutList& units, ELayoutList& layout,
                                       EGraphics* g) const
{
    // Through the virtual call a sub-enumeration reserves its own, larger indent here.
    const int indent = firstLineIndent(p, g);
    g->indentRightEdge(indent);
    EHangingFormat::computeLayout(p, units, layout, g);
    g->indentRightEdge(-indent);
}
void EEnumerationFormat::advanceSectionCode(ESectionCode& code) const
{
    ++code.enumeration;
    code.subEnumeration = 0;
}
QString EEnumerationFormat::makeLabelText(const ESectionCode& c) const
{
    return QStringLiteral("%1.").arg(c.enumeration);
}
QString EEnumerationFormat::makeReferenceText(const ESectionCode& c, bool bracketed) const
{
    return (bracketed ? QStringLiteral("[#%1]") : QStringLiteral("(#%1)")).arg(c.enumeration);
}
void EEnumerationFormat::narrowInsertion(const EParagraph* p, QRect& r) const
{
    const ERefSource* label = p->getReference();
    if (!label) {
        EParFormat::narrowInsertion(p, r);
        return;
    }
    const int x = label->getCoreLocation().right();
    r.setLeft(x);
    r.setRight(x);
}

int ESubEnumerationFormat::firstLineIndent(const EParagraph*, EGraphics* g) const
{
    return 3 * g->getLabelInset() / 2;
}
// Leaves the item's number alone, so sub-items of item 3 read 3.1, 3.2; one directly after a text
// paragraph reads 0.1.
void ESubEnumerationFormat::advanceSectionCode(ESectionCode& code) const
{
    ++code.subEnumeration;
}
QString ESubEnumerationFormat::makeLabelText(const ESectionCode& c) const
{
    return QStringLiteral("%1.%2.").arg(c.enumeration).arg(c.subEnumeration);
}
QString ESubEnumerationFormat::makeReferenceText(const ESectionCode& c, bool bracketed) const
{
    return (bracketed ? QStringLiteral("[#%1.%2]") : QStringLiteral("(#%1.%2)"))
        .arg(c.enumeration)
        .arg(c.subEnumeration);
}

int ECenteredFormat::textLineSpacing(EGraphics* g) const
{
    return fixed(g, 14);
}
int ECenteredFormat::spaceBefore(EGraphics* g) const
{
    return fixed(g, 6);
}
int ECenteredFormat::spaceAfter(EGraphics* g) const
{
    return fixed(g, 6);
}

int ETitleFormat::spaceBefore(EGraphics* g) const
{
    return fixed(g, 14);
}
int ETitleFormat::spaceAfter(EGraphics* g) const
{
    return fixed(g, 14);
}
const EParFormat* ETitleFormat::getNextFormat(bool) const
{
    return EFormatDictionary::getInstance()->getFormat(kText);
}

// Breaks and centres the lines in a room narrowed on both sides, then returns the inset as width,
// so that placement can start from the paragraph's origin.
void EEquationFormat::computeLayout(EParagraph* p, const ELayoutList& units, ELayoutList& layout,
                                    EGraphics* g) const
{
    const int inset = g->getLabelInset();
    g->indentEdges(inset);
    EParFormat::computeLayout(p, units, layout, g);
    // Give back the inset on both sides of every line.
    for (size_t i = 0; i < layout.size(); ++i) {
        // A marker gets its line's left inset, and the entry before it, which ends the previous
        // line, gets the right one. The last line has no marker after it and is completed below
        // the loop.
        if (!layout[i]->isLineBreak())
            continue;
        layout[i]->expandRight(inset);
        if (i > 0)
            layout[i - 1]->expandRight(inset);
    }
    layout.back()->expandRight(inset);
    g->indentEdges(-inset);
    if (ERefSource* label = p->getReference()) {
        g->pushDownSize(getBaseDownSize(p));
        label->computeLayout(g);
        g->popDownSize();
    }
}

int EEquationFormat::roomLeftOfEdge(EGraphics* g) const
{
    return g->getLabelInset();
}

void EEquationFormat::setBasepoint(ELayoutList& layout, ERefSource* label, const QPoint& origin,
                                   EGraphics* g) const
{
    if (layout.empty())
        return;
    ETextLayout* marker = layout[0];
    if (label)
        growMarkerToLabel(marker, label);
    const QPoint first(origin.x(), origin.y() - marker->getAscent());
    marker->setBasepoint(first);
    if (label)
        label->setBasepoint(QPoint(g->getRightEdge() - g->getLabelInset(), first.y()));
    // Growing the marker changed the first line's box, so the units take their markers' heights
    // again, in every line.
    size_t lineMarker = 0;
    for (size_t i = 1; i < layout.size(); ++i) {
        if (layout[i]->isLineBreak())
            lineMarker = i;
        else {
            layout[i]->setAscent(layout[lineMarker]->getAscent());
            layout[i]->setDescent(layout[lineMarker]->getDescent());
        }
    }
    placeFrom(layout, 1, origin, QPoint(origin.x() + marker->getWidth(), first.y()));
    if (!label)
        return;
    // A first line that runs on past the page would pass under the label:
    // the label follows it instead, a margin after its end.
    int lineEnd = std::numeric_limits<int>::min();
    // Must follow placeFrom, because it reads final positions. Spaces are passed over as they may
    // hang past the edge. With no other unit lineEnd stays at the minimum and the label keeps its
    // place.
    for (size_t i = 1; i < layout.size() && !layout[i]->isLineBreak(); ++i)
        if (!layout[i]->isWhitespace())
            lineEnd = std::max(lineEnd, layout[i]->getCoreLocation().right());
    // With a right edge of 500, a line ending at 520 and a spacing of 4, the label moves to 528.
    if (lineEnd > g->getRightEdge())
        label->setBasepoint(QPoint(lineEnd + 2 * g->spacing(), first.y()));
}

ERefSource* EEquationFormat::generateReference(EParagraph* p) const
{
    return new ERefSource(p);
}
void EEquationFormat::advanceSectionCode(ESectionCode& code) const
{
    ++code.equation;
    code.enumeration = 0;
    code.subEnumeration = 0;
}
QString EEquationFormat::makeLabelText(const ESectionCode& c) const
{
    return QStringLiteral("(%1)").arg(c.equation);
}
QString EEquationFormat::makeReferenceText(const ESectionCode& c, bool bracketed) const
{
    return (bracketed ? QStringLiteral("[%1]") : QStringLiteral("(%1)")).arg(c.equation);
}
int EEquationFormat::positionNextToLabel(const EParagraph* p) const
{
    return p->getComponentCount();
}

// All eleven kinds are listed and there is no default, so a kind added to ParKind writes nothing
// until it gets a case.
void EParFormat::writeHTMLParagraph(const EParagraph* p, EHTMLBlockWriter* out) const
{
    switch (getKind()) {
    case kTitle: out->writeTitle(p); break;
    case kSection: out->writeSection(p); break;
    case kHeading: out->writeSubsection(p); break;
    case kText: out->writeParagraph(p); break;
    case kEnumeration: out->writeEnumeration(p); break;
    case kDisplayed: out->writeDisplayed(p); break;
    case kEquation:
        out->writeNumberedEquation(p, p->getReference() ? p->getReference()->getLabelText() : QString());
        break;
    case kCode: out->writePreformatted(p); break;
    case kItemized: out->writeItemized(p); break;
    case kSubEnumeration: out->writeSubEnumeration(p); break;
    case kSubItemized: out->writeSubItemized(p); break;
    }
}
