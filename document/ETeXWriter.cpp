// The LaTeX stream interface's package record; everything else is the
// implementation's.
#include "document/ETeXWriter.h"

ETeXWriter::~ETeXWriter() = default;
