// Copying, taking out and taking in parts of a drawing: the work behind
// cut, copy, delete and paste. A removal records each split it makes in a
// DUndoSet so that merging the removed part back can undo them.
#include "drawing/editor/DDrawingEnvironment.h"

#include "drawing/editor/DUndoSet.h"
#include "drawing/model/DBaseLabel.h"
#include "drawing/model/DConstraintHolder.h"
#include "drawing/model/DLengthHolders.h"
#include "drawing/model/DPlot.h"
#include "drawing/model/DSegment.h"
#include "drawing/model/DShape.h"
#include "drawing/model/DShapeMap.h"
#include "drawing/model/DShapeSet.h"
#include "drawing/model/DVertex.h"
#include "mathmodel/DVariable.h"
#include "mathmodel/ScriptNode.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace {
// A part whose owner (at any level) is selected itself: the owner is copied
// or removed whole, so the part must not be handled a second time.
bool ownerSelected(DShape* member)
{
    for (DShape* p = member->getParent(); p; p = p->getParent())
        if (p->isSelected())
            return true;
    return false;
}

// Verdicts of DConstraintHolder::canBeRemoved.
enum Verdict { kKeep = 0, kSplitGroup = 1, kShrinkGroup = 2, kLeaveOne = 3, kTakeOut = 4, kLeaveAll = 5 };

const TTypeDescriptor kEqualLength("EqlC");
} // namespace

void DDrawingEnvironment::rejoinParts(DShape* owner, DShapeSet* merged)
{
    std::unique_ptr<DSet<DVertex*>> vertices(owner->getVertices());
    std::vector<DShape*> parts;
    owner->gatherOwnedParts(parts);
    for (int i = 0; i < merged->getCount(); ++i) {
        DShape* s = merged->getItem(i);
        const bool vertex = vertices && s->isVertex() && vertices->contains(static_cast<DVertex*>(s));
        if (!shapes_->containsItem(s) || (!vertex && std::find(parts.begin(), parts.end(), s) == parts.end()))
            continue;
        shapes_->removeItem(s);
        s->setParent(owner);
    }
}

DDrawingEnvironment* DDrawingEnvironment::cloneSelection(TResolver* resolver)
{
    DShapeMap map(resolver);
    auto* shapes = new DShapeSet();
    for (int i = 0; i < selectedShapes_->getCount(); ++i) {
        DShape* member = selectedShapes_->getItem(i);
        if (!ownerSelected(member))
            shapes->addItem(map.cloneShape(member));
    }
    auto* holders = new DSet<DConstraintHolder*>();
    for (DConstraintHolder* h : *constraints_)
        if (h->canBeCloned(&map))
            holders->append(h->clone(&map));
    auto* labels = new DSet<DShapeLabel*>();
    for (DShapeLabel* l : *labels_)
        if (l->isSelected())
            labels->append(l->clone(&map));
    auto* copy = new DDrawingEnvironment(graphics_, width_, height_, shapes, holders, labels, showAxes_,
                                         independentName_, dependentName_, showGrid_, gridThickness_,
                                         gridColor_, showFrame_);
    // The named variables travel with the part: its labels name them.
    copy->variables_.copyFrom(variables_, &map);
    return copy;
}

