// The transition tool's stroke and the undoable step that adds a transition.
// Its solves are undone with it: the values the first redo moved (the target
// state's radius included) go back on undo and come again on redo.
#include "drawing/editor/DTransitionTracker.h"

#include "document/ECompList.h"
#include "drawing/editor/DAddSegmentAction.h"
#include "drawing/editor/DDrawingEnvironment.h"
#include "drawing/editor/MakeShapeDialogs.h"
#include "drawing/model/DBaseLabel.h"
#include "drawing/model/DCircle.h"
#include "drawing/model/DCurve.h"
#include "drawing/model/DDrawingGraphics.h"
#include "drawing/model/DIncidenceHolders.h"
#include "drawing/model/DSegment.h"
#include "drawing/model/DStaticModel.h"
#include "drawing/model/DVertex.h"
#include "drawing/model/DVertexHolders.h"
#include "framework/TView.h"
#include "mathmodel/DVariable.h"

#include <QObject>
#include <memory>

// Turns a mouse stroke into either a plain segment or a labelled transition between two circles.
// The tracker looks up the source at the press, previews the sampled points during the drag and
// fits a side at the release. A fitted curve goes to an undoable command, which builds its shapes
// and holders once, on the first redo, and later only takes them out and puts them back. Value
// snapshots from before and after that build replace any new solving. The applied flag decides
// whether the drawing or the command must free the objects.
DTransitionTracker::DTransitionTracker(DDrawingEnvironment* drawing, TView* view, const QPoint& press)
    : TTracker(view, press), drawing_(drawing),
      source_(drawing->getCircleUnder(drawing->getDrawingGraphics().logicalToModel(press))), stroke_(press)
{
    drawing_->setClickLock(true);
}

// A tracker destroyed before its release still has to drop the preview and free the click lock;
// after endTracking both are already done.
DTransitionTracker::~DTransitionTracker()
{
    if (!ended_) {
        drawing_->clearTempCurvePoints();
        drawing_->setClickLock(false);
    }
}

void DTransitionTracker::continueTracking(const QPoint& point)
{
    // A point the recorder turns down changes nothing, so neither the preview nor the redraw is
    // repeated for it.
    if (!stroke_.sample(point))
        return;
    lastPoint_ = point;
    drawing_->setTempCurvePoints(stroke_.points());
    drawing_->forceRedraw(false, true);
}

void DTransitionTracker::endTracking(const QPoint& point)
{
    stroke_.finish(point);
    // Preview and lock are cleared before the early returns and the modal dialog below, so every
    // way out leaves the drawing usable.
    ended_ = true;
    drawing_->clearTempCurvePoints();
    drawing_->setClickLock(false);
    drawing_->forceRedraw(true, true);
    const int n = stroke_.count();
    if (n < 2)
        return;
    // The unique_ptr frees the fitted side on each return below; release() hands it over only when
    // a command is made.
    std::unique_ptr<DPolySide> side(DBezierFit::sideFor(drawing_, stroke_.points()));
    if (!side)
        return;
    // Two points give a straight side, which is added as a plain segment without asking for states
    // or a label.
    if (n == 2) {
        view_->postCommand(new DAddSegmentAction(drawing_, side.release()));
        return;
    }
    // The cast is unchecked: it relies on sideFor returning a DCurve for three or more points.
    auto* curve = static_cast<DCurve*>(side.get());
    DDrawingProperties properties = curve->getDrawingProperties();
    DLineProperties line = properties.getLineProperties();
    line.setRightHead(true);
    properties.setLineProperties(line);
    curve->setDrawingProperties(properties);
    curve->hideConstraints();
    // The target is looked up at the release point. Nothing requires it to differ from the source,
    // so a stroke may return to the circle it left.
    DCircle* target = drawing_->getCircleUnder(drawing_->getDrawingGraphics().logicalToModel(point));
    if (!source_ || !target)
        return;
    MakeTransitionDialog dialog(view_ ? view_->dialogParent() : nullptr);
    if (dialog.exec() != QDialog::Accepted)
        return;
    view_->postCommand(new DAddTransitionAction(drawing_, source_, target,
                                                static_cast<DCurve*>(side.release()), dialog.getLabel()));
}

DAddTransitionAction::DAddTransitionAction(DDrawingEnvironment* drawing, DCircle* source, DCircle* target,
                                           DCurve* curve, const QString& label)
    : TTarvolinCommand(QObject::tr("Add Transition"), drawing->getView(), nullptr), drawing_(drawing),
      curve_(curve), source_(source), target_(target), label_(label)
{}

