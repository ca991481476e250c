// The target search of a drag: first the objects between the pointer and the
// smallest expression holding both pointer and mover, matched as that
// expression; then that expression and the objects down to the mover's
// parent, each matched as itself. Over another equation, drop rules from the
// deepest object under the pointer outwards.
#include "calculation/MathTracker.h"

#include "calculation/AMDropAction.h"
#include "calculation/AMShuffleAction.h"
#include "calculation/GGateway.h"
#include "calculation/GRule.h"
#include "calculation/GRuleSet.h"
#include "calculation/NodeLocationList.h"
#include "document/EDocument.h"
#include "document/EEditorSelection.h"
#include "document/EParagraph.h"
#include "document/ETextFlow.h"
#include "document/ETextRange.h"
#include "mathmodel/PComponentIterator.h"
#include "mathmodel/ScriptNode.h"
#include "mathmodel/ScriptObject.h"
#include "mathmodel/ScriptPosition.h"
#include "parsers/PMathParser.h"

#include "framework/TView.h"

#include <exception>

namespace {
bool isEquation(EParagraph* paragraph)
{
    return paragraph && paragraph->isEquation();
}

// The mouse overlay's colour stage for a found target.
const int kTargetStage = 3;
} // namespace

// Every early return sets syntaxError_, which makes continueTracking and endTracking do nothing.
// Past them, moverRoot_ and moverPath_ are both set.
MathTracker::MathTracker(TView* view, const QPoint& point)
    : TTracker(view, point), session_(GGateway::currentSession())
{
    range_ = boost::dynamic_pointer_cast<ETextRange>(view->getSelection());
    if (!range_) {
        syntaxError_ = true;
        return;
    }
    moverParagraph_ = targetParagraph_ = range_->getContainer()->getParagraph();
    moverRegion_ = range_->regionForm();
    moverRoot_ = parse(moverParagraph_);
    if (!moverRoot_) {
        syntaxError_ = true;
        return;
    }
    // Both pointers name one tree while the drag is over its own equation. Code that frees must
    // therefore compare them first, as releaseTargetRoot does.
    targetRoot_ = moverRoot_;
    // Building this path also marks the dragged object as mover in the tree, which the
    // NodeLocationList constructor does through setMover or markMovers.
    moverPath_ = std::make_unique<NodeLocationList>(moverRoot_, range_);
    targetIsMoverPath_ = true;
    status(QStringLiteral(" "));
}

MathTracker::~MathTracker()
{
    // A drag that never ended (the view went first) still lets its trees go.
    if (moverRoot_ && !engineHasEnded() && ScriptNode::isActive()) {
        releaseTargetRoot();
        moverRoot_->free();
    }
}

// The caller owns the returned tree. On failure whatever the parser built is freed here and the
// reason is already in the status line, so callers need only test for null.
ScriptObject* MathTracker::parse(EParagraph* paragraph)
{
    if (!paragraph)
        return nullptr;
    PMathParser parser(paragraph, true);
    ScriptNode* tree = parser.doParse();
    auto* equation = dynamic_cast<ScriptObject*>(tree);
    if (parser.hasErrors() || !equation) {
        // Read before the tree, which may be an error symbol, goes.
        status(parser.hasErrors() ? parser.errorMessage() : QStringLiteral("Syntax Error"));
        if (tree)
            tree->free();
        ScriptNode::cleanUp();
        return nullptr;
    }
    equation->validate();
    ScriptNode::cleanUp();
    return equation;
}

// More than a query: when the session has changed it also clears the tree, match and rule
// pointers. Setting syntaxError_ makes later tracking calls return early. The paths may stay,
// since destroying them deletes their entries and not the nodes.
bool MathTracker::engineHasEnded()
{
    if (GGateway::currentSession() == session_)
        return false;
    moverRoot_ = targetRoot_ = target_ = nullptr;
    shuffleMatches_.clear();
    dropMatches_.clear();
    shuffleRule_ = nullptr;
    dropRule_ = nullptr;
    syntaxError_ = true;
    return true;
}

void MathTracker::status(const QString& text)
{
    view_->setStatusMessage(text);
}

NodeLocationList* MathTracker::targetPath() const
{
    return targetIsMoverPath_ ? moverPath_.get() : ownTargetPath_.get();
}

void MathTracker::setTargetPath(std::unique_ptr<NodeLocationList> path)
{
    ownTargetPath_ = std::move(path);
    targetIsMoverPath_ = false;
}

void MathTracker::useMoverPathAsTarget()
{
    ownTargetPath_.reset();
    targetIsMoverPath_ = true;
}

