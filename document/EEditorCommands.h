// The document subsystem's descriptor table and the handlers through which the
// editor selections answer menu commands: clipboard and select-all, character
// styles, paragraph kinds, section inserts, and the insertion of an element
// that other subsystems' tables use for their element commands. The table
// also gives the element factory the document's stored classes.
#pragma once

#include "framework/TCommandHandler.h"

class EEditorSelection;

using EEditorCommandHandler = TCommandHandlerFor<EEditorSelection>;

namespace EEditorCommands {
// Registers the table (once; later calls give the element factory its makers again).
void registerTable();

// Inserts the element the row creates (or makes) at a selection that reduces
// to a text insertion; any other selection is refused with the beep. A row
// with neither creator nor maker is a command whose element is not built yet:
// its action stays disabled.
const EEditorCommandHandler& insertElement();
// Gives the selection the character style of the row's argument.
const EEditorCommandHandler& characterStyle();
// Gives the selection's paragraphs the kind of the row's argument.
const EEditorCommandHandler& paragraphKind();
} // namespace EEditorCommands
