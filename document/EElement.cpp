// Defaults shared by every stored element: deletion through free, and empty
// legacy, LaTeX and text forms for elements that have none.
#include "document/EElement.h"

EElement::~EElement() = default;

void EElement::free()
{
    delete this;
}

void EElement::readFromLegacy(TLegacyInStream*) {}

void EElement::exportToTeX(ETeXStream*) {}

void EElement::writeToText(TextStream*) {}