void MathTracker::dropTarget()
{
    if (target_)
        target_->setTarget(false);
    target_ = nullptr;
    shuffleRule_ = nullptr;
    dropRule_ = nullptr;
}

// The mover's tree is left alone when both pointers share it; only a separately parsed target tree
// is freed.
void MathTracker::releaseTargetRoot()
{
    if (targetRoot_ && targetRoot_ != moverRoot_)
        targetRoot_->free();
    targetRoot_ = nullptr;
}

void MathTracker::continueTracking(const QPoint& point)
{
    lastPoint_ = point;
    // busy_ turns away a call that arrives while an earlier one is still working on the paths and
    // matches.
    if (busy_ || syntaxError_)
        return;
    if (engineHasEnded()) {
        view_->clearMouseOverlay();
        status(QStringLiteral("No Action Possible"));
        return;
    }
    busy_ = true;
    shuffleMatches_.clear();
    dropMatches_.clear();
    // Kept so that an unchanged target is not framed again on every mouse move.
    ScriptObject* before = target_;

    if (moverRegion_.contains(point)) {
        useMoverPathAsTarget();
        if (targetRoot_ != moverRoot_) {
            releaseTargetRoot();
            targetRoot_ = moverRoot_;
        }
        targetParagraph_ = moverParagraph_;
        dropTarget();
        status(QStringLiteral("No action possible"));
        if (before)
            view_->clearMouseOverlay();
        busy_ = false;
        return;
    }

    ETextFlow* flow = view_->getDocument()->getFlow();
    auto* under = dynamic_cast<EParagraph*>(flow->ownerOfPoint(point));
    if (!under) {
        // Outside every block the last target stays.
    } else if (under == targetParagraph_) {
        // After a failed parse there is no target path, so moving on within the same faulty
        // paragraph does not parse it again.
        if (isEquation(under) && targetPath()) {
            // The new path is complete before setTargetPath destroys the old one, from which it
            // may be built. The tree is reused, so moving within one equation costs no parse.
            setTargetPath(std::make_unique<NodeLocationList>(targetPath(), point));
            findATarget();
            if (target_ != before)
                frameTarget(kTargetStage);
        }
    } else {
        targetParagraph_ = under;
        if (!isEquation(under)) {
            ownTargetPath_.reset();
            targetIsMoverPath_ = false;
            dropTarget();
            releaseTargetRoot();
            status(QStringLiteral("No action possible"));
        } else if (under == moverParagraph_) {
            // Back over the mover's own equation from another one: the paths
            // and the tree belong to this equation again.
            dropTarget();
            releaseTargetRoot();
            targetRoot_ = moverRoot_;
            // Built from the mover path, the new path has the same top node, and findATarget
            // recognises the mover's own equation by that.
            setTargetPath(std::make_unique<NodeLocationList>(moverPath_.get(), point));
            findATarget();
        } else {
            // The old target's flag is cleared first, because its node may go with the tree
            // released below.
            dropTarget();
            ScriptObject* tree = parse(under);
            releaseTargetRoot();
            if (tree) {
                targetRoot_ = tree;
                setTargetPath(std::make_unique<NodeLocationList>(targetRoot_, point));
                findATarget();
            } else {
                ownTargetPath_.reset();
                targetIsMoverPath_ = false;
            }
        }
        if (target_)
            frameTarget(kTargetStage);
        else
            view_->clearMouseOverlay();
    }
    busy_ = false;
}

