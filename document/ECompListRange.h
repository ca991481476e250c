// A range of consecutive components of one component list.
#pragma once

#include "document/ETextRange.h"

class ECompList;

class ECompListRange : public ETextRange {
public:
    ECompListRange(ECompList* list, int from, int to);
    ECompList* getList() const;
};
