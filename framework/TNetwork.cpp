// Finding and loading the network module (framework/TModule.h).
#include "framework/TNetwork.h"

#include "framework/TModule.h"

namespace {

// One loader stands behind the four functions below, so folders set for a test reach both
// moduleFolders() and the next module() call.
TModuleLoader& loader()
{
    static TModuleLoader instance(QStringLiteral("libtarvolin_network.so"), QStringLiteral("network"),
                                  TNetwork::kEntryName,
                                  openModuleEntry<TNetwork::Module, TNetwork::kInterfaceVersion>);
    return instance;
}

} // namespace

namespace TNetwork {

QString moduleFileName()
{
    return loader().fileName();
}

QStringList moduleFolders()
{
    return loader().folders();
}

Module* module(QString* error)
{
    // The pointer left openModuleEntry as a Module* turned into void*, so it must be cast back to
    // exactly that type.
    return static_cast<Module*>(loader().get(error));
}

void setModuleFoldersForTesting(const QStringList& folders)
{
    loader().setFoldersForTesting(folders);
}

} // namespace TNetwork
