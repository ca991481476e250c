// Form "MakeOverscript": a group of six accent choices, the text field and the
// OK/Cancel box. The chosen accent is read from the buttons only on accept().
#include "math/MakeOverscriptDialog.h"

#include "framework/TDialogKeys.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

namespace {
// Asks for a text and one of six accents, and translates the choice into a single character code.
// The constructor builds the radio buttons through addChoice, preselects the bar and seeds the
// text field. Pressing OK runs accept(), which turns the checked button into accent_ before the
// dialog closes. The text, by contrast, is read live from its field whenever text() is called.
QString tr_(char const* text)
{
    return QCoreApplication::translate("MakeOverscript", text);
}
} // namespace

// The accent starts as the bar, matching the button checked below, so accent() has a defined value
// even if the dialog is cancelled.
MakeOverscriptDialog::MakeOverscriptDialog(QString const& text, QWidget* parent)
    : QDialog(parent), accent_(QChar(barAccent_))
{
    setObjectName(QStringLiteral("MakeOverscript"));
    resize(287, 153);
    setWindowTitle(tr_("Create Overscript"));
    auto* layout = new QGridLayout(this);
    layout->setObjectName(QStringLiteral("gridLayout_2"));

    auto* group = new QGroupBox(this);
    group->setObjectName(QStringLiteral("groupBox"));
    group->setTitle(tr_("Overscript type"));
    // Must be set before the first addChoice call, which finds both the grid and the parent group
    // box through choices_.
    choices_ = new QGridLayout(group);
    choices_->setObjectName(QStringLiteral("gridLayout"));
    hatButton_ = addChoice("hatButton", "hat", 0, 0);
    dotButton_ = addChoice("dotButton", "dot", 0, 1);
    vectorButton_ = addChoice("vectorButton", "vector", 0, 2);
    tildeButton_ = addChoice("tildeButton", "tilde", 1, 0);
    doubleDotButton_ = addChoice("doubleDotButton", "double dot", 1, 1);
    barButton_ = addChoice("barButton", "bar", 1, 2);
    barButton_->setChecked(true);
    layout->addWidget(group, 0, 0, 1, 2);

    auto* label = new QLabel(this);
    label->setObjectName(QStringLiteral("label"));
    label->setText(tr_("Text contents:"));
    label->setAlignment(Qt::AlignRight | Qt::AlignTrailing | Qt::AlignVCenter);
    layout->addWidget(label, 1, 0);
    textEdit_ = new QLineEdit(this);
    textEdit_->setObjectName(QStringLiteral("textEdit"));
    layout->addWidget(textEdit_, 1, 1);
    label->setBuddy(textEdit_);

    buttonBox_ = new QDialogButtonBox(this);
    buttonBox_->setObjectName(QStringLiteral("buttonBox"));
    buttonBox_->setStandardButtons(QDialogButtonBox::Cancel | QDialogButtonBox::Ok);
    layout->addWidget(buttonBox_, 2, 1);
    connect(buttonBox_, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttonBox_, &QDialogButtonBox::rejected, this, &QDialog::reject);

    // The chain starts at the text field and goes to the button box before the accent choices,
    // which differs from the order of creation.
    setTabOrder(textEdit_, buttonBox_);
    setTabOrder(buttonBox_, vectorButton_);
    setTabOrder(vectorButton_, tildeButton_);
    setTabOrder(tildeButton_, doubleDotButton_);
    setTabOrder(doubleDotButton_, barButton_);
    setTabOrder(barButton_, dotButton_);
    setTabOrder(dotButton_, hatButton_);

    textEdit_->setText(text);
    TDialogKeys::startInField(this, textEdit_);
}

QRadioButton* MakeOverscriptDialog::addChoice(char const* name, char const* text, int row, int column)
{
    // The buttons share the group box as parent, which makes Qt treat them as mutually exclusive:
    // checking one unchecks the others.
    auto* button = new QRadioButton(choices_->parentWidget());
    button->setObjectName(QString::fromLatin1(name));
    button->setText(tr_(text));
    choices_->addWidget(button, row, column);
    return button;
}

QString MakeOverscriptDialog::text() const
{
    return textEdit_->text();
}

void MakeOverscriptDialog::accept()
{
    // At most one button is checked, so the order of these tests does not matter. The vector has
    // no test of its own and is what the final else stands for; a seventh choice would need its
    // own branch before it.
    if (barButton_->isChecked())
        accent_ = QChar(barAccent_);
    else if (dotButton_->isChecked())
        accent_ = QChar('.');
    else if (doubleDotButton_->isChecked())
        accent_ = QChar(0x2025);
    else if (hatButton_->isChecked())
        accent_ = QChar(0x2038);
    else if (tildeButton_->isChecked())
        accent_ = QChar('~');
    else
        accent_ = QChar(0x21C0);
    // Comes last because it closes the dialog and emits accepted(), after which listeners may read
    // accent().
    QDialog::accept();
}
