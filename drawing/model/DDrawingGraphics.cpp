// View transform and painter of a drawing. Lengths pass through page points:
// a model length is page points times the scale, and page points become
// whole logical pixels through the page scaler of the device painted last.
#include "drawing/model/DDrawingGraphics.h"

#include "document/EGraphics.h"
#include "document/EPageScaler.h"
#include "document/TLegacyInStream.h"
#include "drawing/model/DrawingInStream.h"
#include "drawing/model/DrawingOutStream.h"
#include "framework/TInStream.h"
#include "framework/TOutStream.h"
#include "mathmodel/DSet.h"

#include <QPainter>
#include <algorithm>
#include <cmath>
#include <vector>

// Converts between the model plane and pixels, and paints through the result. Panning and zooming
// change only the model origin and the scale, so every later conversion follows. Painting runs
// between beginDrawing, which takes the device and resets the pen state, and endDrawing, which
// puts the painter's pen back. Select depth, colour and dash phase carry over from one drawing
// call to the next, so the order of calls within a pass matters.
const QColor DDrawingGraphics::kFadedRedColor(244, 154, 193);
const QColor DDrawingGraphics::kGrayColor(193, 193, 193);

namespace {
// Dash patterns by dashing code in logical pixels: end of the first dash, end
// of the first gap, end of the second dash, period.
const short kDashing[8][4] = {{8, 8, 16, 16},   {10, 16, 26, 32}, {6, 12, 18, 24}, {10, 16, 18, 24},
                              {10, 20, 30, 40}, {4, 8, 12, 16},   {4, 8, 12, 16},  {4, 8, 12, 16}};
// Pen widths of thickness codes 0 to 2 in page points.
const double kPenWidths[3] = {0.5, 1.0, 1.5};
// Serves conversions until setScaler, beginDrawing or a legacy read supplies a device's scaler.
const EPageScaler kScreenScaler(72, 72, 1.0);
} // namespace

DDrawingGraphics::DDrawingGraphics() = default;

// Copies the view, area and colour only. The scaler, paint pass, dash state and select depth start
// at their defaults, so a copy converts at 72 dpi until it is given a scaler.
DDrawingGraphics::DDrawingGraphics(const DDrawingGraphics& other)
    : modelOrigin_(other.modelOrigin_), scale_(other.scale_), logicalOrigin_(other.logicalOrigin_),
      logicalWidth_(other.logicalWidth_), logicalHeight_(other.logicalHeight_),
      currentColor_(other.currentColor_)
{}

// The target keeps its own scaler, paint pass and dash state.
DDrawingGraphics& DDrawingGraphics::operator=(const DDrawingGraphics& other)
{
    if (this != &other) {
        modelOrigin_ = other.modelOrigin_;
        scale_ = other.scale_;
        logicalOrigin_ = other.logicalOrigin_;
        logicalWidth_ = other.logicalWidth_;
        logicalHeight_ = other.logicalHeight_;
        currentColor_ = other.currentColor_;
    }
    return *this;
}

DDrawingGraphics::~DDrawingGraphics() = default;

void DDrawingGraphics::setArea(const QPoint& logicalOrigin, int width, int height)
{
    logicalOrigin_ = logicalOrigin;
    logicalWidth_ = width;
    logicalHeight_ = height;
}

void DDrawingGraphics::setScaler(const EPageScaler& scaler)
{
    scaler_ = std::make_unique<EPageScaler>(scaler);
}

const EPageScaler& DDrawingGraphics::scaler() const
{
    return scaler_ ? *scaler_ : kScreenScaler;
}

namespace {
// Points far outside any view (a vertex dragged away, a stored coordinate of
// 1e40) are kept this many page points out, so pixel arithmetic never
// overflows; they are off the drawing either way.
constexpr double kFarPage = 1.0e6;

double clampPage(double points)
{
    // Negated so that a NaN, which fails every comparison, also lands on the bound instead of
    // reaching the integer conversion.
    if (!(points > -kFarPage))
        return -kFarPage;
    return points < kFarPage ? points : kFarPage;
}
} // namespace

