// How much a session's working folder on the disk holds, counted by the
// editor: where Maxima has no mount namespace of its own, no file system of
// the session's bounds the folder, and the editor looks at it while a request
// runs instead. The folder is Maxima's to fill, so the count walks it through
// descriptors alone, never following a link, at any depth and whatever the
// names' bytes, and stops as soon as the bound is reached: however much
// Maxima made, a look costs no more than a folder filled to the bound.
#pragma once

#include <QString>
#include <QtGlobal>

namespace MaximaFolderUse {

// True where the folder and all below it hold the bytes (of disk taken, not
// of the sizes files claim) or the entries (files and folders, the folder
// itself among them) given, or more; and where it holds a folder the editor
// may not look into, whose contents cannot be counted. False where the
// folder is not there.
bool reaches(const QString& folder, quint64 bytes, quint64 entries);

} // namespace MaximaFolderUse
