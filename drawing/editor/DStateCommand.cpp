// Making a state.
#include "drawing/editor/DStateCommand.h"

#include "document/ECompList.h"
#include "drawing/editor/DDrawingEnvironment.h"
#include "drawing/model/DBaseLabel.h"
#include "drawing/model/DCircle.h"
#include "drawing/model/DIncidenceHolders.h"
#include "drawing/model/DLengthHolders.h"
#include "drawing/model/DSegment.h"
#include "drawing/model/DStaticModel.h"
#include "drawing/model/DVertex.h"
#include "drawing/model/DVertexHolders.h"
#include "framework/TCommandIds.h"

// Puts a state into the drawing as one undoable step: the circle with its name, and optionally an
// inner circle and an arrow. The first redo adds the parts and makes the holders that tie them,
// solving after each one. Later redos put the same objects back and replay those solves in order.
// Undo takes everything out but keeps it, so ownership passes between the drawing and the command,
// with inDrawing_ telling who has it.
DStateCommand::DStateCommand(DDrawingEnvironment* drawing, DShape* state, DShape* inner, const QString& name,
                             DShape* arrow)
    : TTarvolinCommand(QStringLiteral("Add State")), drawing_(drawing), state_(state), inner_(inner),
      name_(name), arrow_(arrow)
{}

DStateCommand::~DStateCommand()
{
    // The solvers go first, since they were built on the holders deleted below.
    models_.clear();
    // While the step is done the drawing has the shapes and holders. If it was undone or never
    // run, the command deletes them; before a first run there are no holders yet.
    if (inDrawing_)
        return;
    for (DConstraintHolder* h : holders())
        delete h;
    delete state_;
    delete inner_;
    delete arrow_;
}

int DStateCommand::id() const
{
    return UndoId::State;
}

// Lists the holders in the order they are made, leaving out the parts not asked for: one for a
// plain state, three with either an inner circle or an arrow, five with both.
std::vector<DConstraintHolder*> DStateCommand::holders() const
{
    std::vector<DConstraintHolder*> made;
    for (DConstraintHolder* h : {radiusHolder_, innerRadiusHolder_, centreTie_, arrowLength_, arrowOnCircle_})
        if (h)
            made.push_back(h);
    return made;
}

// The holder must be in the drawing before its model runs. Each solve starts from the result of
// the one before, so the order in models_ matters to redo and undo.
void DStateCommand::addSolved(DConstraintHolder* holder)
{
    drawing_->addConstraintHolder(holder);
    models_.push_back(std::make_unique<DStaticModel>(drawing_, holder));
    models_.back()->runModel();
}

void DStateCommand::redo()
{
    if (!madeOnce_) {
        drawing_->addShape(state_);
        auto* circle = static_cast<DCircle*>(state_);
        DVertex* c = circle->getCentre();
        auto* label = new DShapeLabel(new ECompList(name_));
        label->registerIn(drawing_);
        c->addLabel(label);
        c->hide();
        // The offset follows the zoom through the scale. With an offset of 9 the name moves by -8
        // in x and -13.5 in y from where it was placed.
        const double offset = DDrawingGraphics::kDDistanceOffset * drawing_->getDrawingGraphics().getScale();
        label->moveBy(DPoint(-8 * offset / 9, -3 * offset / 2));
        radiusHolder_ = new DRadiusCH(c, circle->getRadius(), false, nullptr);
        addSolved(radiusHolder_);
        if (inner_) {
            auto* innerCircle = static_cast<DCircle*>(inner_);
            drawing_->addShape(inner_);
            innerRadiusHolder_ =
                new DRadiusCH(innerCircle->getCentre(), innerCircle->getRadius(), false, nullptr);
            addSolved(innerRadiusHolder_);
            innerCircle->getCentre()->hide();
            // Ties the two centres together, after both radii have been settled by their own
            // solves.
            centreTie_ = new DAttachedVertexCH(innerCircle->getCentre(), c, false);
            addSolved(centreTie_);
        }
        if (arrow_) {
            auto* segment = static_cast<DSegment*>(arrow_);
            drawing_->addShape(arrow_);
            arrowLength_ = new DDistanceCH(segment);
            arrowLength_->hide();
            addSolved(arrowLength_);
            // Keeps the arrow's end on the rim, using the outer circle's own centre and radius.
            arrowOnCircle_ = new DOnCircleCH(c, circle->getRadius(), segment->getEnd(), false);
            addSolved(arrowOnCircle_);
        }
        madeOnce_ = true;
    } else {
        // Shapes return before the holders that refer to their vertices, and the models replay
        // last. Nothing is created again, so the pointers kept in models_ stay valid.
        drawing_->restoreShape(state_);
        if (inner_)
            drawing_->restoreShape(inner_);
        if (arrow_)
            drawing_->restoreShape(arrow_);
        for (DConstraintHolder* h : holders())
            drawing_->addConstraintHolder(h);
        for (auto& model : models_)
            model->redoModel();
    }
    drawing_->unselectAll(true);
    drawing_->modelUpdated();
    drawing_->forceRedraw(true, true);
    inDrawing_ = true;
}

void DStateCommand::undo()
{
    for (DConstraintHolder* h : holders())
        drawing_->removeConstraintHolder(h);
    drawing_->removeShape(state_);
    if (inner_)
        drawing_->removeShape(inner_);
    if (arrow_)
        drawing_->removeShape(arrow_);
    // The solves go back last first, each to the values it started from.
    for (auto it = models_.rbegin(); it != models_.rend(); ++it)
        (*it)->undoModel();
    drawing_->modelUpdated();
    drawing_->forceRedraw(true, true);
    // From here the destructor deletes the parts, unless a redo puts them back first.
    inDrawing_ = false;
}
