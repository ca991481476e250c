// Where the ink of a slot lies horizontally, for the marks centred over it
// (bars and accents). An italic letter leans to the right of its advance box,
// so a mark centred on the box looks pushed to the left of its letter.
#pragma once

class ECompList;

namespace MInk {

// Edges relative to the slot's basepoint x, after the slot's layout. A slot
// that starts or ends with a word answers that word's ink edge on that side;
// any other unit answers its box edge.
struct Span {
    int left = 0;
    int right = 0;
    int centre() const { return (left + right + 1) / 2; }
};

Span ofSlot(ECompList const* slot);

} // namespace MInk