DDrawingEnvironment* DDrawingEnvironment::removeSelection(DUndoSet* undoSet)
{
    auto removedShapes = std::make_unique<DShapeSet>();
    auto removedHolders = std::make_unique<DSet<DConstraintHolder*>>();
    auto removedLabels = std::make_unique<DSet<DShapeLabel*>>();

    // Holders first, while the shapes still say whether they are selected.
    for (int i = 0; i < constraints_->getCount();) {
        DConstraintHolder* h = (*constraints_)[i];
        if (h->isSelected()) {
            h->releaseVertices();
            selectedHolders_->removeItem(h);
            constraints_->removeItem(h);
            removedHolders->append(h);
            continue;
        }
        const int verdict = h->canBeRemoved();
        const bool group = h->getDClass() == kEqualLength;
        if (verdict == kLeaveAll) {
            h->releaseVertices();
            constraints_->removeItem(h);
            removedHolders->append(h);
            continue;
        }
        if (verdict == kTakeOut) {
            h->releaseVertices();
            constraints_->removeItem(h);
            undoSet->addUndo(new DSplitConstraintUndo(h));
            continue;
        }
        if (group && verdict == kSplitGroup) {
            auto* eq = static_cast<DEqualLengthCH*>(h);
            std::unique_ptr<DSet<DSegment*>> taken(eq->removeSelectedSegments());
            auto* split = new DEqualLengthCH(std::vector<DSegment*>(taken->begin(), taken->end()));
            removedHolders->append(split);
            undoSet->addUndo(new DSplitEqualityUndo(eq, split));
            ++i;
            continue;
        }
        if (group && verdict == kShrinkGroup) {
            auto* eq = static_cast<DEqualLengthCH*>(h);
            undoSet->addUndo(new DDiminishEqualityUndo(eq, eq->removeSelectedSegments()));
            ++i;
            continue;
        }
        if (group && verdict == kLeaveOne) {
            auto* eq = static_cast<DEqualLengthCH*>(h);
            constraints_->removeItem(h);
            undoSet->addUndo(new DDiminishEqualityUndo(eq, eq->removeUnselectedSegments()));
            removedHolders->append(h);
            continue;
        }
        ++i;
    }

    // Shapes, in selection order. A part splits its owner; a part whose
    // owner is itself selected goes with the owner.
    std::vector<DShape*> members;
    for (int i = 0; i < selectedShapes_->getCount(); ++i)
        members.push_back(selectedShapes_->getItem(i));
    for (DShape* member : members) {
        if (ownerSelected(member) || removedShapes->containsItem(member))
            continue;
        DShape* parent = member->getParent();
        if (!parent) {
            if (shapes_->containsItem(member)) {
                shapes_->removeItem(member);
                removedShapes->addItem(member);
            }
            continue;
        }
        DShape* top = member->getTopLevel();
        if (removedShapes->containsItem(top) || !shapes_->containsItem(parent))
            continue;
        if (parent->isCircle()) {
            shapes_->removeItem(parent);
            removedShapes->addItem(parent);
            continue;
        }
        DSplitElementUndo* record = parent->removeElement(member);
        if (!record)
            continue; // a part its owner cannot give up stays where it is
        shapes_->removeItem(parent);
        member->setParent(nullptr);
        removedShapes->addItem(member);
        record->restoreResultShapes(this);
        undoSet->addUndo(record);
    }

    // Selected labels of what stays come off; selected free labels leave.
    for (int i = 0; i < shapes_->getCount(); ++i)
        shapes_->getItem(i)->gatherSelectedLabels(undoSet);
    for (DConstraintHolder* h : *constraints_)
        h->gatherSelectedLabels(undoSet);
    for (int i = 0; i < labels_->getCount();) {
        DShapeLabel* l = (*labels_)[i];
        if (l->isSelected()) {
            labels_->removeItem(l);
            removedLabels->append(l);
        } else {
            ++i;
        }
    }

    unselectAll(true);
    refresh(true);
    auto* removed =
        new DDrawingEnvironment(graphics_, width_, height_, removedShapes.release(), removedHolders.release(),
                                removedLabels.release(), showAxes_, independentName_, dependentName_,
                                showGrid_, gridThickness_, gridColor_, showFrame_);
    // The part keeps the named variables its labels use, values and all.
    DShapeMap map(nullptr);
    removed->variables_.copyFrom(variables_, &map);
    return removed;
}

void DDrawingEnvironment::mergeWith(DDrawingEnvironment* other, DUndoSet* undoSet)
{
    unselectAll(true);
    // Names the part brings that this drawing lacks join it with their
    // values; a name both have keeps this drawing's variable.
    for (int i = 0; i < other->variables_.getCount(); ++i) {
        DVarRecord* record = other->variables_.getRecord(i);
        bool known = false;
        for (int k = 0; k < variables_.getCount() && !known; ++k)
            known = variables_.getRecord(k)->getName() == record->getName();
        if (known || !record->getVariable())
            continue;
        DVariable* v = variables_.findEntry(record->getName());
        v->setFixed(record->getVariable()->isFixed());
        v->setValue(record->getVariable()->getValue());
        if (!record->isMarked())
            variables_.getRecord(variables_.getCount() - 1)->unmark();
    }
    std::unique_ptr<DShapeSet> shapes(other->detachShapes());
    std::unique_ptr<DSet<DConstraintHolder*>> holders(other->detachConstraints());
    std::unique_ptr<DSet<DShapeLabel*>> labels(other->detachLabels());
    for (int i = 0; i < shapes->getCount(); ++i) {
        DShape* s = shapes->getItem(i);
        s->registerIn(this);
        shapes_->addItem(s);
        selectedShapes_->addItem(s);
        s->select();
    }
    for (DConstraintHolder* h : *holders) {
        h->registerIn(this);
        h->reclaimVertices();
        constraints_->append(h);
        if (h->hasLabel() && h->getLabel())
            h->getLabel()->registerIn(this);
    }
    for (DShapeLabel* l : *labels) {
        l->registerIn(this);
        labels_->append(l);
    }
    delete other;
    if (undoSet) {
        // Shape splits first, so the holders and labels given back find their
        // shapes; a split of a split is undone before the split it came from.
        for (int i = undoSet->getCount(); i-- > 0;) {
            auto* split = dynamic_cast<DSplitShapeUndo*>(undoSet->getUndo(i));
            if (!split || !split->isPending())
                continue;
            split->undo(this);
            // The part that was taken off came back as a shape of its own;
            // the restored shape owns it again, so it leaves the top level.
            rejoinParts(split->getSplitShape(), shapes.get());
        }
        for (int i = 0; i < undoSet->getCount(); ++i)
            if (!undoSet->getUndo(i)->restoresShape())
                undoSet->getUndo(i)->undo(this);
    }
    // The merged labels read their math again against this drawing's names.
    {
        ScriptEnable scope;
        for (DConstraintHolder* h : *holders)
            if (h->hasLabel())
                h->updateLabel();
        for (int i = 0; i < shapes->getCount(); ++i)
            if (auto* plot = dynamic_cast<DPlot*>(shapes->getItem(i)))
                plot->updateEvaluator();
    }
    shapes->clear();
    refresh(true);
}
