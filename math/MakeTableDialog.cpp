// Form "MakeTable": "rowsEdit" and "colsEdit" of fixed size, the OK/Cancel box
// under them; the tab order runs rows, then columns.
#include "math/MakeTableDialog.h"

#include <QGridLayout>
#include <QLineEdit>

MakeTableDialog::MakeTableDialog(QWidget* parent) : MakeCountDialog(parent, "MakeTable")
{
    resize(256, 118);
    setWindowTitle(tr_("Create Table"));
    auto* layout = new QGridLayout(this);
    layout->setObjectName(QStringLiteral("gridLayout"));
    rowsEdit_ = addCountField(layout, "label", "Rows:", 0, 1, 1, "rowsEdit", 0, 2);
    colsEdit_ = addCountField(layout, "label_2", "Columns:", 1, 0, 2, "colsEdit", 1, 2);
    for (QLineEdit* edit : {rowsEdit_, colsEdit_})
        edit->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    addButtonBox(layout, 2, 2);
    setTabOrder(rowsEdit_, colsEdit_);
    rowsEdit_->setText(QStringLiteral("2"));
    colsEdit_->setText(QStringLiteral("2"));
}
