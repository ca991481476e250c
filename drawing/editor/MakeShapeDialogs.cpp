// The state and transition dialogs place their widgets at fixed positions;
// the vertex dialog uses a grid and keeps OK disabled until both coordinates
// are finite numbers.
#include "drawing/editor/MakeShapeDialogs.h"

#include "drawing/editor/DrawingVariableDialog.h"
#include "framework/TDialogKeys.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {
// Builds three dialogs that collect a vertex's coordinates, a state's label and kind, and a
// transition's label. Each constructor creates its widgets, adds the shared OK and Cancel box and
// ends by handing its first field to TDialogKeys. The results leave in different ways: the vertex
// dialog exposes its edits, the state dialog copies its widgets into members on OK, and the
// transition dialog reads its edit when asked.
QDialogButtonBox* okCancel(QDialog* dialog)
{
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
    buttons->setObjectName("buttonBox");
    // QDialog::accept is virtual, so a dialog that overrides it, as MakeStateDialog does, gets its
    // own version called here.
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    return buttons;
}

// Without a parent the label must go into a layout that is installed on a widget, which then
// adopts it. Callers that use fixed geometry pass the dialog instead.
QLabel* label(const QString& text, const char* name, QWidget* parent = nullptr)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(name);
    return l;
}
} // namespace

MakeVertexDialog::MakeVertexDialog(QWidget* parent) : QDialog(parent)
{
    setObjectName("VertexDialog");
    setWindowTitle(tr("Vertex"));
    setModal(true);
    resize(209, 106);
    auto* grid = new QGridLayout(this);
    xEdit_ = new QLineEdit("0.0");
    xEdit_->setObjectName("xEdit");
    yEdit_ = new QLineEdit("0.0");
    yEdit_->setObjectName("yEdit");
    grid->addWidget(label(tr("x:"), "label"), 0, 0);
    grid->addWidget(xEdit_, 0, 1);
    grid->addWidget(label(tr("y:"), "label_2"), 1, 0);
    grid->addWidget(yEdit_, 1, 1);
    // The buttons join the dialog after the edits, so that they follow them
    // in the keyboard's order.
    auto* buttons = okCancel(this);
    okButton_ = buttons->button(QDialogButtonBox::Ok);
    grid->addWidget(buttons, 2, 1);
    setTabOrder(xEdit_, yEdit_);
    // The tool writes the view's centre into the edits before it runs the
    // dialog; typed coordinates replace them.
    TDialogKeys::startInField(this, xEdit_, okButton_);
    // One bad field is enough to disable OK, so both texts are tested again whichever of them
    // changed.
    const auto check = [this] {
        okButton_->setEnabled(isFiniteNumberText(xEdit_->text()) && isFiniteNumberText(yEdit_->text()));
    };
    // textChanged also fires for setText, so coordinates written by code are checked just like
    // typed ones.
    connect(xEdit_, &QLineEdit::textChanged, this, check);
    connect(yEdit_, &QLineEdit::textChanged, this, check);
    // The connections react only to later changes, so the initial texts need this one direct call.
    check();
}

MakeStateDialog::MakeStateDialog(QWidget* parent) : QDialog(parent)
{
    setObjectName("MakeStateDialog");
    setWindowTitle(tr("Make State"));
    resize(300, 180);
    label(tr("Label"), "label", this)->setGeometry(20, 20, 59, 16);
    labelEdit_ = new QLineEdit(this);
    labelEdit_->setObjectName("labelEdit");
    labelEdit_->setGeometry(20, 50, 260, 21);
    startCheck_ = new QCheckBox(tr("Start State"), this);
    startCheck_->setObjectName("startCheck");
    startCheck_->setGeometry(20, 90, 91, 20);
    finalCheck_ = new QCheckBox(tr("Final State"), this);
    finalCheck_->setObjectName("finalCheck");
    finalCheck_->setGeometry(180, 90, 90, 20);
    okCancel(this)->setGeometry(30, 130, 250, 32);
    TDialogKeys::startInField(this, labelEdit_);
}

// Copies the widgets before the base class closes the dialog. After Cancel the members keep what
// they held, which is false, false and an empty label on a first run.
void MakeStateDialog::accept()
{
    finalState_ = finalCheck_->checkState() == Qt::Checked;
    startState_ = startCheck_->checkState() == Qt::Checked;
    label_ = labelEdit_->text();
    QDialog::accept();
}

MakeTransitionDialog::MakeTransitionDialog(QWidget* parent) : QDialog(parent)
{
    setObjectName("MakeTransitionDialog");
    setWindowTitle(tr("Make Transition"));
    resize(300, 160);
    label(tr("Label"), "label", this)->setGeometry(10, 10, 59, 16);
    labelEdit_ = new QLineEdit(this);
    labelEdit_->setObjectName("labelEdit");
    labelEdit_->setGeometry(10, 40, 280, 21);
    const auto button = [this](QChar symbol, const char* name, int x) {
        auto* b = new QPushButton(QString(symbol), this);
        b->setObjectName(name);
        b->setGeometry(x, 70, 50, 32);
        // Push buttons in a QDialog are auto-default unless told otherwise; without this, Enter
        // could press a symbol button instead of OK.
        b->setAutoDefault(false);
        return b;
    };
    connect(button(QChar(0x03B5), "epsilonButton", 10), &QPushButton::clicked, this,
            &MakeTransitionDialog::epsilon);
    connect(button(QChar(0x2192), "arrowButton", 70), &QPushButton::clicked, this,
            &MakeTransitionDialog::arrow);
    connect(button(QChar(0x23B5), "spaceButton", 130), &QPushButton::clicked, this,
            &MakeTransitionDialog::space);
    okCancel(this)->setGeometry(20, 110, 270, 32);
    TDialogKeys::startInField(this, labelEdit_);
}

// Reads the edit directly, so the dialog must still exist, and the text is returned after Cancel
// too.
QString MakeTransitionDialog::getLabel() const
{
    return labelEdit_->text();
}

void MakeTransitionDialog::epsilon()
{
    // The symbol goes to the end of the text, not to the cursor; setText also moves the cursor to
    // the end and clears the edit's undo history.
    labelEdit_->setText(labelEdit_->text() + QChar(0x03B5));
}

void MakeTransitionDialog::arrow()
{
    labelEdit_->setText(labelEdit_->text() + QChar(0x2192));
}

void MakeTransitionDialog::space()
{
    // Appends the visible bracket U+23B5, not a blank, so getLabel returns that character.
    labelEdit_->setText(labelEdit_->text() + QChar(0x23B5));
}
