// State-diagram transitions: the transition tool records a stroke from one
// state to another, fits it with an arrowed Bezier side, asks for its label
// and adds it with invisible glue that keeps it on the two states.
#pragma once

#include "drawing/editor/DPencilTracker.h"
#include "framework/TTarvolinCommand.h"
#include "framework/TTracker.h"

#include <QString>
#include <utility>
#include <vector>

class DAttachedVertexCH;
class DCircle;
class DConstraintHolder;
class DCurve;
class DDrawingEnvironment;
class DOnCircleCH;
class DOnCurveCH;
class DOnSegmentCH;
class DVariable;
class DVertex;

class DTransitionTracker : public TTracker {
public:
    DTransitionTracker(DDrawingEnvironment* drawing, TView* view, const QPoint& press);
    ~DTransitionTracker() override;
    void continueTracking(const QPoint& point) override;
    void endTracking(const QPoint& point) override;
    DCircle* getSource() const { return source_; }

private:
    DDrawingEnvironment* drawing_;
    DCircle* source_;
    DStrokeRecorder stroke_;
    bool ended_ = false;
};

class DAddTransitionAction : public TTarvolinCommand {
public:
    static constexpr int kUndoId = 51;

    DAddTransitionAction(DDrawingEnvironment* drawing, DCircle* source, DCircle* target, DCurve* curve,
                         const QString& label);
    ~DAddTransitionAction() override;

    void redo() override;
    void undo() override;
    int id() const override { return kUndoId; }

    DCurve* getCurve() const { return curve_; }
    DVertex* getLabelVertex() const { return labelVertex_; }
    bool isApplied() const { return applied_; }

private:
    using Values = std::vector<std::pair<DVariable*, double>>;
    void build();
    void addAndSolve(DConstraintHolder* holder);
    Values snapshot() const;
    static void restore(const Values& values);

    DDrawingEnvironment* drawing_;
    DCurve* curve_;
    DCircle* source_;
    DCircle* target_;
    QString label_;
    DVertex* labelVertex_ = nullptr;
    DAttachedVertexCH* startGlue_ = nullptr;
    DOnCurveCH* labelOnCurve_ = nullptr;
    DOnCircleCH* endOnRim_ = nullptr;
    DOnSegmentCH* endDirection_ = nullptr;
    bool built_ = false;
    bool applied_ = false;
    // The drawing's values before the first redo solved, and after: undo
    // puts the first back, later redos the second.
    Values before_;
    Values after_;
};
