// The print dialog's choices as a printer holds them. Used by the printing
// module after its dialog, and by tests and benchmarks that set up a printer
// of their own; only code that links Qt's print support includes it.
#pragma once

#include "framework/TPrinting.h"

#include <QPrinter>

namespace TPrinting {

inline Choices choicesOf(const QPrinter& printer)
{
    Choices choices;
    choices.fromPage = printer.fromPage();
    choices.toPage = printer.toPage();
    choices.lastPageFirst = printer.pageOrder() == QPrinter::LastPageFirst;
    choices.copyCount = printer.copyCount();
    choices.deviceMakesCopies = printer.supportsMultipleCopies();
    return choices;
}

} // namespace TPrinting
