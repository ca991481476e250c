// Plots: tracing on demand, the variables they follow, the hit test on the
// traced curves and the record.
#include "drawing/model/DPlot.h"

#include "document/ECompList.h"
#include "drawing/editor/DDrawingEnvironment.h"
#include "drawing/editor/DUndoSet.h"
#include "drawing/model/DBaseLabel.h"
#include "drawing/model/DDrawingGraphics.h"
#include "drawing/model/DIncidenceHolders.h"
#include "drawing/model/DPlotBuilder.h"
#include "drawing/model/DPlotData.h"
#include "drawing/model/DRecordCodes.h"
#include "drawing/model/DShapeMap.h"
#include "drawing/model/DVertex.h"
#include "drawing/model/DVertexModel.h"
#include "drawing/model/DrawingInStream.h"
#include "drawing/model/DrawingOutStream.h"
#include "framework/TInStream.h"
#include "framework/TOutStream.h"
#include "mathmodel/DVariable.h"
#include "mathmodel/MathEvaluator.h"

#include <memory>

// Keeps the curves of an equation, traced when the plot is first drawn and reused until they are
// invalidated. The equation lives in the label, so the label exists even while hidden, and showing
// or removing it only switches its visibility. Drawing builds the curves from the label's
// evaluator and subscribes to the additional variables it names. A notification from one of them
// drops the curves, and the next draw traces them again. Hit testing reads these cached curves and
// never traces.
DPlotVariableDependence::DPlotVariableDependence(DPlot* plot, DVariable* variable)
    : TSubscriber(variable), plot_(plot)
{}

DPlotVariableDependence::~DPlotVariableDependence()
{
    if (!TPublisher::closing_)
        detach();
}

void DPlotVariableDependence::notify()
{
    plot_->invalidatePlot();
}

DPlot::DPlot() = default;

DPlot::DPlot(DPlotLabel* label, bool showLabel) : label_(label)
{
    if (showLabel)
        label_->show();
    else
        label_->hide();
}

DPlot::~DPlot()
{
    // The subscriptions go first, while the label that supplied their variables still exists.
    dependencies_.clear();
    delete label_;
}

TTypeDescriptor DPlot::getDClass() const
{
    return kCodePlot;
}

// The order of the fields is the record format: readFrom() must take them in the same sequence.
void DPlot::writeTo(DrawingOutStream* out) const
{
    TOutStream* s = out->getStream();
    s->writeBoolean(visible_);
    label_->writeTo(out);
    s->writeInt(line_.getRawStyle());
    s->writeColor(line_.getLineColor());
}

void DPlot::readFrom(DrawingInStream* in)
{
    selected_ = false;
    visible_ = in->readBoolean();
    label_ = new DPlotLabel();
    in->noteLabel(label_);
    label_->registerIn(in->getDrawing());
    label_->readFrom(in);
    line_.setRawStyle(in->readRawStyle());
    line_.setLineColor(in->readColor());
}

void DPlot::readFromLegacy(DrawingInStream* in)
{
    selected_ = false;
    visible_ = in->readBoolean();
    auto read = std::make_unique<ECompList>();
    in->readList(read.get());
    DDrawingEnvironment* drawing = in->getDrawing();
    const QString y = drawing ? drawing->getDependentName() : QStringLiteral("y");
    const QString x = drawing ? drawing->getIndependentName() : QStringLiteral("x");
    ECompList* equation = nullptr;
    // Three cases, with the default names: "y = 2x" is kept as it is, "2x" becomes "y = 2x", and
    // an empty list becomes "y = x".
    if (read->getCount() > 0 && read->containsEqualSign()) {
        equation = read.release();
    } else if (read->getCount() > 0) {
        // A bare expression is the right-hand side of "y = ...".
        equation = new ECompList(y + QStringLiteral(" = "));
        // Taking from the front each time keeps the order of the components and empties the list,
        // which ends the loop.
        while (read->getCount() > 0)
            equation->appendElement(read->takeComponent(0));
    } else {
        equation = new ECompList(y + QStringLiteral(" = ") + x);
    }
    label_ = new DPlotLabel(equation);
    in->noteLabel(label_);
    label_->registerIn(drawing);
    label_->hide();
}

