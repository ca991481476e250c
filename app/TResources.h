// Registers the program's compiled-in resources (icons, cursors) and finds
// the folders installed beside it. The core is a static library, so the
// resource object is only linked in when something refers to it; every user
// of ":/images/..." calls initTarvolinResources first.
#pragma once

#include <QString>

void initTarvolinResources();

// The folders that travel with the program ("Calculation" with the rule
// files, "Documentation" with the help documents): beside the executable in
// the build tree, or under share/tarvolin next to the installed bin folder.
// Empty when neither exists.
QString bundleFolder(const QString& name);
// The same lookup from a given executable folder.
QString locateBundleFolder(const QString& executableDir, const QString& name);
