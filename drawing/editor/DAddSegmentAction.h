// The undoable step of a pencil stroke ("Drawing"): adds the drawn side and
// joins its ends to what lies under them: a lone side or the end of a chain
// grows into a chain, a chain's two ends close it, two chains merge, a free
// vertex is taken over. Undo pulls the side out again and gives the free
// vertices it took over back to the drawing.
#pragma once

#include "framework/TTarvolinCommand.h"

class DDrawingEnvironment;
class DPolygon;
class DPolySide;
class DVertex;

class DAddSegmentAction : public TTarvolinCommand {
public:
    static constexpr int kUndoId = 48;

    // The side must not be in the drawing; the action owns it while undone.
    DAddSegmentAction(DDrawingEnvironment* drawing, DPolySide* side);
    ~DAddSegmentAction() override;

    void redo() override;
    void undo() override;
    int id() const override { return kUndoId; }

    DPolySide* getSide() const { return side_; }
    DPolygon* getChain() const { return chain_; }
    bool isApplied() const { return applied_; }

private:
    void joinStart(DVertex* under);
    void joinEnd(DVertex* under);
    // Puts the free vertex in the end's place; returns it.
    DVertex* takeOver(DVertex* end, DVertex* free);
    void giveBack(DVertex*& taken);

    DDrawingEnvironment* drawing_;
    DPolySide* side_;
    DPolygon* chain_ = nullptr;     // the chain the side joined, or null
    DVertex* takenStart_ = nullptr; // free vertices the side took over
    DVertex* takenEnd_ = nullptr;
    bool applied_ = false;
};
