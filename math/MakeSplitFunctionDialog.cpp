// Form "MakeSplitFunction": one count field "rowsEdit" and the OK/Cancel box.
#include "math/MakeSplitFunctionDialog.h"

#include <QGridLayout>
#include <QLineEdit>

// Lays out a single count field over the button box and relies on the base class to check it.
MakeSplitFunctionDialog::MakeSplitFunctionDialog(QWidget* parent)
    : MakeCountDialog(parent, "MakeSplitFunction")
{
    resize(233, 74);
    setWindowTitle(tr_("Create Split Function"));
    auto* layout = new QGridLayout(this);
    layout->setObjectName(QStringLiteral("gridLayout"));
    rowsEdit_ = addCountField(layout, "label", "Rows:", 0, 0, 1, "rowsEdit", 0, 1);
    addButtonBox(layout, 1, 1);
    // Setting the text after addButtonBox lets its change signal reach the OK button.
    rowsEdit_->setText(QStringLiteral("2"));
}
