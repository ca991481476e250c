// Both forms are built in code with their designer forms' object names and
// grid places, so tests and scripts find each field by name. Under each
// axis's fields a line, hidden while there is nothing to say, tells why its
// range cannot be drawn.
#include "features/PlotOptionsDialog.h"

#include "features/PlotRanges.h"

#include "calculation/GPlotTarget.h"
#include "framework/TDialogKeys.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>

#include <algorithm>
#include <utility>

namespace {

// The colour of a warning, so the line stands out from the field labels.
const QColor kWarningColour(176, 0, 0);

// The line under an axis's fields that says why its range cannot be drawn.
// Its text can be selected and copied, as a message box's can.
QLabel* rangeMessage(QGroupBox* box, char axis)
{
    auto* label = new QLabel(box);
    label->setObjectName(QString(QChar(axis)) + QLatin1String("RangeMessage"));
    // Unwrapped: the dialog widens to show the line whole, where a wrapped
    // one would need a height its minimum size does not foresee.
    label->setTextFormat(Qt::PlainText);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, kWarningColour);
    label->setPalette(palette);
    label->hide();
    return label;
}

// One axis: a group box with "Variable", "Minimum" and "Maximum" rows and the
// range's message under them. The edits are named by the axis letter; the
// labels number on from firstLabel.
QGroupBox* axisBox(QDialog* dialog, const QString& title, const char* boxName, const char* gridName,
                   char axis, int firstLabel, QLineEdit** edits, QLabel** message)
{
    auto* box = new QGroupBox(title, dialog);
    box->setObjectName(QLatin1String(boxName));
    auto* grid = new QGridLayout(box);
    grid->setObjectName(QLatin1String(gridName));
    const char* texts[3] = {QT_TRANSLATE_NOOP("PlotOptions", "  Variable"),
                            QT_TRANSLATE_NOOP("PlotOptions", " Minimum"),
                            QT_TRANSLATE_NOOP("PlotOptions", "Maximum")};
    const char* suffixes[3] = {"VarEdit", "MinEdit", "MaxEdit"};
    for (int row = 0; row < 3; ++row) {
        auto* label = new QLabel(QCoreApplication::translate("PlotOptions", texts[row]), box);
        const int number = firstLabel + row;
        label->setObjectName(number == 1 ? QStringLiteral("label") : QStringLiteral("label_%1").arg(number));
        label->setTextFormat(Qt::PlainText);
        auto* edit = new QLineEdit(box);
        edit->setObjectName(QString(QChar(axis)) + QLatin1String(suffixes[row]));
        label->setBuddy(edit);
        grid->addWidget(label, row, 0);
        grid->addWidget(edit, row, 1);
        edits[row] = edit;
    }
    *message = rangeMessage(box, axis);
    grid->addWidget(*message, 3, 0, 1, 2);
    return box;
}

// Shows under each axis why its range cannot be drawn, and hides the line of
// an axis whose range can; answers the field to mend first (null when every
// range can be drawn). The edits come three per axis: variable, minimum,
// maximum.
QLineEdit* showRangeFaults(QLineEdit* const* edits, QLabel* const* messages, int axes,
                           const PlotRanges::Refusals& refused)
{
    QLineEdit* first = nullptr;
    for (int axis = 0; axis < axes; ++axis) {
        QLineEdit* minimum = edits[3 * axis + 1];
        QLineEdit* maximum = edits[3 * axis + 2];
        const PlotRanges::Fault fault = PlotRanges::check(minimum->text(), maximum->text(), axis, refused);
        messages[axis]->setText(fault.message);
        messages[axis]->setVisible(bool(fault));
        if (fault && !first)
            first = fault.bound == PlotRanges::Fault::kMinimum ? minimum : maximum;
    }
    return first;
}

// OK on ranges that cannot be drawn: the dialog stays, with everything as
// typed, and the keyboard goes to the field to mend, its text selected so
// that typing replaces it.
bool refuseFaults(QLineEdit* const* edits, QLabel* const* messages, int axes,
                  const PlotRanges::Refusals& refused)
{
    QLineEdit* faulty = showRangeFaults(edits, messages, axes, refused);
    if (!faulty)
        return false;
    faulty->setFocus(Qt::OtherFocusReason);
    faulty->selectAll();
    return true;
}

