// The value edit is checked as the user types: a text that is not a finite
// number keeps OK disabled, so no drawing is asked to take NaN or infinity.
#include "drawing/editor/DrawingVariableDialog.h"

#include "framework/TDialogKeys.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <cmath>

bool isFiniteNumberText(const QString& text)
{
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    return ok && std::isfinite(v);
}

// value_ and locked_ keep the values passed in until accept() replaces them, so after Cancel the
// getters still return the originals.
DrawingVariableDialog::DrawingVariableDialog(const QString& value, bool locked, QWidget* parent)
    : QDialog(parent), value_(value), locked_(locked)
{
    setObjectName("VariableQuery");
    setWindowTitle(tr("Variable Properties"));
    setWindowModality(Qt::WindowModal);
    resize(235, 109);
    auto* grid = new QGridLayout(this);
    auto* label = new QLabel(tr("Value:"));
    label->setObjectName("label");
    valueEdit_ = new QLineEdit(value);
    valueEdit_->setObjectName("valueEdit");
    lockBox_ = new QCheckBox(tr("Lock"));
    lockBox_->setObjectName("lockBox");
    lockBox_->setChecked(locked);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    buttons->setObjectName("buttonBox");
    okButton_ = buttons->button(QDialogButtonBox::Ok);
    grid->addWidget(label, 0, 0);
    grid->addWidget(valueEdit_, 0, 1);
    grid->addWidget(lockBox_, 1, 0, 1, 2);
    grid->addWidget(buttons, 2, 1);
    setTabOrder(valueEdit_, lockBox_);
    setTabOrder(lockBox_, buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    const auto check = [this] { okButton_->setEnabled(isFiniteNumberText(valueEdit_->text())); };
    connect(valueEdit_, &QLineEdit::textChanged, this, check);
    // The edit received its text before the signal was connected, so the first check has to be
    // made by hand.
    check();
    TDialogKeys::startInField(this, valueEdit_, okButton_);
}

// The test is repeated because accept() is a public slot and can be called without the OK button.
// Text that fails leaves the dialog open. The value is stored as typed, including any spaces
// around the number.
void DrawingVariableDialog::accept()
{
    if (!isFiniteNumberText(valueEdit_->text()))
        return;
    value_ = valueEdit_->text();
    locked_ = lockBox_->isChecked();
    QDialog::accept();
}
