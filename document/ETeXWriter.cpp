// The LaTeX stream interface's package record and the plain walk over a
// paragraph's components; everything else is the implementation's.
#include "document/ETeXWriter.h"

ETeXWriter::~ETeXWriter() = default;

void ETeXWriter::writeComponents(ETextComp* const* first, ETextComp* const* last)
{
    for (; first != last; ++first)
        writeComponent(*first, false);
}
