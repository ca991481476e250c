// Shared form building and count checking of the row and column dialogs.
#include "math/MakeCountDialog.h"

#include "framework/TDialogKeys.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

// Builds forms whose count fields, once registered through addCountField, are validated together.
// Each edit of a field signals updateOkButton, which re-reads all fields through readCount and
// countsAreValid and enables OK to match; accept() repeats the same check. A subclass constructor
// creates its layout, adds the fields and the button box, and sets starting texts last, so that
// those texts already pass through the check. The form name is kept as a bare pointer and serves
// as translation context for the dialog's lifetime, so it must outlive the dialog, as a string
// literal does.
MakeCountDialog::MakeCountDialog(QWidget* parent, char const* formName) : QDialog(parent), formName_(formName)
{
    setObjectName(QString::fromLatin1(formName));
}

QString MakeCountDialog::tr_(char const* text) const
{
    return QCoreApplication::translate(formName_, text);
}

int MakeCountDialog::readCount(QLineEdit const* edit)
{
    bool ok = false;
    // A null field counts as 0, and so does text that fails to parse. Callers cannot tell these
    // from a typed 0, which is harmless here because 0 is below the smallest accepted count.
    int value = edit ? edit->text().toInt(&ok, 10) : 0;
    return ok ? value : 0;
}

bool MakeCountDialog::countsAreValid() const
{
    for (QLineEdit* edit : countFields_) {
        int value = readCount(edit);
        // Both bounds are inclusive: 1 and 1000 pass, while 0, -3 and 1001 fail. One bad field
        // refuses the whole form.
        if (value < 1 || value > maxCount_)
            return false;
    }
    return true;
}

QLineEdit* MakeCountDialog::addCountField(QGridLayout* layout, char const* labelName, char const* text,
                                          int labelRow, int labelColumn, int labelSpan, char const* editName,
                                          int editRow, int editColumn)
{
    auto* label = new QLabel(this);
    label->setObjectName(QString::fromLatin1(labelName));
    label->setText(tr_(text));
    label->setAlignment(Qt::AlignRight | Qt::AlignTrailing | Qt::AlignVCenter);
    layout->addWidget(label, labelRow, labelColumn, 1, labelSpan);

    auto* edit = new QLineEdit(this);
    edit->setObjectName(QString::fromLatin1(editName));
    layout->addWidget(edit, editRow, editColumn);
    label->setBuddy(edit);
    // Tested before the push_back below, so only the first field added becomes the one the dialog
    // starts in.
    if (countFields_.empty())
        TDialogKeys::startInField(this, edit);
    countFields_.push_back(edit);
    connect(edit, &QLineEdit::textChanged, this, &MakeCountDialog::updateOkButton);
    return edit;
}

void MakeCountDialog::addButtonBox(QGridLayout* layout, int row, int column)
{
    buttonBox_ = new QDialogButtonBox(this);
    buttonBox_->setObjectName(QStringLiteral("buttonBox"));
    buttonBox_->setOrientation(Qt::Horizontal);
    buttonBox_->setStandardButtons(QDialogButtonBox::Cancel | QDialogButtonBox::Ok);
    layout->addWidget(buttonBox_, row, column);
    // Although QDialog::accept is named, the call is virtual and lands in the accept() override
    // below, count check included.
    connect(buttonBox_, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttonBox_, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

void MakeCountDialog::updateOkButton()
{
    // A field can signal a change before addButtonBox has run, when there is no button to update.
    if (!buttonBox_)
        return;
    if (QPushButton* ok = buttonBox_->button(QDialogButtonBox::Ok))
        ok->setEnabled(countsAreValid());
}

void MakeCountDialog::accept()
{
    // The OK button is disabled for bad counts, but Return in a field still
    // reaches accept(); the dialog stays open instead of building a grid with
    // no rows or columns.
    if (!countsAreValid()) {
        QApplication::beep();
        return;
    }
    QDialog::accept();
}