// Takes the mover path R, C, M and the pointer path R, A, B. The common root is R: B and then A
// are flagged with the rules evaluated on R, then R and C are flagged and evaluated as themselves,
// and the search stops before M. The first match ends it.
void MathTracker::findATarget()
{
    dropTarget();
    NodeLocationList* path = targetPath();
    if (!path || !moverPath_)
        return;
    ScriptObject* candidate = path->bottomNode();
    ScriptObject* mover = moverPath_->bottomNode();
    GRuleSet* rules = GRuleSet::getInstance();
    bool found = false;
    try {
        if (path->topNode() == moverPath_->topNode()) {
            ScriptObject* root = moverPath_->commonRoot(path);
            // Between the pointer and the common root, matched as the root.
            for (candidate = path->bottomNode(); candidate && candidate != root && !found;) {
                // The flag is set before the rules are evaluated and taken back when nothing
                // matches, so a search leaves at most its found candidate flagged.
                candidate->setTarget(true);
                rules->evaluateShuffle(root, shuffleMatches_);
                found = !shuffleMatches_.empty();
                if (!found) {
                    candidate->setTarget(false);
                    candidate = path->nodeAbove(candidate);
                }
            }
            // The root and below it towards the mover, each matched as itself.
            if (!found) {
                for (candidate = root; candidate && candidate != mover && !found;) {
                    candidate->setTarget(true);
                    rules->evaluateShuffle(candidate, shuffleMatches_);
                    found = !shuffleMatches_.empty();
                    if (!found) {
                        candidate->setTarget(false);
                        candidate = moverPath_->nodeBelow(candidate);
                    }
                }
            }
        } else {
            // The dragged part counts as its whole equation here. Candidates run from the deepest
            // object under the pointer up to and including the other equation's root.
            ScriptObject* dragged = moverPath_->topNode();
            for (candidate = path->bottomNode(); candidate && !found;) {
                candidate->setTarget(true);
                rules->evaluateDrop(dragged, candidate, dropMatches_);
                found = !dropMatches_.empty();
                if (!found) {
                    candidate->setTarget(false);
                    candidate = path->nodeAbove(candidate);
                }
            }
        }
    } catch (const std::exception&) {
        // Matches collected before the throw are not used, since shuffleRule_ and dropRule_ are
        // set only after the check of found.
        if (candidate)
            candidate->setTarget(false);
        found = false;
    }
    if (!found) {
        status(QStringLiteral("No action possible"));
        return;
    }
    target_ = candidate;
    // continueTracking empties both lists before a search and one search fills only one of them,
    // so the list that is not empty supplies the tag. Three matches show the first tag followed by
    // "...".
    const std::string tag =
        !shuffleMatches_.empty() ? shuffleMatches_.front()->getTag() : dropMatches_.front()->getTag();
    shuffleRule_ = shuffleMatches_.empty() ? nullptr : shuffleMatches_.front();
    dropRule_ = dropMatches_.empty() ? nullptr : dropMatches_.front();
    const std::size_t count = shuffleMatches_.size() + dropMatches_.size();
    status(QString::fromStdString(tag) + (count > 1 ? QStringLiteral("...") : QString()));
}

void MathTracker::frameTarget(int stage)
{
    ScriptPosition* position = target_ ? target_->getPosition() : nullptr;
    ETextContainer* container = position ? position->getStart().getContainer() : nullptr;
    if (!container)
        return;
    // The recorded start and end indices are turned back into a selection, whose region gives the
    // shape of the frame.
    EEditorSelectionPtr over =
        container->rangeToSelection(position->getStart().getIndex(), position->getEnd().getIndex());
    view_->setMouseOverlay(over->regionForm(), stage);
}

// The release point is not used: what gets applied is the target and rule that the last
// continueTracking left.
void MathTracker::endTracking(const QPoint&)
{
    if (syntaxError_)
        return;
    if (engineHasEnded()) {
        view_->clearMouseOverlay();
        status(QStringLiteral("No Action Possible"));
        return;
    }
    view_->clearMouseOverlay();
    NodeLocationList* path = targetPath();
    TTarvolinCommand* command = nullptr;
    // Different top nodes mean two separate trees, so both go to the drop command. With a shared
    // top, one tree goes to the shuffle command.
    if (target_ && path && path->topNode() != moverPath_->topNode() && dropRule_) {
        command = new AMDropAction(range_, dropRule_, path->topNode(), target_, moverPath_->topNode());
    } else if (target_ && path && shuffleRule_) {
        // Finds again the expression the rule was matched on in findATarget. A target on the mover
        // path was matched as itself, another one as the common root: for the paths R, C, M and R,
        // A, B, target C gives C and target B gives R.
        ScriptObject* node = moverPath_->containsNode(target_) ? target_ : moverPath_->commonRoot(path);
        command = new AMShuffleAction(range_, shuffleRule_, path->topNode(), node);
    }
    if (command) {
        // The command has the trees now.
        targetRoot_ = nullptr;
        // Both pointers are cleared before the command is posted, so the destructor will not free
        // trees that the command holds.
        moverRoot_ = nullptr;
        view_->postCommand(command);
    } else {
        // Without a command the trees end here: first the flag, then a separate target tree, then
        // the mover's.
        dropTarget();
        releaseTargetRoot();
        if (moverRoot_)
            moverRoot_->free();
        moverRoot_ = nullptr;
        ScriptNode::cleanUp();
    }
    // The commands were given nodes, not paths, so the paths can go in either case.
    ownTargetPath_.reset();
    moverPath_.reset();
}
