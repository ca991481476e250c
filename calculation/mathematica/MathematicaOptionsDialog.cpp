// The options form at its fixed geometry.
#include "calculation/mathematica/MathematicaOptionsDialog.h"

#include "framework/TDialogKeys.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QFileDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSpacerItem>

namespace {

// Builds the options form at fixed positions, with layouts only inside the two button rows, and
// keeps each value twice. The widgets hold what the user is editing, while the members change only
// in accept, so after Cancel kernelPath() and translate() still give the values passed to the
// constructor. The path button asks for a file through one function pointer shared by all dialogs,
// which setFileChooser can swap.
QString askForKernel(QWidget* parent)
{
    return QFileDialog::getOpenFileName(
        parent, QCoreApplication::translate("MathematicaOptions", "Locate the Mathematica Kernel"));
}

MathematicaOptionsDialog::FileChooser gChooser = &askForKernel;

QString text(const char* source)
{
    // Captions are looked up under this one context and not under the class name that tr would
    // use, so translations have to be filed under it.
    return QCoreApplication::translate("MathematicaOptions", source);
}

} // namespace

void MathematicaOptionsDialog::setFileChooser(FileChooser chooser)
{
    // Null brings back the real file dialog, so changePath can call the pointer without a check.
    gChooser = chooser ? chooser : &askForKernel;
}

MathematicaOptionsDialog::MathematicaOptionsDialog(const QString& kernelPath, bool translate, QWidget* parent)
    : QDialog(parent), kernelPath_(kernelPath), translate_(translate)
{
    setObjectName(QStringLiteral("MathematicaOptions"));
    resize(382, 202);
    setWindowTitle(text("Mathematica Options"));

    auto* groupBox = new QGroupBox(this);
    groupBox->setObjectName(QStringLiteral("groupBox"));
    groupBox->setGeometry(QRect(12, 10, 360, 105));
    groupBox->setMinimumSize(QSize(360, 90));
    groupBox->setTitle(text("Path to Kernel"));

    // The group box is the parent, so these coordinates count from its corner and not from the
    // dialog's.
    pathText_ = new QLineEdit(groupBox);
    pathText_->setObjectName(QStringLiteral("pathText"));
    pathText_->setGeometry(QRect(10, 20, 341, 21));

    auto* pathRow = new QWidget(groupBox);
    pathRow->setObjectName(QStringLiteral("horizontalLayoutWidget"));
    pathRow->setGeometry(QRect(0, 59, 351, 32));
    auto* pathLayout = new QHBoxLayout(pathRow);
    pathLayout->setObjectName(QStringLiteral("horizontalLayout"));
    pathLayout->setContentsMargins(0, 0, 0, 0);
    pathLayout->addItem(new QSpacerItem(228, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    pathButton_ = new QPushButton(pathRow);
    pathButton_->setObjectName(QStringLiteral("pathButton"));
    pathButton_->setText(text("Change..."));
    pathLayout->addWidget(pathButton_);

    translateCheck_ = new QCheckBox(this);
    translateCheck_->setObjectName(QStringLiteral("translateCheck"));
    translateCheck_->setGeometry(QRect(10, 127, 178, 20));
    translateCheck_->setText(text("Translate e to E and i to I"));

    auto* buttonRow = new QWidget(this);
    buttonRow->setObjectName(QStringLiteral("layoutWidget"));
    buttonRow->setGeometry(QRect(12, 153, 361, 43));
    auto* buttons = new QHBoxLayout(buttonRow);
    buttons->setObjectName(QStringLiteral("hboxLayout"));
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->addItem(new QSpacerItem(131, 31, QSizePolicy::Expanding, QSizePolicy::Minimum));
    okButton_ = new QPushButton(buttonRow);
    okButton_->setObjectName(QStringLiteral("okButton"));
    okButton_->setText(text("OK"));
    // Return presses this button while no other auto-default button has the focus.
    okButton_->setDefault(true);
    buttons->addWidget(okButton_);
    cancelButton_ = new QPushButton(buttonRow);
    cancelButton_->setObjectName(QStringLiteral("cancelButton"));
    cancelButton_->setText(text("Cancel"));
    buttons->addWidget(cancelButton_);

    groupBox->raise();
    buttonRow->raise();
    translateCheck_->raise();

    pathText_->setText(kernelPath_);
    translateCheck_->setChecked(translate_);

    connect(pathButton_, &QPushButton::clicked, this, &MathematicaOptionsDialog::changePath);
    connect(okButton_, &QPushButton::clicked, this, &MathematicaOptionsDialog::accept);
    connect(cancelButton_, &QPushButton::clicked, this, &MathematicaOptionsDialog::reject);
    TDialogKeys::startInField(this, pathText_, okButton_);
}

void MathematicaOptionsDialog::changePath()
{
    const QString chosen = gChooser(this);
    // A cancelled file dialog gives an empty string, and the path already in the field then stays.
    // A chosen path goes into the field only, so Cancel still discards it.
    if (!chosen.isEmpty())
        pathText_->setText(chosen);
}

void MathematicaOptionsDialog::accept()
{
    // The members are set before the base call, which closes the dialog and emits accepted, so
    // whoever reacts to that signal reads the new values.
    kernelPath_ = pathText_->text();
    translate_ = translateCheck_->isChecked();
    QDialog::accept();
}
