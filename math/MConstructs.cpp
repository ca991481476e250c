// The math subsystem's registration: its descriptor table gives the element
// factory one maker per stored tag; "Calc" has none on purpose, so a stored
// pending calculation reads back as a missing marker.
#include "math/MConstructs.h"

#include "document/MissingMarker.h"
#include "math/EDerivClipData.h"
#include "math/EGridClipData.h"
#include "math/MElementCommands.h"
#include "math/MLegacyComponents.h"

void MConstructs::registerMakers()
{
    // What cannot be read stands as a missing marker.
    MissingMarker::registerMaker();
    MElementCommands::registerTable();
    EGridClipData::registerPayload();
    EDerivClipData::registerPayload();
    MLegacyComponents::registerMakers();
}
