// The math constructs that the editor selections insert for a command id. The
// constructs and their creation dialogs live in a higher layer, which installs
// its two functions at start-up; until then no command id makes a construct.
#pragma once

#include <QString>

class EStructComp;
class QWidget;

namespace EConstructCommands {
// Whether the id is one of the constructs the installed maker makes.
using Makes = bool (*)(int commandId);
// The construct for the id, or null (unknown id, or a cancelled dialog).
using Make = EStructComp* (*)(int commandId, QWidget* parent, const QString& selectionText);

// Null for either removes both.
void install(Makes makes, Make make);
bool makesConstruct(int commandId);
EStructComp* makeConstruct(int commandId, QWidget* parent, const QString& selectionText);
} // namespace EConstructCommands
