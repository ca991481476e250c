// The extent of a clipboard payload: how many items, and for grid payloads the
// rows and columns, so that a paste can tell whether the payload fits.
#pragma once

#include <QtGlobal>

struct TExtendedClipDescriptor {
    qint32 size = 0;
    qint32 rows = 0;
    qint32 columns = 0;
};
