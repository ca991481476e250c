// Stroke sampling, the least-squares Bezier fit (Armadillo's pseudo-inverse)
// and the pencil's two trackers. A fit that fails leaves the drawing as it
// was: no curve is ever made from non-finite numbers.
#include "drawing/editor/DPencilTracker.h"

#include "drawing/editor/DAddSegmentAction.h"
#include "drawing/editor/DDrawingEnvironment.h"
#include "drawing/editor/DModelCommands.h"
#include "drawing/model/DCurve.h"
#include "drawing/model/DDrawingGraphics.h"
#include "drawing/model/DSegment.h"
#include "drawing/model/DVertex.h"
#include "framework/TView.h"

#include <armadillo>
#include <cmath>

// Turns pointer strokes into sides of the drawing. DStrokeRecorder thins the positions,
// DBezierFit::sideFor converts them to model coordinates and builds a segment or a curve solved by
// fit, and the trackers post the result to the view as a command. The straight tracker keeps a
// real segment in the drawing as its preview, while the freehand one shows temporary points and
// fits once, at the release. Each destructor takes back the temporary state of a drag that never
// reached endTracking.
bool DStrokeRecorder::sample(const QPoint& point)
{
    const QPoint d = point - points_.back();
    // Squared distance in whole pixels: a step of (2, 0) gives 4 and is dropped, (2, 1) gives 5
    // and is kept. It is measured from the last kept point, so slow movement adds up until it
    // counts.
    if (d.x() * d.x() + d.y() * d.y() < 5)
        return false;
    points_.push_back(point);
    return true;
}

// Has no distance limit, so the stroke ends exactly at the release. An equal point is refused
// because it would count twice in the even parameter spacing of fit.
bool DStrokeRecorder::finish(const QPoint& point)
{
    if (point == points_.back())
        return false;
    points_.push_back(point);
    return true;
}

bool DBezierFit::fit(const DPoint& p0, const DPoint& p3, const std::vector<DPoint>& interior, DPoint& c1,
                     DPoint& c2)
{
    const auto finite = [](const DPoint& p) { return std::isfinite(p.x) && std::isfinite(p.y); };
    if (interior.empty() || !finite(p0) || !finite(p3))
        return false;
    const arma::uword m = interior.size();
    // Counts both ends as well, so t stays strictly between 0 and 1: three interior points give n
    // = 5 and t = 0.25, 0.5 and 0.75.
    const double n = double(m) + 2;
    arma::mat a(m, 2);
    arma::vec bx(m), by(m);
    for (arma::uword i = 0; i < m; ++i) {
        if (!finite(interior[i]))
            return false;
        const double t = double(i + 1) / (n - 1);
        const double u = 1 - t;
        a(i, 0) = 3 * t * u * u;
        a(i, 1) = 3 * t * t * u;
        // The terms of the two fixed ends are known and move to the right-hand side, which leaves
        // the two controls as the only unknowns. x and y share the matrix and are solved
        // separately.
        bx(i) = interior[i].x - u * u * u * p0.x - t * t * t * p3.x;
        by(i) = interior[i].y - u * u * u * p0.y - t * t * t * p3.y;
    }
    arma::mat inverse;
    try {
        // A single interior point gives one row for two unknowns, which has no ordinary inverse;
        // the pseudo-inverse still picks the solution of least norm.
        if (!arma::pinv(inverse, a))
            return false;
    } catch (const std::exception&) {
        return false;
    }
    const arma::vec x = inverse * bx;
    const arma::vec y = inverse * by;
    const DPoint r1(x(0), y(0));
    const DPoint r2(x(1), y(1));
    if (!finite(r1) || !finite(r2))
        return false;
    c1 = r1;
    c2 = r2;
    return true;
}

