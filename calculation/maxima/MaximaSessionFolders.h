// The folders a session keeps its files in, each marked with the identity of
// the editor that made it: its process number, its start and the system's
// boot. A later session's start removes the marked folders of editors that
// are gone, however they ended.
#pragma once

#include <QString>

class MaximaSessionFolders {
public:
    // Marks the session's folder, made afresh, as this editor's.
    static bool markFolder(const QString& folder);
    // Removes the marked folders whose name starts with the prefix in the
    // parent folder, of this user, whose editor is gone.
    static void sweepFolders(const QString& parent, const QString& prefix);
};
