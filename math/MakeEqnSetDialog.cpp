// Form "MakeEqnSet": one count field "rowsEdit" and the OK/Cancel box.
#include "math/MakeEqnSetDialog.h"

#include <QGridLayout>
#include <QLineEdit>

// Lays out a single count field over the button box and leaves all checking to the base class.
MakeEqnSetDialog::MakeEqnSetDialog(QWidget* parent) : MakeCountDialog(parent, "MakeEqnSet")
{
    resize(239, 99);
    setWindowTitle(tr_("Create Equation Set"));
    auto* layout = new QGridLayout(this);
    layout->setObjectName(QStringLiteral("gridLayout"));
    rowsEdit_ = addCountField(layout, "label", "Rows:", 0, 0, 1, "rowsEdit", 0, 1);
    addButtonBox(layout, 1, 1);
    // Set after the box exists, so the change signal checks it against OK.
    rowsEdit_->setText(QStringLiteral("2"));
}
