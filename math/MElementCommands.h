// The new math construct each math-element command inserts. The editor
// selections answer the command ids with an insert-element command around the
// construct made here; commands that run a creation dialog give null when it
// is cancelled, and then nothing is inserted. Plots, links, drawings and
// queries belong to other subsystems and are not made here.
#pragma once

#include <QString>

class EStructComp;
class QWidget;

namespace MElementCommands {
// Whether the id is one of the math constructs made here (105 and 111-129).
bool makesConstruct(int commandId);
// The construct for the id, or null (unknown id, or a cancelled dialog).
// selectionText seeds the accent dialog; parent parents the dialogs.
EStructComp* makeConstruct(int commandId, QWidget* parent, QString const& selectionText);
}
