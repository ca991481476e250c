// The caret inside a component list (a slot of a structure).
#pragma once

#include "document/ETextInsertion.h"

class ECompList;

class ECompListInsertion : public ETextInsertion {
public:
    ECompListInsertion(ECompList* list, int position);
    ECompList* getList() const;
};