void DPlot::invalidatePlot()
{
    // The subscriptions stay until the next trace. This can run inside notify() of one of them, so
    // clearing dependencies_ here would destroy the object whose method is still running.
    curves_.clear();
    traced_ = false;
}

void DPlot::updateEvaluator()
{
    if (label_)
        label_->makeMathEvaluator();
}

DDrawingElement* DPlot::ownsPoint(const DPoint& p, const DDrawingGraphics& g)
{
    // The click tolerance is multiplied by the scale, so a scale of 2 doubles the distance
    // accepted around a curve.
    const double tolerance = DDrawingGraphics::kDClickTolerance * g.getScale();
    for (const auto& curve : curves_)
        if (curve->ownsPoint(p, tolerance))
            return this;
    return nullptr;
}

void DPlot::draw(DDrawingGraphics& g)
{
    if (!visible_ || !label_)
        return;
    if (!traced_) {
        MathEvaluator* e = label_->getMathEvaluator();
        // Returning before traced_ is set makes the next draw ask for an evaluator again.
        if (!e) {
            // An equation that cannot be evaluated shows as the diagonal.
            g.drawLine(g.getTopLeftPoint(), g.getBottomRightPoint());
            label_->draw(g);
            return;
        }
        // Built anew with each trace, so the subscriptions match the variables the equation has
        // now.
        dependencies_.clear();
        for (DVariable* v : label_->getAdditionalVariables())
            dependencies_.push_back(std::make_unique<DPlotVariableDependence>(this, v));
        DPlotFunction f(label_->getIndependentVariable(), label_->getDependentVariable(), e);
        DPlotBuilder builder(g, f, DPlotBuilder::kDefaultResolution);
        curves_.clear();
        for (DPlotData* d : builder.makePlots())
            curves_.emplace_back(d);
        traced_ = true;
    }
    const bool selected = isInSelection();
    // The push needs its matching pop below, under the same saved flag.
    if (selected)
        g.pushSelectLevel();
    g.setLineProperties(line_, true);
    for (const auto& curve : curves_)
        curve->draw(g);
    if (selected)
        g.popSelectLevel();
}

DBaseLabel* DPlot::generateLabel(DDrawingEnvironment*)
{
    label_->show();
    return label_;
}

DBaseLabel* DPlot::getLabel() const
{
    return label_;
}

void DPlot::removeLabel()
{
    label_->hide();
}

// The argument is ignored because the plot keeps its one label throughout.
void DPlot::restoreLabel(DBaseLabel*)
{
    label_->show();
}

void DPlot::recenterLabel(const DDrawingGraphics& g)
{
    if (label_)
        label_->setCenter(g.getCenterPoint());
}

DShape* DPlot::clone(DShapeMap* map)
{
    auto* copy = new DPlot(label_->clone(map), label_->isShown());
    copy->visible_ = visible_;
    // The pair lets the map lead from this plot to its copy.
    map->addShapePair(this, copy);
    return copy;
}

void DPlot::registerIn(DDrawingEnvironment* drawing)
{
    if (label_)
        label_->registerIn(drawing);
}

void DPlot::makeAttachment(const DPoint& p, DVertexModel* model)
{
    // The drag moves a new vertex at p, tied to this plot by the constraint.
    auto* grab = new DVertex(p.x, p.y);
    model->addVertex(grab, true, true, true);
    model->addConstraint(new DOnPlotCH(this, grab, true));
}

void DPlot::gatherSelectedLabels(DUndoSet* undoSet)
{
    // Recorded as hiding, not deletion, since the plot still needs the label's equation.
    if (label_ && label_->isSelected())
        undoSet->addUndo(new DHideLabelUndo(label_));
}
