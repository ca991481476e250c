// Builds the five font rows of the text options dialog over the system's font
// families and copies the chosen families back on OK. A stored family that is
// not installed leaves its box on the first family of the list.
#include "document/TextOptionsDialog.h"

#include "document/TextPrefs.h"
#include "framework/TDialogKeys.h"

#include <QApplication>
#include <QComboBox>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSizePolicy>
#include <QSpacerItem>
#include <QVBoxLayout>

namespace {

// Adds one label and box pair to the column, returning the label and handing the box back through
// the reference. The widgets belong to parent.
QLabel* makeRow(QWidget* parent, QVBoxLayout* column, const char* rowName, const char* labelName,
                QComboBox*& box, const char* boxName)
{
    // Made without a parent; addLayout below hands it to the column, which then owns it.
    auto* row = new QHBoxLayout();
    row->setObjectName(QString::fromLatin1(rowName));
    auto* label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(labelName));
    QSizePolicy policy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    label->setSizePolicy(policy);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    row->addWidget(label);
    box = new QComboBox(parent);
    box->setObjectName(QString::fromLatin1(boxName));
    // The stretch of 1 gives the box all the spare width, while the label keeps its fixed size.
    row->addWidget(box, 1);
    // If a label's text, perhaps a translated one, holds a mnemonic, its key moves the focus to
    // this box.
    label->setBuddy(box);
    column->addLayout(row);
    return label;
}

void selectFamily(QComboBox* box, const QString& family)
{
    // The whole name must match, case included, so a family is not mistaken for a longer one that
    // begins alike.
    const int i = box->findText(family, Qt::MatchExactly | Qt::MatchCaseSensitive);
    box->setCurrentIndex(i >= 0 ? i : 0);
}

} // namespace

void Ui::TextOptionsDialog::setupUi(QDialog* dialog)
{
    dialog->setObjectName(QStringLiteral("TextOptionsDialog"));
    dialog->setWindowModality(Qt::ApplicationModal);
    dialog->resize(353, 205);

    widget = new QWidget(dialog);
    widget->setObjectName(QStringLiteral("widget"));
    // Both panels are placed by fixed geometry and the dialog has no layout of its own, so
    // resizing it does not move them. A further row needs more height here and in the dialog.
    widget->setGeometry(QRect(15, 10, 321, 136));
    auto* column = new QVBoxLayout(widget);
    column->setObjectName(QStringLiteral("verticalLayout"));
    column->setContentsMargins(0, 0, 0, 0);
    label = makeRow(widget, column, "horizontalLayout", "label", textComboBox, "textComboBox");
    label_2 = makeRow(widget, column, "horizontalLayout_2", "label_2", mathComboBox, "mathComboBox");
    label_3 = makeRow(widget, column, "horizontalLayout_3", "label_3", italicComboBox, "italicComboBox");
    label_4 = makeRow(widget, column, "horizontalLayout_4", "label_4", boldComboBox, "boldComboBox");
    label_5 = makeRow(widget, column, "horizontalLayout_5", "label_5", codeComboBox, "codeComboBox");

    layoutWidget = new QWidget(dialog);
    layoutWidget->setObjectName(QStringLiteral("layoutWidget"));
    layoutWidget->setGeometry(QRect(15, 160, 321, 33));
    auto* buttons = new QHBoxLayout(layoutWidget);
    buttons->setObjectName(QStringLiteral("hboxLayout"));
    buttons->setContentsMargins(0, 0, 0, 0);
    // The expanding spacer takes the free width and pushes both buttons to the right.
    buttons->addItem(new QSpacerItem(131, 31, QSizePolicy::Expanding, QSizePolicy::Minimum));
    okButton = new QPushButton(layoutWidget);
    okButton->setObjectName(QStringLiteral("okButton"));
    buttons->addWidget(okButton);
    cancelButton = new QPushButton(layoutWidget);
    cancelButton->setObjectName(QStringLiteral("cancelButton"));
    buttons->addWidget(cancelButton);

    // Must follow the creation of the labels and buttons, whose pointers it uses unchecked.
    retranslateUi(dialog);
    // accept is virtual, so OK runs the override that stores the families; Cancel goes to reject
    // and leaves the preferences untouched.
    QObject::connect(okButton, SIGNAL(clicked()), dialog, SLOT(accept()));
    QObject::connect(cancelButton, SIGNAL(clicked()), dialog, SLOT(reject()));
}

// Sets nothing but texts, so it can be called again after a language change without touching the
// selections. The context string is the key translations are looked up under.
void Ui::TextOptionsDialog::retranslateUi(QDialog* dialog)
{
    dialog->setWindowTitle(QApplication::translate("TextOptionsDialog", "Text Options"));
    label->setText(QApplication::translate("TextOptionsDialog", "Text Font:"));
    label_2->setText(QApplication::translate("TextOptionsDialog", "Math Font:"));
    label_3->setText(QApplication::translate("TextOptionsDialog", "Italic Font:"));
    label_4->setText(QApplication::translate("TextOptionsDialog", "Bold Font:"));
    label_5->setText(QApplication::translate("TextOptionsDialog", "Code Font:"));
    okButton->setText(QApplication::translate("TextOptionsDialog", "OK"));
    cancelButton->setText(QApplication::translate("TextOptionsDialog", "Cancel"));
}

TextOptionsDialog::TextOptionsDialog(TextPrefs* p, QWidget* parent) : QDialog(parent), prefs_(p)
{
    setupUi(this);
    const QStringList families = QFontDatabase().families();
    // The boxes are filled before any family is selected, since selectFamily searches the items
    // already there.
    for (QComboBox* box : {textComboBox, mathComboBox, italicComboBox, boldComboBox, codeComboBox})
        box->addItems(families);
    selectFamily(textComboBox, prefs_->textFont);
    selectFamily(mathComboBox, prefs_->mathFont);
    selectFamily(italicComboBox, prefs_->italicFont);
    selectFamily(boldComboBox, prefs_->boldFont);
    selectFamily(codeComboBox, prefs_->codeFont);
    TDialogKeys::startInField(this, textComboBox, okButton);
}

void TextOptionsDialog::accept()
{
    // Stores what each box shows, so a family that was not installed is replaced by the list's
    // first one unless another was picked. The object is edited in place, not owned, and must
    // outlive the dialog.
    prefs_->textFont = textComboBox->currentText();
    prefs_->mathFont = mathComboBox->currentText();
    prefs_->italicFont = italicComboBox->currentText();
    prefs_->boldFont = boldComboBox->currentText();
    prefs_->codeFont = codeComboBox->currentText();
    // Comes last because the base class closes the dialog and emits accepted; code that reacts to
    // it then finds the new families in place.
    QDialog::accept();
}
