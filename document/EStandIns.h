// Carets and ranges hold positions in the state of the document they were
// made in, and undo steps keep them for as long as they live. A stand-in
// component (a calculation's placeholder) is replaced by what it stands for
// through a change no undo step records: while it waits, every caret or
// range made in its container notes where it stood, and when it gives way
// each noted position after it moves on by the number of components that
// took its place, in the selections the steps keep as in the view's. So
// Undo of the typing done beside a placeholder takes the typed text out,
// not a part of the answer that came meanwhile.
#pragma once

class EEditorSelection;
class ETextComp;
class ETextContainer;

namespace EStandIns {

// The component waits from now on; it must be taken off (`replaced` or
// `remove`) before it is deleted.
void add(const ETextComp* standIn);
// It has given way to `count` components at its place in the container it
// was noted in: the positions noted after it move on by count - 1.
void replaced(const ETextComp* standIn, int count);
// It waits no longer and stays as it is, or is gone: its notes are dropped.
void remove(const ETextComp* standIn);

// For carets and ranges: notes where the stand-ins waiting in the container
// stand, and forgets the selection's notes when it ends.
void note(EEditorSelection* selection, const ETextContainer* container);
void forget(EEditorSelection* selection);

} // namespace EStandIns