QPoint DDrawingGraphics::modelToLogical(const DPoint& p) const
{
    // Model y grows upward and pixel y downward, hence the swapped subtraction. With the default
    // view the model point (0, 0) lies 7.2 / 0.04 = 180 page points right of the area's corner and
    // 5.76 / 0.04 = 144 below it.
    return QPoint(
        logicalOrigin_.x() + scaler().pageToLogical(clampPage((p.x - modelOrigin_.x) / scale_), true),
        logicalOrigin_.y() + scaler().pageToLogical(clampPage((modelOrigin_.y - p.y) / scale_), false));
}

int DDrawingGraphics::modelToLogical(double length) const
{
    return scaler().pageToLogical(clampPage(length / scale_), true);
}

DPoint DDrawingGraphics::logicalToModel(const QPoint& q) const
{
    return DPoint(modelOrigin_.x + scaler().logicalToPage(q.x() - logicalOrigin_.x(), true) * scale_,
                  modelOrigin_.y - scaler().logicalToPage(q.y() - logicalOrigin_.y(), false) * scale_);
}

double DDrawingGraphics::logicalToModel(int pixels) const
{
    return scaler().logicalToPage(pixels, true) * scale_;
}

DPoint DDrawingGraphics::getTopLeftPoint() const
{
    return logicalToModel(logicalOrigin_);
}

DPoint DDrawingGraphics::getCenterPoint() const
{
    return logicalToModel(logicalOrigin_ + QPoint(logicalWidth_ / 2, logicalHeight_ / 2));
}

DPoint DDrawingGraphics::getBottomRightPoint() const
{
    return logicalToModel(logicalOrigin_ + QPoint(logicalWidth_, logicalHeight_));
}

void DDrawingGraphics::moveCanvas(const QPoint& delta)
{
    // The origin moves against the drag so the drawing follows it: 50 page points to the right at
    // scale 0.04 lower the origin's x by 2, which puts each point 50 page points further right.
    modelOrigin_.x += scaler().logicalToPage(-delta.x(), true) * scale_;
    modelOrigin_.y -= scaler().logicalToPage(-delta.y(), false) * scale_;
}

bool DDrawingGraphics::rescaleAround(const QPoint& centre, double factor)
{
    // The negated test also refuses NaN; an infinite factor would bring the scale to zero, by
    // which modelToLogical divides.
    if (!(factor > 0.0) || !std::isfinite(factor))
        return false;
    // A factor above 1 zooms in: 2 takes 0.04 model units per page point to 0.02.
    const double next = scale_ / factor;
    // Out of range, only a request that brings the scale back toward the
    // range is taken, so a scale carried past a bound is never stuck there.
    const bool tooLarge = scale_ > kMaxScale;
    const bool tooSmall = scale_ < kMinScale;
    // The current scale is tested, not the next one, so a single step may cross a bound. At 6000 a
    // factor of 1.5 leads to 4000 and is taken, while 0.5 leads to 12000 and is refused.
    if ((tooLarge && !(next < scale_)) || (tooSmall && !(next > scale_)))
        return false;
    // The model point under the centre must be found with the old view, then stays under that
    // pixel. With origin x 0, m.x 8 and factor 2 the new origin is 4: the distance to m halves
    // along with the scale.
    const DPoint m = logicalToModel(centre);
    modelOrigin_.x = m.x - (m.x - modelOrigin_.x) / factor;
    modelOrigin_.y = m.y + (modelOrigin_.y - m.y) / factor;
    scale_ = next;
    return true;
}

void DDrawingGraphics::writeTo(DrawingOutStream* out) const
{
    // readFrom takes these fields in the same order. The area's size and the scaler are not
    // stored.
    TOutStream* s = out->getStream();
    s->writeInt(logicalOrigin_.x());
    s->writeInt(logicalOrigin_.y());
    s->writeDouble(modelOrigin_.x);
    s->writeDouble(modelOrigin_.y);
    s->writeDouble(scale_);
}

