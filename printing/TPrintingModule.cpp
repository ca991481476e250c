// The printing module: the print dialog of framework/TPrinting.h on Qt's
// print support. The editor loads it on first use (framework/TPrinting.cpp);
// it is built as a library of its own and is the only part linking Qt Print
// Support.
#include "framework/TPrinting.h"
#include "printing/TPrinterChoices.h"

#include <QPrintDialog>

namespace {

class PrintingModule : public TPrinting::Module {
public:
    bool print(QWidget* parent, const TPrinting::Job& job) override
    {
        QPrinter printer(QPrinter::HighResolution);
        QPrintDialog dialog(&printer, parent);
        if (dialog.exec() != QDialog::Accepted)
            return false;
        job(&printer, TPrinting::choicesOf(printer));
        return true;
    }
};

} // namespace

extern "C" __attribute__((visibility("default"))) TPrinting::Module*
tarvolin_printing_module(int interfaceVersion)
{
    if (interfaceVersion != TPrinting::kInterfaceVersion)
        return nullptr;
    static PrintingModule module;
    return &module;
}
