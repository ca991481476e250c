// The form built in code with the object names and grid places of its
// designer form, so tests and scripts find each widget by name.
#include "features/LinkOptionsDialog.h"

#include "features/ELink.h"
#include "framework/TDialogKeys.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

// Starts with empty fields, so OK stays disabled until an address is typed.
LinkOptionsDialog::LinkOptionsDialog(QWidget* parent) : QDialog(parent)
{
    build();
}

// Fills the form from an existing link, which is only read here. build() must run first because it
// creates the fields being filled.
LinkOptionsDialog::LinkOptionsDialog(const ELink* link, QWidget* parent) : QDialog(parent)
{
    build();
    linkEdit_->setText(link->getTarget());
    displayEdit_->setText(link->getDisplay());
    // The box means the opposite of isFile: checked stands for a link that opens in the browser.
    // isFile() below turns it back the same way, so the two must change together.
    fileOption_->setChecked(!link->isFile());
    updateOk();
}

void LinkOptionsDialog::build()
{
    setObjectName(QStringLiteral("LinkOptions"));
    setWindowTitle(tr("Link Options"));
    setModal(true);
    resize(403, 156);
    // The layout is installed on the dialog, and the widgets have the dialog as parent, so they
    // are deleted with it.
    auto* grid = new QGridLayout(this);
    grid->setObjectName(QStringLiteral("gridLayout"));
    auto* label = new QLabel(tr("Link"), this);
    label->setObjectName(QStringLiteral("label"));
    label->setTextFormat(Qt::PlainText);
    grid->addWidget(label, 0, 0);
    fileOption_ = new QCheckBox(tr("Open in Browser"), this);
    fileOption_->setObjectName(QStringLiteral("fileOption"));
    grid->addWidget(fileOption_, 0, 1);
    linkEdit_ = new QLineEdit(this);
    linkEdit_->setObjectName(QStringLiteral("linkEdit"));
    // The last two numbers are row and column spans: the field runs under both the label and the
    // check box.
    grid->addWidget(linkEdit_, 1, 0, 1, 2);
    auto* label2 = new QLabel(tr("Text to Display"), this);
    label2->setObjectName(QStringLiteral("label_2"));
    label2->setTextFormat(Qt::PlainText);
    grid->addWidget(label2, 2, 0, 1, 2);
    displayEdit_ = new QLineEdit(this);
    displayEdit_->setObjectName(QStringLiteral("displayEdit"));
    grid->addWidget(displayEdit_, 3, 0, 1, 2);
    buttonBox_ = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttonBox_->setObjectName(QStringLiteral("buttonBox"));
    grid->addWidget(buttonBox_, 6, 0, 1, 2);
    // The two texts follow each other: a Tab after the address must lead to
    // the display text, not to the box, where the next letters toggled it.
    setTabOrder(linkEdit_, displayEdit_);
    // Each call places its second widget after its first, so the chain has to be set link by link
    // in this order.
    setTabOrder(displayEdit_, fileOption_);
    setTabOrder(fileOption_, buttonBox_);
    connect(buttonBox_, &QDialogButtonBox::accepted, this, &LinkOptionsDialog::accept);
    connect(buttonBox_, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Passing this as context ends the connection when the dialog is destroyed.
    connect(linkEdit_, &QLineEdit::textChanged, this, [this] { updateOk(); });
    // No textChanged has been sent yet, so the first state of OK is set by hand.
    updateOk();
    TDialogKeys::startInField(this, linkEdit_);
}

// An address of blanks alone counts as empty and keeps OK disabled.
void LinkOptionsDialog::updateOk()
{
    buttonBox_->button(QDialogButtonBox::Ok)->setEnabled(!linkEdit_->text().trimmed().isEmpty());
}

// Returned as typed, with any blanks around it; trimming is used only for the emptiness test.
QString LinkOptionsDialog::target() const
{
    return linkEdit_->text();
}

// May be empty, since only the address is required.
QString LinkOptionsDialog::displayText() const
{
    return displayEdit_->text();
}

bool LinkOptionsDialog::isFile() const
{
    return !fileOption_->isChecked();
}

void LinkOptionsDialog::accept()
{
    // Repeats the test behind the button, because accept() can also be called without OK. On a
    // blank address the dialog simply stays open.
    if (linkEdit_->text().trimmed().isEmpty())
        return;
    QDialog::accept();
}