// While applied, the shapes and holders belong to the drawing. Otherwise they are the command's,
// and those never built are still null, which delete ignores.
DAddTransitionAction::~DAddTransitionAction()
{
    if (applied_)
        return;
    // Holders first: they refer to the curve and the label vertex.
    delete startGlue_;
    delete labelOnCurve_;
    delete endOnRim_;
    delete endDirection_;
    delete labelVertex_;
    delete curve_;
}

DAddTransitionAction::Values DAddTransitionAction::snapshot() const
{
    Values values;
    std::unique_ptr<DSet<DVariable*>> all(drawing_->getAllVariables());
    // A missing set gives an empty snapshot, and restoring that changes nothing.
    if (all)
        for (DVariable* v : *all)
            values.emplace_back(v, v->getValue());
    return values;
}

void DAddTransitionAction::restore(const Values& values)
{
    // The exact comparison is intended: only variables whose value really changed are written.
    for (const auto& pair : values)
        if (pair.first->getValue() != pair.second)
            pair.first->setValue(pair.second);
}

// Holders are solved one at a time, so each solve starts from the values the previous one left.
void DAddTransitionAction::addAndSolve(DConstraintHolder* holder)
{
    drawing_->addConstraintHolder(holder);
    DStaticModel(drawing_, holder).runModel();
}

void DAddTransitionAction::build()
{
    // Taken before anything is added, so it holds the values that undo must bring back.
    before_ = snapshot();
    drawing_->addShape(curve_);
    startGlue_ = new DAttachedVertexCH(source_->getCentre(), curve_->getStart(), false);
    addAndSolve(startGlue_);
    endOnRim_ = new DOnCircleCH(target_->getCentre(), target_->getRadius(), curve_->getEnd(), false);
    addAndSolve(endOnRim_);
    // The on-rim holder already deals with where the end lies; this one relates the end, the
    // target's centre and control point 2, and so concerns the direction of arrival.
    endDirection_ =
        new DOnSegmentCH(curve_->getEnd(), target_->getCentre(), curve_->getControlPoint(2), false);
    addAndSolve(endDirection_);
    // Read after the three solves, so the label starts at the middle of the settled curve, not of
    // the raw stroke.
    const DPoint middle = curve_->getCenterPoint();
    labelVertex_ = new DVertex(middle.x, middle.y, nullptr);
    auto* label = new DShapeLabel(new ECompList(label_));
    label->registerIn(drawing_);
    labelVertex_->addLabel(label);
    labelVertex_->hide();
    const double scale = drawing_->getDrawingGraphics().getScale();
    label->moveBy(DPoint(-DDrawingGraphics::kDDistanceOffset * 8 / 9 * scale, 0));
    drawing_->addShape(labelVertex_);
    labelOnCurve_ = new DOnCurveCH(curve_, labelVertex_);
    drawing_->addConstraintHolder(labelOnCurve_);
    labelOnCurve_->hide();
    DStaticModel(drawing_, labelOnCurve_).runModel();
    drawing_->sendShapeToBack(curve_);
    // The radius was handed to the on-rim holder and may have moved in a solve. It is set here to
    // 0.225 of the default side length times the scale, ahead of the second snapshot, so redo
    // repeats it.
    target_->getRadius()->setValue(DDrawingGraphics::kShapeDefaultSideLength * scale * 0.45 * 0.5);
    built_ = true;
    after_ = snapshot();
}

void DAddTransitionAction::redo()
{
    if (!built_) {
        build();
    } else {
        // Shapes return before the holders that refer to them, and the saved values come last, in
        // place of a new solve.
        drawing_->restoreShape(curve_);
        drawing_->restoreShape(labelVertex_);
        drawing_->addConstraintHolder(startGlue_);
        drawing_->addConstraintHolder(labelOnCurve_);
        drawing_->addConstraintHolder(endOnRim_);
        drawing_->addConstraintHolder(endDirection_);
        restore(after_);
    }
    drawing_->unselectAll(true);
    drawing_->modelUpdated();
    applied_ = true;
    drawing_->forceRedraw(true, true);
}

void DAddTransitionAction::undo()
{
    // The reverse of redo: holders leave before the shapes they refer to. Removing them does not
    // move other variables back, hence the restore.
    drawing_->removeConstraintHolder(startGlue_);
    drawing_->removeConstraintHolder(labelOnCurve_);
    drawing_->removeConstraintHolder(endOnRim_);
    drawing_->removeConstraintHolder(endDirection_);
    drawing_->removeShape(labelVertex_);
    drawing_->removeShape(curve_);
    restore(before_);
    drawing_->modelUpdated();
    applied_ = false;
    drawing_->forceRedraw(true, true);
}