void DDrawingGraphics::readFromLegacy(DrawingInStream* in)
{
    TLegacyInStream* s = in->getLegacyStream();
    const int x = s->readLong();
    const int y = s->readLong();
    const double originX = s->readDouble();
    const double originY = s->readDouble();
    // The legacy scale is not used: the view keeps its own.
    s->readDouble();
    // The values are still in locals here, so they are tested before the view takes any of them.
    const int kFarPixels = 1 << 24;
    if (!std::isfinite(originX) || !std::isfinite(originY) || std::abs(x) > kFarPixels
        || std::abs(y) > kFarPixels)
        DrawingInStream::damaged();
    logicalOrigin_ = QPoint(x, y);
    modelOrigin_ = DPoint(originX, originY);
    scaler_.reset(s->cloneScaler());
}

void DDrawingGraphics::readFrom(DrawingInStream* in)
{
    TInStream* s = in->getStream();
    const int x = s->readInt();
    const int y = s->readInt();
    logicalOrigin_ = QPoint(x, y);
    modelOrigin_.x = s->readDouble();
    modelOrigin_.y = s->readDouble();
    scale_ = s->readDouble();
    // A view that no writer makes: a scale that is not a positive number, an
    // origin that is not finite, or an area corner beyond any screen.
    const int kFarPixels = 1 << 24;
    // modelToLogical divides by the scale, so zero and, through the negated test, NaN are refused.
    if (!(scale_ > 0.0) || !std::isfinite(scale_) || !std::isfinite(modelOrigin_.x)
        || !std::isfinite(modelOrigin_.y) || std::abs(x) > kFarPixels || std::abs(y) > kFarPixels)
        DrawingInStream::damaged();
}

void DDrawingGraphics::beginDrawing(EGraphics* g, const QPoint& logicalOrigin, int width, int height)
{
    graphics_ = g;
    // The pass works on its own clone of the scaler, which stays after endDrawing so that hit
    // tests and layout between passes convert as the last device did.
    scaler_.reset(g->cloneScaler());
    setArea(logicalOrigin, width, height);
    currentColor_ = Qt::black;
    selectLevel_ = 0;
    // Code 0 makes the first dashed line differ from the current code, so setLineProperties
    // refills dash_ for this device and scale.
    dashCode_ = 0;
    dashPhase_ = 0.0;
    if (QPainter* p = g->getPainter()) {
        savedPen_ = p->pen();
        p->setPen(QPen());
    }
}

void DDrawingGraphics::endDrawing()
{
    if (graphics_ && graphics_->getPainter())
        graphics_->getPainter()->setPen(savedPen_);
    graphics_ = nullptr;
}

void DDrawingGraphics::putPen(int width)
{
    // The pen itself is always solid; drawLine makes dashes as separate short lines.
    if (graphics_ && graphics_->getPainter())
        graphics_->getPainter()->setPen(QPen(currentColor_, width));
}

unsigned DDrawingGraphics::pushSelectLevel()
{
    // Only the outermost level switches to red. Nested parts just deepen the count, and
    // setLineProperties leaves the colour alone until the matching pops bring it back to 0.
    if (selectLevel_ == 0) {
        currentColor_ = Qt::red;
        putPen(1);
    }
    return ++selectLevel_;
}

void DDrawingGraphics::popSelectLevel()
{
    // An unmatched pop is ignored, since the unsigned depth would wrap round.
    if (selectLevel_ == 0)
        return;
    if (--selectLevel_ == 0) {
        currentColor_ = Qt::black;
        putPen(1);
    }
}

void DDrawingGraphics::setLineColor(const QColor& colour)
{
    currentColor_ = colour;
    putPen(1);
}

void DDrawingGraphics::setConstraintDrawingColor(bool selected)
{
    setLineColor(selected ? kFadedRedColor : kGrayColor);
}

int DDrawingGraphics::penWidthFor(const DLineProperties& props) const
{
    // Codes above 2 lie outside the width table and give one pixel; the others are widened to at
    // least one pixel so that thin lines stay visible.
    const int t = props.getThickness();
    if (t > 2)
        return 1;
    return std::max(1, scaler().pageToLogical(kPenWidths[t], true));
}

