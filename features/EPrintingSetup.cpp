// The page-setup dialog as the document's printing options dialog.
#include "features/EPrintingSetup.h"

#include "document/EDocument.h"
#include "features/PageOptionsDialog.h"

void EPrintingSetup::install()
{
    EDocument::setPrintingOptionsDialog([](EDocument* document, QWidget* parent) {
        PageOptionsDialog dialog(document, parent);
        return dialog.exec() == QDialog::Accepted;
    });
}
