// The LaTeX stream interface's package record and the plain walks over a
// paragraph's and a list's components; everything else is the
// implementation's.
#include "document/ETeXWriter.h"

ETeXWriter::~ETeXWriter() = default;

void ETeXWriter::writeComponents(ETextComp* const* first, ETextComp* const* last)
{
    for (; first != last; ++first)
        writeComponent(*first, false);
}

void ETeXWriter::writeListComponents(ETextComp* const* first, ETextComp* const* last, bool delimit)
{
    for (; first != last; ++first)
        writeComponent(*first, delimit);
}
