// Form "MakeTwoDTable", built at fixed geometries: the expression variable,
// a "Rows" and a "Columns" group (variable, start, end) and the constraint.
// Numbers are whole base-10 numbers; ends below their starts are refused.
#include "math/MakeTwoDTableDialog.h"

#include "framework/TDialogKeys.h"

#include "math/MIdentifier.h"
#include "math/TwoDTable.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpacerItem>
#include <QVBoxLayout>

namespace {

// Collects names, inclusive index ranges and a constraint for a two-dimensional table, either to
// create one or to edit one. Form builds the widgets and keeps pointers to them; problem() is the
// one place that judges their contents, and the OK button, accept(), getTable() and toTable() all
// consult it. Parameters carries values between the fields and a table in both directions, with
// ranges converted between start and end in the fields and start and count in the table. The
// editing_ flag, set by setParameters, drops the checks on the ends.
QString tr_(char const* text)
{
    return QCoreApplication::translate("MakeTwoDTable", text);
}

// A whole base-10 number, or false.
bool readNumber(QLineEdit const* edit, int& value)
{
    bool ok = false;
    // On failure toInt returns 0, so value is overwritten with 0 and does not keep what the caller
    // had in it.
    value = edit->text().trimmed().toInt(&ok, 10);
    return ok;
}

} // namespace

// Holds plain pointers without initial values, so setUp must run before any of them is read. The
// widgets belong to their Qt parents, not to this struct.
struct MakeTwoDTableDialog::Form {
    QLineEdit* varEdit;
    QLineEdit* rowVarEdit;
    QLineEdit* rowStartEdit;
    QLineEdit* rowEndEdit;
    QLineEdit* colVarEdit;
    QLineEdit* colStartEdit;
    QLineEdit* colEndEdit;
    QLineEdit* constraintEdit;
    QDialogButtonBox* buttonBox;

    // One row: the label, a spacer and the field.
    static QLineEdit* addRow(QWidget* owner, QBoxLayout* into, char const* labelName, char const* text,
                             char const* editName, int minimumWidth)
    {
        // Created without a parent; addLayout below hands it to the enclosing layout. The label
        // and field are children of owner, which has to be the widget that layout is installed on.
        auto* row = new QHBoxLayout();
        auto* label = new QLabel(owner);
        label->setObjectName(QString::fromLatin1(labelName));
        label->setText(tr_(text));
        label->setAlignment(Qt::AlignRight | Qt::AlignTrailing | Qt::AlignVCenter);
        row->addWidget(label);
        // The expanding spacer can take up spare width between the label and its field.
        row->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
        auto* edit = new QLineEdit(owner);
        edit->setObjectName(QString::fromLatin1(editName));
        edit->setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::Fixed);
        edit->setMinimumWidth(minimumWidth);
        row->addWidget(edit);
        label->setBuddy(edit);
        into->addLayout(row);
        return edit;
    }

    // The dialog itself gets no layout: the blocks sit at fixed positions and do not follow a
    // resize. Only the rows inside each block are arranged by layouts.
    void setUp(QDialog* dialog)
    {
        dialog->setObjectName(QStringLiteral("MakeTwoDTable"));
        dialog->resize(403, 378);
        dialog->setFocusPolicy(Qt::TabFocus);
        dialog->setWindowTitle(tr_("Make Two D Table"));

        auto* top = new QWidget(dialog);
        top->setObjectName(QStringLiteral("horizontalLayoutWidget"));
        top->setGeometry(11, 12, 381, 24);
        auto* topLayout = new QVBoxLayout(top);
        // Without margins the single row has the full height of 24 pixels of its strip.
        topLayout->setContentsMargins(0, 0, 0, 0);
        varEdit = addRow(top, topLayout, "label", "Variable", "varEdit", 200);

        auto* rowsBox = new QGroupBox(dialog);
        rowsBox->setObjectName(QStringLiteral("groupBox"));
        rowsBox->setTitle(tr_("Rows"));
        rowsBox->setGeometry(10, 50, 381, 111);
        auto* rowsInner = new QWidget(rowsBox);
        rowsInner->setObjectName(QStringLiteral("layoutWidget1"));
        rowsInner->setGeometry(0, 20, 381, 91);
        auto* rowsLayout = new QVBoxLayout(rowsInner);
        rowsLayout->setContentsMargins(0, 0, 0, 0);
        rowVarEdit = addRow(rowsInner, rowsLayout, "label_2", "Variable", "rowVarEdit", 200);
        rowStartEdit = addRow(rowsInner, rowsLayout, "label_3", "Start", "rowStartEdit", 200);
        rowEndEdit = addRow(rowsInner, rowsLayout, "label_4", "End", "rowEndEdit", 200);

        auto* colsBox = new QGroupBox(dialog);
        colsBox->setObjectName(QStringLiteral("groupBox_2"));
        colsBox->setTitle(tr_("Columns"));
        colsBox->setGeometry(10, 170, 381, 111);
        auto* colsInner = new QWidget(colsBox);
        colsInner->setObjectName(QStringLiteral("layoutWidget"));
        colsInner->setGeometry(0, 15, 381, 91);
        auto* colsLayout = new QVBoxLayout(colsInner);
        colsLayout->setContentsMargins(0, 0, 0, 0);
        colVarEdit = addRow(colsInner, colsLayout, "label_5", "Variable", "colVarEdit", 200);
        colStartEdit = addRow(colsInner, colsLayout, "label_6", "Start", "colStartEdit", 200);
        colEndEdit = addRow(colsInner, colsLayout, "label_7", "End", "colEndEdit", 200);

        auto* bottom = new QWidget(dialog);
        bottom->setObjectName(QStringLiteral("horizontalLayoutWidget_8"));
        bottom->setGeometry(10, 290, 384, 24);
        auto* bottomLayout = new QVBoxLayout(bottom);
        bottomLayout->setContentsMargins(0, 0, 0, 0);
        constraintEdit = addRow(bottom, bottomLayout, "label_8", "Constraint", "constraintEdit", 300);

        buttonBox = new QDialogButtonBox(dialog);
        buttonBox->setObjectName(QStringLiteral("buttonBox"));
        buttonBox->setGeometry(10, 340, 381, 22);
        buttonBox->setOrientation(Qt::Horizontal);
        buttonBox->setStandardButtons(QDialogButtonBox::Cancel | QDialogButtonBox::Ok);

        // Built only after all eight fields have been created, since it copies their pointers.
        QWidget* order[] = {varEdit,    rowVarEdit,   rowStartEdit, rowEndEdit,
                            colVarEdit, colStartEdit, colEndEdit,   constraintEdit};
        // Links neighbours in seven pairs, from varEdit and rowVarEdit to colEndEdit and
        // constraintEdit. The 8 must follow the length of the array.
        for (int i = 0; i + 1 < 8; ++i)
            QWidget::setTabOrder(order[i], order[i + 1]);
    }
};