QDialogButtonBox* buttons(QDialog* dialog)
{
    auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
    box->setObjectName(QStringLiteral("buttonBox"));
    QObject::connect(box, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(box, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    return box;
}

// The line that says why the dialog is shown again; none without a message.
void addMessage(QDialog* dialog, QGridLayout* top, const QString& message)
{
    if (message.isEmpty())
        return;
    auto* label = new QLabel(message, dialog);
    label->setObjectName(QStringLiteral("messageLabel"));
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    top->addWidget(label, 0, 0, 1, 2);
}

void chainTabs(QLineEdit* const* edits, int n)
{
    for (int i = 1; i < n; ++i)
        QWidget::setTabOrder(edits[i - 1], edits[i]);
}

} // namespace

Plot2dOptionsDialog::Plot2dOptionsDialog(E2dPlotSettings* settings, QWidget* parent, const QString& message,
                                         PlotRanges::Refusals refused)
    : QDialog(parent), settings_(settings), refused_(std::move(refused))
{
    setObjectName(QStringLiteral("Plot2dOptions"));
    setWindowTitle(tr("2d Plot Settings"));
    resize(431, 182);
    auto* top = new QGridLayout(this);
    top->setObjectName(QStringLiteral("gridLayout_3"));
    addMessage(this, top, message);
    const int first = message.isEmpty() ? 0 : 1; // the rows below the message
    QLineEdit* x[3];
    QLineEdit* y[3];
    top->addWidget(axisBox(this, tr("Horizontal Axis"), "groupBox", "gridLayout", 'x', 1, x, &messages_[0]),
                   first, 0);
    top->addWidget(axisBox(this, tr("Vertical Axis"), "groupBox_2", "gridLayout_2", 'y', 4, y, &messages_[1]),
                   first, 1);
    top->addWidget(buttons(this), first + 1, 1);
    QLineEdit* all[6] = {x[0], x[1], x[2], y[0], y[1], y[2]};
    std::copy(all, all + 6, edits_);
    chainTabs(edits_, 6);
    // Edit order: variable, minimum, maximum per axis.
    const QString* fields[6] = {&settings->xVar, &settings->xMin, &settings->xMax,
                                &settings->yVar, &settings->yMin, &settings->yMax};
    for (int i = 0; i < 6; ++i)
        edits_[i]->setText(*fields[i]);
    // Ranges kept from before that cannot be drawn say so at once.
    QLineEdit* faulty = showRangeFaults(edits_, messages_, 2, refused_);
    TDialogKeys::startInField(this, faulty ? faulty : edits_[0]);
}

void Plot2dOptionsDialog::accept()
{
    if (refuseFaults(edits_, messages_, 2, refused_))
        return;
    QString* fields[6] = {&settings_->xVar, &settings_->xMin, &settings_->xMax,
                          &settings_->yVar, &settings_->yMin, &settings_->yMax};
    for (int i = 0; i < 6; ++i)
        *fields[i] = edits_[i]->text();
    QDialog::accept();
}

Plot3dOptionsDialog::Plot3dOptionsDialog(E3dPlotSettings* settings, QWidget* parent, const QString& message,
                                         PlotRanges::Refusals refused)
    : QDialog(parent), settings_(settings), refused_(std::move(refused))
{
    setObjectName(QStringLiteral("Plot3dOptions"));
    setWindowTitle(tr("3d Plot Settings"));
    setWindowModality(Qt::WindowModal);
    resize(433, 321);
    auto* top = new QGridLayout(this);
    top->setObjectName(QStringLiteral("gridLayout_4"));
    addMessage(this, top, message);
    const int first = message.isEmpty() ? 0 : 1; // the rows below the message
    QLineEdit* x[3];
    QLineEdit* y[3];
    QLineEdit* z[3];
    top->addWidget(axisBox(this, tr("Axis One"), "groupBox", "gridLayout", 'x', 1, x, &messages_[0]), first,
                   0);
    auto* axes = new QLabel(this);
    axes->setObjectName(QStringLiteral("label_4"));
    axes->setPixmap(QPixmap(QStringLiteral(":/images/axesImage.png")));
    axes->setAlignment(Qt::AlignCenter);
    axes->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    top->addWidget(axes, first, 1);
    top->addWidget(axisBox(this, tr("Axis Two"), "groupBox_2", "gridLayout_2", 'y', 5, y, &messages_[1]),
                   first + 4, 0);
    top->addWidget(axisBox(this, tr("Axis Three"), "groupBox_3", "gridLayout_3", 'z', 8, z, &messages_[2]),
                   first + 4, 1);
    top->addWidget(buttons(this), first + 5, 1, 1, 2);
    QLineEdit* all[9] = {x[0], x[1], x[2], y[0], y[1], y[2], z[0], z[1], z[2]};
    std::copy(all, all + 9, edits_);
    chainTabs(edits_, 9);
    const QString* fields[9] = {&settings->xVar, &settings->xMin, &settings->xMax,
                                &settings->yVar, &settings->yMin, &settings->yMax,
                                &settings->zVar, &settings->zMin, &settings->zMax};
    for (int i = 0; i < 9; ++i)
        edits_[i]->setText(*fields[i]);
    QLineEdit* faulty = showRangeFaults(edits_, messages_, 3, refused_);
    TDialogKeys::startInField(this, faulty ? faulty : edits_[0]);
}

void Plot3dOptionsDialog::accept()
{
    if (refuseFaults(edits_, messages_, 3, refused_))
        return;
    QString* fields[9] = {&settings_->xVar, &settings_->xMin, &settings_->xMax,
                          &settings_->yVar, &settings_->yMin, &settings_->yMax,
                          &settings_->zVar, &settings_->zMin, &settings_->zMax};
    for (int i = 0; i < 9; ++i)
        *fields[i] = edits_[i]->text();
    QDialog::accept();
}
