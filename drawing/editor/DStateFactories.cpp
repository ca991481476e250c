// States are circles of 0.45 times the default side on screen; the glue
// between their parts is made by the "Add State" command.
#include "drawing/editor/DStateFactories.h"

#include "drawing/editor/DDrawingEnvironment.h"
#include "drawing/editor/DModelCommands.h"
#include "drawing/editor/DStateCommand.h"
#include "drawing/editor/MakeShapeDialogs.h"
#include "drawing/model/DCircle.h"
#include "drawing/model/DDrawingGraphics.h"
#include "drawing/model/DSegment.h"
#include "drawing/model/DVertex.h"
#include "drawing/model/DVertexHolders.h"
#include "framework/TView.h"
#include "mathmodel/DVariable.h"

#include <memory>

// Tools for the states of a diagram: one makes a state, the others lock and unlock positions.
// Making one asks for the name and the start and final choices, and a cancelled dialog gives null,
// so no step is made. The parts are only built and placed here; the returned command adds them to
// the drawing and ties them together.
TTarvolinCommand* DFState::generate(DShapeSet*, DDrawingEnvironment* drawing, const DPoint& centre)
{
    TView* view = drawing->getView();
    MakeStateDialog dialog(view ? view->dialogParent() : nullptr);
    if (dialog.exec() != QDialog::Accepted)
        return nullptr;
    return makeState(drawing, centre, dialog.getLabel(), dialog.isStartState(), dialog.isFinalState());
}

TTarvolinCommand* DFState::makeState(DDrawingEnvironment* drawing, const DPoint& p, const QString& label,
                                     bool start, bool final)
{
    // This is the diameter in model units. With a side of 75 and a scale of 1, d is 33.75 and the
    // radius 16.875.
    const double d =
        0.45 * DDrawingGraphics::kShapeDefaultSideLength * drawing->getDrawingGraphics().getScale();
    // The fill does more than colour: the selection tool takes a filled circle as a state, so that
    // its whole disc answers a press.
    DDrawingProperties white;
    white.setHasFill(true);
    white.setFillColor(Qt::white);
    auto* state = new DCircle(new DVertex(p.x, p.y, nullptr), new DVariable(d / 2, false), white);
    DCircle* inner = nullptr;
    if (final) {
        auto* centre = new DVertex(p.x, p.y, nullptr);
        centre->hide();
        // Five sixths of the outer radius: with d at 24 the outer radius is 12 and the inner one
        // 10.
        inner = new DCircle(centre, new DVariable(5 * d / 12, false));
    }
    DSegment* arrow = nullptr;
    if (start) {
        // The head starts exactly on the rim, where the command's holder will keep it. With d at
        // 24 the tail lies 30 left of the centre and the head 12, giving a length of 18.
        auto* tail = new DVertex(p.x - 1.25 * d, p.y, nullptr);
        auto* head = new DVertex(p.x - 0.5 * d, p.y, nullptr);
        tail->hide();
        head->hide();
        arrow = new DSegment(tail, head, nullptr);
        // Both property objects are local copies, so each has to be set back for the arrow head to
        // show.
        DDrawingProperties properties = arrow->getDrawingProperties();
        DLineProperties line = properties.getLineProperties();
        line.setRightHead(true);
        properties.setLineProperties(line);
        arrow->setDrawingProperties(properties);
    }
    return new DStateCommand(drawing, state, inner, label, arrow);
}

TTarvolinCommand* DFLockStates::generate(DShapeSet*, DDrawingEnvironment* drawing, const DPoint&)
{
    // The set of centres is deleted on return, while the holders go to the command. If there is no
    // set, the command gets an empty one.
    std::unique_ptr<DSet<DVertex*>> centres(drawing->getAllCircleCenters());
    auto* holders = new DSet<DConstraintHolder*>;
    if (centres)
        for (DVertex* v : *centres)
            holders->append(new DFixedVertexCH(v, false));
    return new DFixingConstraintCommand(drawing, holders, true);
}

TTarvolinCommand* DFUnlockStates::generate(DShapeSet*, DDrawingEnvironment* drawing, const DPoint&)
{
    return new DRemoveConstraintsCommand(drawing, drawing->findFixingConstraints());
}
