// Where the keyboard stands when a dialog opens. A dialog whose buttons come
// first in its focus chain opens with the keyboard on them: typed text is
// lost, Tab leads to Cancel and Return presses whichever button holds the
// keyboard. Every dialog therefore names its first field here.
#pragma once

class QDialog;
class QPushButton;
class QWidget;

namespace TDialogKeys {

// Each time the dialog shows, the keyboard goes to the field and the field's
// text is selected, so that what the user types replaces the old value
// (callers often fill a field after constructing the dialog, so this waits
// for the show); Return presses the accept button: the given one, or else
// the first OK-like button of the dialog's button box.
void startInField(QDialog* dialog, QWidget* field, QPushButton* accept = nullptr);

} // namespace TDialogKeys