void DDrawingGraphics::resetDashing(const DLineProperties& props)
{
    const int d = props.getDashing();
    dashPhase_ = 0.0;
    dashCode_ = d;
    // The pattern is kept in model units because drawLine measures along model distance. At 72 dpi
    // and scale 0.04, code 2 becomes 0.24, 0.48, 0.72 and 0.96. The dashing code must index one of
    // the eight rows.
    for (int i = 0; i < 4; ++i)
        dash_[i] = scaler().logicalToPage(kDashing[d][i], true) * scale_;
}

void DDrawingGraphics::setLineProperties(const DLineProperties& props, bool force)
{
    // Without force an unchanged code keeps the phase, so the joined chords of a curve carry on
    // one pattern instead of each starting a new dash.
    if (force || props.getDashing() != dashCode_)
        resetDashing(props);
    if (selectLevel_ == 0)
        currentColor_ = props.getLineColor();
    putPen(penWidthFor(props));
}

void DDrawingGraphics::drawLine(const DPoint& a, const DPoint& b)
{
    if (!graphics_)
        return;
    graphics_->movePen(modelToLogical(a));
    graphics_->drawLineTo(modelToLogical(b));
}

void DDrawingGraphics::drawLine(const DPoint& a, const DPoint& b, const DLineProperties& props, bool force)
{
    setLineProperties(props, force);
    if (dashCode_ == 0) {
        drawLine(a, b);
        return;
    }
    const double length = a.distance(b);
    // A zero length would make at() divide by zero.
    if (!(length > 0.0))
        return;
    // s and e are the line's ends measured along the pattern. With dash ends 6, 12, 18 and 24, a
    // line of 30 from phase 0 draws 0 to 6 and 12 to 18, wraps to s = -24 and e = 6, then draws
    // its last 6 and leaves phase 6, so the next line starts in a gap.
    double s = dashPhase_;
    double e = s + length;
    const auto at = [&](double u) { return a + (b - a) * ((u - s) / length); };
    // Guards against a period of zero length (a scale of zero) looping forever.
    for (int guard = 0; e > dashPhase_ && guard < 100000; ++guard) {
        const double t = dashPhase_;
        if (t < dash_[0]) {
            drawLine(at(t), e < dash_[0] ? b : at(dash_[0]));
            // A line that ends within the dash or the gap after it leaves the phase at its end,
            // which also stops the loop.
            dashPhase_ = std::min(dash_[1], e);
        } else if (t < dash_[2] && e > dash_[1]) {
            // The phase may still be in the first gap, so drawing starts no earlier than the
            // second dash.
            drawLine(at(std::max(t, dash_[1])), e < dash_[2] ? b : at(dash_[2]));
            if (e > dash_[3]) {
                dashPhase_ = 0.0;
                // Both ends drop by one period together, so at() still maps to the same points on
                // the line.
                s -= dash_[3];
                e -= dash_[3];
            } else {
                dashPhase_ = e;
            }
        } else if (e > dash_[3]) {
            // The phase is in the last gap: nothing is drawn before the next period begins.
            dashPhase_ = 0.0;
            s -= dash_[3];
            e -= dash_[3];
        } else {
            // The line ends inside a gap, so only the phase moves on.
            dashPhase_ = e;
        }
    }
}

void DDrawingGraphics::drawDot(const DPoint& p, const DLineProperties& props)
{
    // Forcing restarts the dash pattern, so a dashed line after a dot begins with a full dash.
    setLineProperties(props, true);
    if (graphics_)
        graphics_->drawDot(modelToLogical(p));
}

void DDrawingGraphics::drawCircle(const DPoint& centre, double radius)
{
    if (!graphics_)
        return;
    const QPoint c = modelToLogical(centre);
    const int r = modelToLogical(radius);
    // A QRect made from two corners includes both, hence the -1: centre 20 and radius 5 span
    // pixels 15 to 24, ten wide.
    graphics_->drawOval(QRect(QPoint(c.x() - r, c.y() - r), QPoint(c.x() + r - 1, c.y() + r - 1)));
}

