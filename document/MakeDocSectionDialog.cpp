// Form of the section dialog: one spin box for the column count, limited to
// what a page can hold side by side, and the OK/Cancel box.
#include "document/MakeDocSectionDialog.h"

#include "framework/TDialogKeys.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QSpinBox>

namespace {

// Builds the form once in the constructor, looking up its texts in one translation context, and
// reads the answer back from the spin box on request. The buttons merely end the dialog with
// accept or reject.
QString tr_(const char* text)
{
    return QCoreApplication::translate("MakeDocSection", text);
}

} // namespace

MakeDocSectionDialog::MakeDocSectionDialog(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("MakeDocSection"));
    setWindowTitle(tr_("Create Section"));
    resize(204, 102);
    auto* grid = new QGridLayout(this);
    grid->setObjectName(QStringLiteral("gridLayout"));

    auto* label = new QLabel(tr_("Columns"), this);
    label->setObjectName(QStringLiteral("label"));
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    grid->addWidget(label, 0, 0);

    columnSpinner_ = new QSpinBox(this);
    columnSpinner_->setObjectName(QStringLiteral("columnSpinner"));
    // The spin box enforces the limits, so columnCount stays within 2 to 4 and needs no check of
    // its own.
    columnSpinner_->setRange(2, 4);
    columnSpinner_->setValue(2);
    grid->addWidget(columnSpinner_, 0, 1);
    label->setBuddy(columnSpinner_);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->setObjectName(QStringLiteral("buttonBox"));
    grid->addWidget(buttons, 1, 0, 1, 2);
    // The button box only emits signals; without these two connections neither button would close
    // the dialog.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    TDialogKeys::startInField(this, columnSpinner_);
}

// Answers the spin box's value after a cancel as well, so the caller has to look at the dialog's
// result first.
int MakeDocSectionDialog::columnCount() const
{
    return columnSpinner_->value();
}
