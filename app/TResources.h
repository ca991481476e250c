// Registers the program's compiled-in resources (icons, cursors). The core is
// a static library, so the resource object is only linked in when something
// refers to it; every user of ":/images/..." calls this first.
#pragma once

void initTarvolinResources();