void DDrawingGraphics::drawCircle(const DPoint& centre, double radius, const DLineProperties& props)
{
    setLineProperties(props, true);
    drawCircle(centre, radius);
}

void DDrawingGraphics::fillCircle(const DPoint& centre, double radius, const QColor& colour)
{
    if (!graphics_)
        return;
    const QPoint c = modelToLogical(centre);
    const int r = modelToLogical(radius);
    graphics_->fillOval(QRect(QPoint(c.x() - r, c.y() - r), QPoint(c.x() + r - 1, c.y() + r - 1)), colour);
}

void DDrawingGraphics::drawArc(const DPoint& centre, double radius, const DPoint& from, const DPoint& to)
{
    if (graphics_)
        graphics_->drawArc(modelToLogical(centre), modelToLogical(radius), modelToLogical(from),
                           modelToLogical(to));
}

void DDrawingGraphics::drawFilledPath(DSet<DPoint>* points, const QColor& colour)
{
    // A null or empty set draws nothing. The set is only read and stays with the caller.
    if (!graphics_ || !points || points->getCount() == 0)
        return;
    std::vector<QPoint> pixels;
    pixels.reserve(size_t(points->getCount()));
    for (const DPoint& p : *points)
        pixels.push_back(modelToLogical(p));
    graphics_->drawFilledPath(pixels.data(), int(pixels.size()), colour);
}

void DDrawingGraphics::drawLabelFrame(const DPoint& p1, const DPoint& p2)
{
    if (!graphics_)
        return;
    graphics_->setColor(kFadedRedColor);
    // p1 is the corner with the smaller x and larger y, the top left on screen; the outline
    // returns to it to close.
    graphics_->movePen(modelToLogical(p1));
    graphics_->drawLineTo(modelToLogical(DPoint(p2.x, p1.y)));
    graphics_->drawLineTo(modelToLogical(p2));
    graphics_->drawLineTo(modelToLogical(DPoint(p1.x, p2.y)));
    graphics_->drawLineTo(modelToLogical(p1));
    graphics_->revertColor();
}

void DDrawingGraphics::drawLabelFrame(const DPoint& p1, const DPoint& p2, const DPoint& attach)
{
    drawLabelFrame(p1, p2);
    if (!graphics_)
        return;
    // The leader starts at the middle of the side facing the attachment. Above and below are
    // tested first, so a point up and to the right uses the top side; a point inside the frame
    // keeps the bottom left corner.
    const DPoint c((p1.x + p2.x) / 2, (p1.y + p2.y) / 2);
    DPoint anchor(p1.x, p2.y);
    if (attach.y > p1.y)
        anchor = DPoint(c.x, p1.y);
    else if (attach.y < p2.y)
        anchor = DPoint(c.x, p2.y);
    else if (attach.x > p2.x)
        anchor = DPoint(p2.x, c.y);
    else if (attach.x < p1.x)
        anchor = DPoint(p1.x, c.y);
    graphics_->setColor(kFadedRedColor);
    graphics_->movePen(modelToLogical(anchor));
    graphics_->drawLineTo(modelToLogical(attach));
    graphics_->revertColor();
}

void DDrawingGraphics::drawText(const DPoint& p, const QString& text)
{
    if (!graphics_)
        return;
    graphics_->movePen(modelToLogical(p));
    graphics_->drawText(text);
}

double DDrawingGraphics::textWidth(const QString& text) const
{
    // Text can be measured only during a paint pass; outside one the answer is 0.
    return graphics_ ? logicalToModel(graphics_->measureString(text)) : 0.0;
}

double DDrawingGraphics::textHeight(const QString& text) const
{
    // The frame's top lies above the baseline at a negative y, so it is negated.
    return graphics_ ? logicalToModel(-graphics_->textFrame(text).top()) : 0.0;
}

void DDrawingGraphics::beginAxesText()
{
    if (!graphics_)
        return;
    graphics_->setStyle(0);
    // Each call needs a matching endAxesText within the same pass to pop the size.
    graphics_->pushDownSize(1);
}

void DDrawingGraphics::endAxesText()
{
    if (graphics_)
        graphics_->popDownSize();
}
