// Form "MakeMatrix": "rowsEdit" and "colsEdit" beside labels spanning two
// columns, the OK/Cancel box under them.
#include "math/MakeMatrixDialog.h"

#include <QGridLayout>
#include <QLineEdit>

// Lays out two count fields that the base class validates as a pair, so OK needs both to be good.
MakeMatrixDialog::MakeMatrixDialog(QWidget* parent) : MakeCountDialog(parent, "MakeMatrix")
{
    resize(251, 131);
    setWindowTitle(tr_("Create Matrix"));
    auto* layout = new QGridLayout(this);
    layout->setObjectName(QStringLiteral("gridLayout"));
    rowsEdit_ = addCountField(layout, "label", "Rows:", 0, 0, 2, "rowsEdit", 0, 2);
    colsEdit_ = addCountField(layout, "label_2", "Columns:", 1, 0, 2, "colsEdit", 1, 2);
    for (QLineEdit* edit : {rowsEdit_, colsEdit_})
        edit->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    addButtonBox(layout, 2, 2);
    // With rows at 2 and columns still empty, OK goes off for a moment; the next line turns it on
    // again.
    rowsEdit_->setText(QStringLiteral("2"));
    colsEdit_->setText(QStringLiteral("2"));
}
