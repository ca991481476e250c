// Keys, geometry and extensions of the paragraph range. Several lines are
// highlighted as the start line's tail, the full lines between and the end
// line's head.
#include "document/EParagraphRange.h"

#include "document/AEBreakParagraph.h"
#include "document/AEDeleteFirst.h"
#include "document/AEReduce.h"
#include "document/AETyping.h"
#include "document/EBlockSpanRange.h"
#include "document/EParagraph.h"

// Turns keys into commands on the range from_ to to_, and answers questions about its shape,
// pasting and extension. Key handling returns a command object and changes nothing here itself.
// Both shape methods start from the rectangles of the two end positions, and every extension hands
// one fixed and one moving end to EBlockSpanRange.
EParagraphRange::EParagraphRange(EParagraph* p, int start, int end) : ETextRange(p, start, end) {}

EParagraph* EParagraphRange::getParagraph() const
{
    // The cast holds because the constructor accepts nothing but an EParagraph as container.
    return static_cast<EParagraph*>(container_);
}

TTarvolinCommand* EParagraphRange::reactToKey(int key, const QString& text, bool shift, bool control)
{
    // The shared handling goes first; a command from it ends the matter, so the cases below see
    // only keys it left alone.
    if (TTarvolinCommand* c = EEditorSelection::reactToKey(key, text, shift, control))
        return c;
    EParagraph* p = getParagraph();
    switch (key) {
    // With Control, Tab is a command where one takes it, and types nothing.
    case Qt::Key_Tab: return control ? nullptr : new AETyping(QString(QChar(9)), self());
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return new AEBreakParagraph(self(), p->getFormat()->getNextFormat(control)->getKind());
    case Qt::Key_Backspace:
        // Only a range of one component, such as 4 to 5, can be reduced; the length test comes
        // first, so longer ranges go straight to deletion.
        if (to_ == from_ + 1 && p->getComponent(from_)->canReduce())
            return new AEReduce(boost::static_pointer_cast<ETextRange>(self()));
        return new AEDelete(self());
    default: break;
    }
    // The empty test must precede at(0), which needs at least one character.
    if (text.isEmpty() || !text.at(0).isPrint())
        return nullptr;
    return new AETyping(text, self());
}

QRect EParagraphRange::rectForm() const
{
    const QRect s = container_->positionToRect(from_);
    const QRect e = container_->positionToRect(to_);
    // An end no lower than the start counts as the same line: bottoms of 30 and 28 give one
    // rectangle reaching down to 30.
    if (e.bottom() <= s.bottom())
        return QRect(s.topLeft(), QPoint(e.right(), s.bottom()));
    const QRect x = getParagraph()->getExtendedLocation();
    return QRect(QPoint(x.left(), s.top()), QPoint(x.right(), e.bottom()));
}

QRegion EParagraphRange::regionForm() const
{
    const QRect s = container_->positionToRect(from_);
    const QRect e = container_->positionToRect(to_);
    if (e.bottom() <= s.bottom())
        return QRegion(QRect(s.topLeft(), QPoint(e.left(), s.bottom())));
    const QRect x = getParagraph()->getExtendedLocation();
    QRegion region(QRect(s.topLeft(), QPoint(x.right(), s.bottom())));
    // The middle band is added only if there is a gap: with a start bottom of 20, an end top of 21
    // adds none, while 40 adds one.
    if (s.bottom() + 1 < e.top())
        region += QRect(QPoint(x.left(), s.bottom()), QPoint(x.right(), e.top()));
    region += QRect(QPoint(x.left(), e.top()), QPoint(e.left(), e.bottom()));
    return region;
}

boost::shared_ptr<ESelection> EParagraphRange::extend(const QPoint& point)
{
    const QRect s = container_->positionToRect(from_);
    // The end away from the point stays fixed. With a start rectangle at left 50, top 100 and
    // bottom 120, point (40, 110) keeps to_, but (40, 130) lies below that line and keeps from_.
    const bool anchorAtEnd = point.y() < s.top() || (point.x() <= s.left() && point.y() <= s.bottom());
    return container_->expandToRange(anchorAtEnd ? to_ : from_, point);
}

bool EParagraphRange::canPaste(const TClipping& clipping) const
{
    return offers(clipping, gTagText) || offers(clipping, gTagDocu);
}

EEditorSelectionPtr EParagraphRange::postPasteForm()
{
    return container_->positionToInsertion(to_);
}

EEditorSelectionPtr EParagraphRange::extendLeft()
{
    using End = EBlockSpanRange::End;
    // Leftward and upward steps move from_ and hold to_.
    return EBlockSpanRange::stepStartLeft(getParagraph(), from_, End::inParagraph(getParagraph(), to_),
                                          self());
}

EEditorSelectionPtr EParagraphRange::extendUp()
{
    using End = EBlockSpanRange::End;
    return EBlockSpanRange::stepStartUp(getParagraph(), from_, End::inParagraph(getParagraph(), to_), self());
}

EEditorSelectionPtr EParagraphRange::extendRight()
{
    using End = EBlockSpanRange::End;
    // Rightward and downward steps move to_ and hold from_.
    return EBlockSpanRange::stepEndRight(End::inParagraph(getParagraph(), from_), getParagraph(), to_,
                                         self());
}

EEditorSelectionPtr EParagraphRange::extendDown()
{
    using End = EBlockSpanRange::End;
    return EBlockSpanRange::stepEndDown(End::inParagraph(getParagraph(), from_), getParagraph(), to_, self());
}