DPolySide* DBezierFit::sideFor(DDrawingEnvironment* drawing, const std::vector<QPoint>& points)
{
    const DDrawingGraphics& g = drawing->getDrawingGraphics();
    const size_t n = points.size();
    if (n < 2)
        return nullptr;
    const DPoint p0 = g.logicalToModel(points.front());
    const DPoint p3 = g.logicalToModel(points.back());
    if (n == 2)
        return new DSegment(new DVertex(p0.x, p0.y), new DVertex(p3.x, p3.y), nullptr);
    std::vector<DPoint> interior;
    for (size_t i = 1; i + 1 < n; ++i)
        interior.push_back(g.logicalToModel(points[i]));
    DPoint c1, c2;
    // The vertices are allocated only after the fit has succeeded, so a failure leaves nothing to
    // free.
    if (!fit(p0, p3, interior, c1, c2))
        return nullptr;
    return new DCurve(new DVertex(p0.x, p0.y), new DVertex(p3.x, p3.y), new DVertex(c1.x, c1.y),
                      new DVertex(c2.x, c2.y), nullptr);
}

// ---- straight strokes

DPencilTracker::DPencilTracker(DDrawingEnvironment* drawing, TView* view, const QPoint& press)
    : TTracker(view, press), drawing_(drawing)
{}

DPencilTracker::~DPencilTracker()
{
    // A tracker dropped mid-drag (the view went away) takes its preview
    // with it.
    if (side_) {
        drawing_->removeShape(side_);
        delete side_;
    }
}

void DPencilTracker::continueTracking(const QPoint& point)
{
    // endTracking passes the release point through here too; a release on the last point must not
    // set moved_, or a plain click would no longer make a vertex.
    if (point == lastPoint_)
        return;
    moved_ = true;
    const DPoint p = drawing_->getDrawingGraphics().logicalToModel(point);
    if (side_) {
        side_->getEnd()->displaceTo(p);
    } else {
        // The preview is made at the first change of position, so its start has to be read from
        // lastPoint_ before that is overwritten below.
        const DPoint start = drawing_->getDrawingGraphics().logicalToModel(lastPoint_);
        side_ = new DSegment(new DVertex(start.x, start.y), new DVertex(p.x, p.y), nullptr);
        drawing_->addShape(side_);
    }
    drawing_->forceRedraw(false, true);
    lastPoint_ = point;
}

void DPencilTracker::endTracking(const QPoint& point)
{
    const QPoint press = lastPoint_;
    continueTracking(point);
    if (side_) {
        // The preview leaves the drawing before the action is posted, and side_ is cleared so that
        // the destructor does not delete a segment now handed to the action.
        drawing_->removeShape(side_);
        DSegment* side = side_;
        side_ = nullptr;
        view_->postCommand(new DAddSegmentAction(drawing_, side));
    } else if (!moved_) {
        const DPoint p = drawing_->getDrawingGraphics().logicalToModel(press);
        view_->postCommand(new DShapeCommand(drawing_, new DVertex(p.x, p.y)));
    }
}

// ---- freehand strokes

DCurveTracker::DCurveTracker(DDrawingEnvironment* drawing, TView* view, const QPoint& press)
    : TTracker(view, press), drawing_(drawing), stroke_(press)
{
    // The lock is released once, by endTracking or, when the drag is cut short, by the destructor;
    // ended_ tells the two cases apart.
    drawing_->setClickLock(true);
}

DCurveTracker::~DCurveTracker()
{
    if (!ended_) {
        drawing_->clearTempCurvePoints();
        drawing_->setClickLock(false);
    }
}

void DCurveTracker::continueTracking(const QPoint& point)
{
    if (!stroke_.sample(point))
        return;
    lastPoint_ = point;
    drawing_->setTempCurvePoints(stroke_.points());
    drawing_->forceRedraw(false, true);
}

void DCurveTracker::endTracking(const QPoint& point)
{
    stroke_.finish(point);
    ended_ = true;
    drawing_->clearTempCurvePoints();
    drawing_->setClickLock(false);
    drawing_->forceRedraw(true, true);
    // A click without movement leaves one recorded point and gives no side, so nothing is posted;
    // the lock and the temporary points are already cleared by then.
    if (DPolySide* side = DBezierFit::sideFor(drawing_, stroke_.points()))
        view_->postCommand(new DAddSegmentAction(drawing_, side));
}
