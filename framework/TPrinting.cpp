// Finding and loading the printing module (framework/TModule.h).
#include "framework/TPrinting.h"

#include "framework/TModule.h"

namespace TPrinting {

TModuleLoader& loader()
{
    // Constructed once even when threads race here, so callers share one load result; a failure is
    // kept, not retried, until test folders are set.
    static TModuleLoader instance(QStringLiteral("libtarvolin_printing.so"), QStringLiteral("printing"),
                                  kEntryName, openModuleEntry<Module, kInterfaceVersion>);
    return instance;
}

Module* module(QString* error)
{
    return static_cast<Module*>(loader().get(error));
}

} // namespace TPrinting
