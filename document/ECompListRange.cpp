// A list range is a text range whose container is a component list.
#include "document/ECompListRange.h"

#include "document/ECompList.h"

ECompListRange::ECompListRange(ECompList* list, int from, int to) : ETextRange(list, from, to) {}

ECompList* ECompListRange::getList() const { return static_cast<ECompList*>(container); }
