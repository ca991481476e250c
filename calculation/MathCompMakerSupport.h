// Helpers the result builder's visits share: the position an object records
// for the components its visit appends, and the optional parenthesis group
// that a visit builds into when its context binds tighter than it does.
#pragma once

#include "document/ECompList.h"
#include "document/EComponentGroup.h"
#include "document/ETextContainer.h"
#include "mathmodel/PComponentIterator.h"
#include "mathmodel/ScriptObject.h"
#include "mathmodel/ScriptPosition.h"

// Records, when it goes out of scope (also while an exception passes), the
// components appended to the target since it was made as the object's
// position.
class PositionBuilder {
public:
    PositionBuilder(ETextContainer* target, ScriptObject* object)
        : target_(target), object_(object), start_(target, target->getCount())
    {}
    ~PositionBuilder()
    {
        object_->setPosition(new ScriptPosition(start_, PComponentIterator(target_, target_->getCount())));
    }
    PositionBuilder(const PositionBuilder&) = delete;
    PositionBuilder& operator=(const PositionBuilder&) = delete;

private:
    ETextContainer* target_;
    ScriptObject* object_;
    PComponentIterator start_;
};

// Where a visit builds: the target itself, or a new list that becomes a
// parenthesis group appended to the target when the scope ends.
class GroupScope {
public:
    GroupScope(ETextContainer* target, bool enclose)
        : target_(target), list_(enclose ? new ECompList() : nullptr)
    {}
    ~GroupScope()
    {
        if (list_)
            target_->appendElement(new ParenthesisGroup(list_));
    }
    GroupScope(const GroupScope&) = delete;
    GroupScope& operator=(const GroupScope&) = delete;

    ETextContainer* list() const { return list_ ? static_cast<ETextContainer*>(list_) : target_; }

private:
    ETextContainer* target_;
    ECompList* list_;
};
