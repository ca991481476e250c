// Follows a drag of the selected part of an equation: over its own equation
// it looks for shuffle rules, over another equation for drop rules (with the
// whole dragged equation as mover), frames the target it found and names the
// rule in the status line; the release applies the first rule found.
#pragma once

#include "framework/TTracker.h"

#include <QRegion>
#include <QString>
#include <QtGlobal>

#include <boost/shared_ptr.hpp>

#include <memory>
#include <vector>

class EParagraph;
class ETextRange;
class GDropRule;
class GShuffleRule;
class NodeLocationList;
class ScriptObject;

class MathTracker final : public TTracker {
public:
    MathTracker(TView* view, const QPoint& point);
    ~MathTracker() override;

    void continueTracking(const QPoint& point) override;
    void endTracking(const QPoint& point) override;
    // The tracker needs no timer; kept for the trackers' common interface.
    void signalTimer() {}

    ScriptObject* getTarget() const { return target_; }
    bool hasSyntaxError() const { return syntaxError_; }

private:
    void findATarget();
    void frameTarget(int stage);
    void dropTarget();
    void setTargetPath(std::unique_ptr<NodeLocationList> path);
    void useMoverPathAsTarget();
    void releaseTargetRoot();
    NodeLocationList* targetPath() const;
    // Parses a paragraph; null (with "Syntax Error" shown) when it does not parse.
    ScriptObject* parse(EParagraph* paragraph);
    void status(const QString& text);
    // The engine ended during the drag: forgets the trees without touching them.
    bool engineHasEnded();

    // The paragraph of the dragged selection and the paragraph last seen
    // under the pointer.
    EParagraph* moverParagraph_ = nullptr;
    EParagraph* targetParagraph_ = nullptr;
    // The selection when the drag began, and its screen region.
    boost::shared_ptr<ETextRange> range_;
    QRegion moverRegion_;
    // Path from the mover equation's root down to the mover.
    std::unique_ptr<NodeLocationList> moverPath_;
    // Path in the equation under the pointer; the mover path itself while
    // the pointer is over the mover's equation (then this one is empty).
    std::unique_ptr<NodeLocationList> ownTargetPath_;
    bool targetIsMoverPath_ = true;
    // The two parsed equations (the same one while over the mover's).
    ScriptObject* moverRoot_ = nullptr;
    ScriptObject* targetRoot_ = nullptr;
    // The object currently tried or found as target, flagged as target.
    ScriptObject* target_ = nullptr;
    std::vector<GShuffleRule*> shuffleMatches_;
    std::vector<GDropRule*> dropMatches_;
    // The rule a release applies: the first found for the current target.
    GShuffleRule* shuffleRule_ = nullptr;
    GDropRule* dropRule_ = nullptr;
    bool syntaxError_ = false;
    bool busy_ = false;
    // The engine the trees and rules belong to; once it has ended they are
    // gone with it, and the drag applies nothing.
    quint64 session_;
};
