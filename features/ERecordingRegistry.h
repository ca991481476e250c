// The scoped switch to a recording section's node arena: every tree a
// recording makes, reads, copies or deletes is built in the section's own
// arena, so the main arena's sweeps never collect a recorded tree and the
// section's clearing never touches anyone else's. The previous arena comes
// back when the scope ends, also when an exception passes.
#pragma once

#include "mathmodel/ScriptNodeStoreScope.h"

class ERecordingRegistry {
public:
    explicit ERecordingRegistry(ScriptNodeRegistry* arena) : scope_(arena) {}

private:
    ScriptNodeStoreScope scope_;
};
