// Resource registration, done once whatever the number of callers.
#include "app/TResources.h"

#include <QtGlobal>

static void registerResources() { Q_INIT_RESOURCE(tarvolin); }

void initTarvolinResources()
{
    static const bool done = (registerResources(), true);
    Q_UNUSED(done);
}