MakeTwoDTableDialog::MakeTwoDTableDialog(QWidget* parent) : QDialog(parent), form_(new Form)
{
    // Has to come first, as everything below uses the pointers it fills in.
    form_->setUp(this);
    connect(form_->buttonBox, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(form_->buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // The constraint field is left out because problem() does not look at it, so editing it cannot
    // change the state of OK.
    for (QLineEdit* edit : {form_->varEdit, form_->rowVarEdit, form_->rowStartEdit, form_->rowEndEdit,
                            form_->colVarEdit, form_->colStartEdit, form_->colEndEdit})
        connect(edit, &QLineEdit::textChanged, this, &MakeTwoDTableDialog::updateOkButton);
    // No field has signalled a change yet. The empty start fields do not parse as numbers, so OK
    // begins disabled.
    updateOkButton();
    TDialogKeys::startInField(this, form_->varEdit);
}

MakeTwoDTableDialog::~MakeTwoDTableDialog()
{
    // Frees only the struct of pointers; the widgets are deleted later by the QDialog base as its
    // children. The destructor is defined in this file because Form is complete only here.
    delete form_;
}

QDialogButtonBox* MakeTwoDTableDialog::buttonBox() const
{
    return form_->buttonBox;
}

// Returns the first problem found, so the order of the checks decides which message the user sees.
// Names come first, then the starts, then the ranges.
QString MakeTwoDTableDialog::problem() const
{
    QString variable = form_->varEdit->text();
    // The expression variable is optional: empty is accepted, but a text that is present must be
    // an identifier.
    if (!variable.isEmpty() && !MIdentifier::isIdentifier(variable))
        return tr_("The variable must be a name of letters, digits and underscores.");
    if (!MIdentifier::isIdentifier(form_->rowVarEdit->text())
        || !MIdentifier::isIdentifier(form_->colVarEdit->text()))
        return tr_("The row and column variables must be names of letters, digits and underscores.");
    int start = 0, end = 0;
    // Only the success of the parse matters here; the value left in start is overwritten in the
    // loop below.
    if (!readNumber(form_->rowStartEdit, start) || !readNumber(form_->colStartEdit, start))
        return tr_("The starts must be whole numbers.");
    // An existing table keeps its counts, so its ends play no part and checking stops after the
    // names and starts.
    if (editing_)
        return QString();
    struct {
        QLineEdit* start;
        QLineEdit* end;
    } ranges[] = {{form_->rowStartEdit, form_->rowEndEdit}, {form_->colStartEdit, form_->colEndEdit}};
    for (auto const& range : ranges) {
        if (!readNumber(range.start, start) || !readNumber(range.end, end))
            return tr_("The starts and ends must be whole numbers.");
        // Both ends are included, so 3 to 7 gives 5. The 64-bit arithmetic matters for extreme
        // input: from -1 to 2147483647 the count is 2147483649, which does not fit an int.
        qint64 count = qint64(end) - qint64(start) + 1;
        if (count < 1)
            return tr_("An end must not be below its start.");
        // A range from 1 to 1000 holds exactly 1000 indexes and passes; 0 to 1000 holds 1001 and
        // is refused.
        if (count > maxCount_)
            return tr_("A table may have at most %1 rows and %1 columns.").arg(maxCount_);
    }
    return QString();
}

void MakeTwoDTableDialog::updateOkButton()
{
    QString why = problem();
    if (QPushButton* ok = form_->buttonBox->button(QDialogButtonBox::Ok)) {
        ok->setEnabled(why.isEmpty());
        // The tooltip tells why OK is disabled; an empty reason clears it.
        ok->setToolTip(why);
    }
}

void MakeTwoDTableDialog::accept()
{
    // Checked again because accept() is a public slot and can be reached without a click on OK.
    if (!problem().isEmpty()) {
        QApplication::beep();
        return;
    }
    QDialog::accept();
}

// Converts whatever the fields hold, without judging it; callers that need acceptable values ask
// problem() first.
MakeTwoDTableDialog::Parameters MakeTwoDTableDialog::parameters() const
{
    Parameters p;
    p.variable = form_->varEdit->text();
    p.rowVariable = form_->rowVarEdit->text();
    p.columnVariable = form_->colVarEdit->text();
    p.constraint = form_->constraintEdit->text();
    int end = 0;
    // The starts have to be read before the ends, because the counts below are computed from them.
    readNumber(form_->rowStartEdit, p.rowStart);
    readNumber(form_->colStartEdit, p.columnStart);
    // An unreadable end leaves the count at its default of 0. Otherwise it is clamped: 5 to 2
    // gives -2 and becomes 0, while 0 to 5000 gives 5001 and becomes 1000.
    if (readNumber(form_->rowEndEdit, end))
        p.rows = int(qBound<qint64>(0, qint64(end) - p.rowStart + 1, maxCount_));
    if (readNumber(form_->colEndEdit, end))
        p.columns = int(qBound<qint64>(0, qint64(end) - p.columnStart + 1, maxCount_));
    return p;
}

void MakeTwoDTableDialog::setParameters(Parameters const& p, bool editing)
{
    // Set before the fields, because each setText that changes a text triggers updateOkButton, and
    // problem() must already apply the right set of checks.
    editing_ = editing;
    form_->varEdit->setText(p.variable);
    form_->rowVarEdit->setText(p.rowVariable);
    form_->rowStartEdit->setText(QString::number(p.rowStart, 10));
    // The inverse of the count formula: start 3 with 5 rows shows end 7. Widening to 64 bits first
    // keeps a start near the int limit from overflowing.
    form_->rowEndEdit->setText(QString::number(qint64(p.rowStart) + p.rows - 1, 10));
    form_->colVarEdit->setText(p.columnVariable);
    form_->colStartEdit->setText(QString::number(p.columnStart, 10));
    form_->colEndEdit->setText(QString::number(qint64(p.columnStart) + p.columns - 1, 10));
    form_->constraintEdit->setText(p.constraint);
    // Needed when no text differs from before, since then no change signal fires although editing_
    // may have changed.
    updateOkButton();
}

TwoDTable* MakeTwoDTableDialog::getTable() const
{
    if (!problem().isEmpty())
        return nullptr;
    // For a new table problem() has already limited both ranges to between 1 and maxCount_, so the
    // clamping in parameters() alters nothing.
    Parameters p = parameters();
    return new TwoDTable(p.variable, p.rowVariable, p.rowStart, p.rows, p.columnVariable, p.columnStart,
                         p.columns, p.constraint);
}

// Only reads the table and keeps no pointer to it; the same table has to be passed to toTable to
// store the edits. Its counts may exceed maxCount_, since editing skips the range check.
void MakeTwoDTableDialog::fromTable(TwoDTable* table)
{
    Parameters p;
    p.variable = table->variable;
    p.rowVariable = table->rowVariable;
    p.rowStart = table->rowStart;
    p.rows = table->getRowCount();
    p.columnVariable = table->columnVariable;
    p.columnStart = table->columnStart;
    p.columns = table->getColumnCount();
    p.constraint = table->constraint;
    setParameters(p, true);
}

void MakeTwoDTableDialog::toTable(TwoDTable* table) const
{
    // Leaves the table wholly unchanged when a field is bad, so no partial edit is written.
    if (!problem().isEmpty())
        return;
    // The counts in p are ignored: whatever stands in the end fields, only the names, starts and
    // constraint are copied.
    Parameters p = parameters();
    table->variable = p.variable;
    table->rowVariable = p.rowVariable;
    table->rowStart = p.rowStart;
    table->columnVariable = p.columnVariable;
    table->columnStart = p.columnStart;
    table->constraint = p.constraint;
}
