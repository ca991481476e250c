// The math subsystem's descriptor table: the Element menu and the math
// toolbar, one row per construct with its stored tag, its maker and, where
// the construct is set up in a dialog or differs from the empty stored form,
// its creator. The editor selections answer these commands by inserting what
// the row creates; plots, links, drawings and queries keep their places here
// until their own subsystems register rows for those ids.
#pragma once

#include <QString>

class EStructComp;
class QWidget;

namespace MElementCommands {
// Registers the table (once; later calls give the element factory its makers again).
void registerTable();
// Whether the id is a command that makes a construct.
bool makesConstruct(int commandId);
// The construct for the id, or null (unknown id, or a cancelled dialog).
// selectionText seeds the accent dialog; parent parents the dialogs.
EStructComp* makeConstruct(int commandId, QWidget* parent, QString const& selectionText);
} // namespace MElementCommands
