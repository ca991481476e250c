// Finding and loading a module of this program: a library of its own that
// holds code the first window never needs (with the Qt libraries it links),
// opened on first use. It is opened by its full path only, from the folders
// of this program's own installation, never through the library search path:
// a library of the same name elsewhere is not ours. A module once loaded
// stays loaded (its objects may outlive any user).
#pragma once

#include <QString>
#include <QStringList>

#include <mutex>

class TModuleLoader {
public:
    // Calls a module's entry, found by its name, with the interface version
    // the program was built with; answers what the module gives, or null when
    // the module was built for another version.
    using Open = void* (*)(void* entry);

    // name is what messages call the module ("network").
    TModuleLoader(QString fileName, QString name, const char* entryName, Open open);
    TModuleLoader(const TModuleLoader&) = delete;
    TModuleLoader& operator=(const TModuleLoader&) = delete;

    const QString& fileName() const { return fileName_; }
    // Where the module is looked for, in order: beside the executable (the
    // build folder), then where installation puts it.
    QStringList folders() const;
    // What the module gives, loaded on the first call from any thread; null
    // when it cannot be loaded, and then error says why, naming the module.
    void* get(QString* error);
    // For tests: the module is looked for in these folders from the next call
    // of get() on (an empty list restores the usual ones).
    void setFoldersForTesting(const QStringList& folders);

private:
    void* load(QString* error) const;

    const QString fileName_;
    const QString name_;
    const char* const entryName_;
    const Open open_;
    mutable std::mutex mutex_;
    void* module_ = nullptr;
    QString error_;
    bool tried_ = false;
    QStringList testFolders_;
};

// The Open of a module whose entry is Module* (*)(int interfaceVersion).
template <typename Module, int interfaceVersion>
void* openModuleEntry(void* entry)
{
    return reinterpret_cast<Module* (*)(int)>(entry)(interfaceVersion);
}
