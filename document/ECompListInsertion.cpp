// A list caret is a text caret whose container is a component list.
#include "document/ECompListInsertion.h"

#include "document/ECompList.h"

ECompListInsertion::ECompListInsertion(ECompList* list, int position) : ETextInsertion(list, position) {}

ECompList* ECompListInsertion::getList() const { return static_cast<ECompList*>(container); }
