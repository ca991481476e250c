// The size edits keep the exact points they were filled from across unit
// switches, so looking at a size in inches and going back does not lose a
// point; OK waits for two sizes a page can hold.
#include "drawing/editor/DrawingOptionsDialog.h"

#include "drawing/editor/DDrawingEnvironment.h"
#include "drawing/editor/DrawingLineOptionsDialog.h"
#include "drawing/editor/QColorDisplayWidget.h"
#include "framework/TDialogKeys.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <cmath>

namespace {
QLabel* rightLabel(const QString& text, const char* name)
{
    auto* label = new QLabel(text);
    label->setObjectName(name);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

// The rows must follow the Unit enum, since the row number is passed on as the unit. A new box
// starts at row 0, points, which agrees with the initial unit of a SizeField.
QComboBox* unitCombo(const char* name)
{
    auto* box = new QComboBox;
    box->setObjectName(name);
    box->addItems({QObject::tr("Points"), QObject::tr("Inches"), QObject::tr("Centimeters")});
    return box;
}

QCheckBox* check(const QString& text, const char* name, bool on)
{
    auto* box = new QCheckBox(text);
    box->setObjectName(name);
    box->setChecked(on);
    return box;
}

QLineEdit* lineEdit(const QString& text, const char* name)
{
    auto* edit = new QLineEdit(text);
    edit->setObjectName(name);
    return edit;
}
} // namespace

// An inch is 72 points or 2.54 centimeters. Two decimals cannot hold every whole point: 101 points
// are 1.4028 inches and show as "1.40", which reads back as 100. This is why the fields carry
// exactPoints beside the text.
QString DrawingOptionsDialog::formatPoints(int points, int unit)
{
    switch (unit) {
    case kInches: return QString::number(points / 72.0, 'f', 2);
    case kCentimeters: return QString::number(points * 2.54 / 72.0, 'f', 2);
    default: return QString::number(points);
    }
}

// Inches and centimeters accept decimals: "1.40" inches gives 100.8 and is cut to 100. Points are
// read as a whole number, so "12.5" fails to parse and gives 0, which is below kMinPoints.
double DrawingOptionsDialog::readPoints(const QString& text, int unit)
{
    double points = 0;
    switch (unit) {
    case kInches: points = text.toDouble() * 72.0; break;
    case kCentimeters: points = text.toDouble() * 72.0 / 2.54; break;
    default: points = text.toInt(); break;
    }
    return std::isfinite(points) ? std::trunc(points) : 0.0;
}

// The drawing is read at once and written again in accept(), so it must not be null and must
// outlive the dialog. The grid color is edited as a copy.
DrawingOptionsDialog::DrawingOptionsDialog(DDrawingEnvironment* drawing, QWidget* parent)
    : QDialog(parent), drawing_(drawing), gridColor_(drawing->getGridColor())
{
    setObjectName("DrawingOptionsDialog");
    setWindowTitle(tr("Drawing Properties"));
    setModal(true);
    resize(387, 448);
    auto* column = new QVBoxLayout(this);

    auto* sizeBox = new QGroupBox(tr("Drawing Size"));
    sizeBox->setObjectName("sizeBox");
    auto* sizeGrid = new QGridLayout(sizeBox);
    // Both edits are filled in points, matching the initial unit of their fields. With exactPoints
    // set as well, a size nobody touches goes back to the drawing unchanged.
    width_.edit = lineEdit(QString::number(drawing->getWidth()), "widthEdit");
    width_.units = unitCombo("widthUnitCombo");
    width_.exactPoints = drawing->getWidth();
    height_.edit = lineEdit(QString::number(drawing->getHeight()), "heightEdit");
    height_.units = unitCombo("heightUnitCombo");
    height_.exactPoints = drawing->getHeight();
    frameCheck_ = check(tr("Show Frame"), "showFrameCheckBox", drawing->getShowFrame());
    sizeGrid->addWidget(rightLabel(tr("Width:"), "label"), 0, 0);
    sizeGrid->addWidget(width_.edit, 0, 1);
    sizeGrid->addWidget(width_.units, 0, 2);
    sizeGrid->addWidget(rightLabel(tr("Height:"), "label_2"), 1, 0);
    sizeGrid->addWidget(height_.edit, 1, 1);
    sizeGrid->addWidget(height_.units, 1, 2);
    sizeGrid->addWidget(frameCheck_, 2, 0, 1, 2);

    auto* plotBox = new QGroupBox(tr("Plotting"));
    plotBox->setObjectName("groupBox");
    auto* plotGrid = new QGridLayout(plotBox);
    axesCheck_ = check(tr("Show Axes"), "showAxesCheckBox", drawing->getShowAxes());
    independentEdit_ = lineEdit(drawing->getIndependentName(), "independentVariableEdit");
    dependentEdit_ = lineEdit(drawing->getDependentName(), "dependentVariableEdit");
    plotGrid->addWidget(axesCheck_, 0, 0);
    plotGrid->addWidget(rightLabel(tr("Independent Variable:"), "label_3"), 1, 0);
    plotGrid->addWidget(independentEdit_, 1, 1);
    plotGrid->addWidget(rightLabel(tr("   Dependent Variable:"), "label_4"), 2, 0);
    plotGrid->addWidget(dependentEdit_, 2, 1);

    auto* gridBox = new QGroupBox(tr("Background Grid"));
    gridBox->setObjectName("groupBox_2");
    auto* gridGrid = new QGridLayout(gridBox);
    gridCheck_ = check(tr("Show Grid Lines"), "showGridCheckBox", drawing->getShowGrid());
    gridThicknessCombo_ = new QComboBox;
    gridThicknessCombo_->setObjectName("gridThicknessCombo");
    // This is the list the line style dialogs use, so a row is a thickness code here too.
    gridThicknessCombo_->addItems(drawingThicknessNames());
    gridThicknessCombo_->setCurrentIndex(drawing->getGridThickness());
    gridSwatch_ = new QColorDisplayWidget;
    gridSwatch_->setObjectName("gridColorDisplay");
    gridSwatch_->setColor(gridColor_);
    auto* gridButton = new QPushButton(tr("Change..."));
    gridButton->setObjectName("gridColorButton");
    gridGrid->addWidget(gridCheck_, 0, 0, 1, 3);
    gridGrid->addWidget(rightLabel(tr("Line thickness:"), "label_5"), 1, 0, 1, 2);
    gridGrid->addWidget(gridThicknessCombo_, 1, 2);
    gridGrid->addWidget(rightLabel(tr("Line color:"), "label_6"), 2, 0);
    gridGrid->addWidget(gridSwatch_, 2, 1);
    gridGrid->addWidget(gridButton, 2, 2);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    buttons->setObjectName("buttonBox");
    // updateOk() works on this button, so it has to be found before the first call at the end of
    // the constructor.
    okButton_ = buttons->button(QDialogButtonBox::Ok);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    column->addWidget(sizeBox);
    column->addWidget(plotBox);
    column->addWidget(gridBox);
    column->addWidget(buttons);

    // These calls come after the groups have joined the column, because Qt links tab order only
    // between widgets of the same window. Each call places its second widget behind its first, so
    // the pairs must follow the chain from start to end.
    setTabOrder(width_.edit, width_.units);
    setTabOrder(width_.units, height_.edit);
    setTabOrder(height_.edit, height_.units);
    setTabOrder(height_.units, frameCheck_);
    setTabOrder(frameCheck_, axesCheck_);
    setTabOrder(axesCheck_, independentEdit_);
    setTabOrder(independentEdit_, dependentEdit_);
    setTabOrder(dependentEdit_, gridCheck_);
    setTabOrder(gridCheck_, gridThicknessCombo_);
    setTabOrder(gridThicknessCombo_, gridButton);

    connect(gridButton, &QPushButton::clicked, this, &DrawingOptionsDialog::pickGridColor);
    connect(width_.units, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &DrawingOptionsDialog::pickWidthUnits);
    connect(height_.units, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &DrawingOptionsDialog::pickHeightUnits);
    // Typing replaces the exact points by what the text says.
    connect(width_.edit, &QLineEdit::textEdited, this, [this] {
        // -1 means that the text is now the only source of the size. The signal is textEdited and
        // not textChanged, because the setText in switchUnits would otherwise wipe the exact
        // points on every unit switch.
        width_.exactPoints = -1;
        updateOk();
    });
    connect(height_.edit, &QLineEdit::textEdited, this, [this] {
        height_.exactPoints = -1;
        updateOk();
    });
    adjustSize();
    // A drawing whose present size is out of range opens with OK disabled, before anything is
    // typed.
    updateOk();
    TDialogKeys::startInField(this, width_.edit, okButton_);
}

// Exact points are returned as they are, without a range test, so callers still have to check the
// limits. Text is tested as a double before the cast to int: "30" inches is 2160 points, above
// 2000, and gives -1.
int DrawingOptionsDialog::fieldPoints(const SizeField& field)
{
    if (field.exactPoints >= 0)
        return field.exactPoints;
    const double points = readPoints(field.edit->text(), field.unit);
    if (points < kMinPoints || points > kMaxPoints)
        return -1;
    return int(points);
}

int DrawingOptionsDialog::widthPoints() const
{
    return fieldPoints(width_);
}

int DrawingOptionsDialog::heightPoints() const
{
    return fieldPoints(height_);
}

// The limits are tested again because exactPoints can hold a size outside them, such as 3000 from
// the drawing or from text typed before a unit switch.
void DrawingOptionsDialog::updateOk()
{
    const auto fits = [](int p) { return p >= kMinPoints && p <= kMaxPoints; };
    okButton_->setEnabled(fits(widthPoints()) && fits(heightPoints()));
}

// The old unit is needed to read the text and the new one to write it. For example, "1.40" typed
// in inches becomes 100 exact points, shows as "3.53" in centimeters and returns to exactly 100 in
// points.
void DrawingOptionsDialog::switchUnits(SizeField& field, int unit)
{
    // Returning early leaves text as the user typed it when the unit does not really change.
    if (unit == field.unit)
        return;
    int points = field.exactPoints;
    if (points < 0) {
        // The value is limited before the cast, since converting a double beyond the range of int
        // is undefined. A negative result also counts as "no exact points", so fieldPoints reads
        // the text again and still rejects it.
        const double read = readPoints(field.edit->text(), field.unit);
        // Out-of-range text stays out of range in the new unit.
        points = read > 1e9 ? 1000000000 : read < -1e9 ? -1000000000 : int(read);
        field.exactPoints = points;
    }
    field.edit->setText(formatPoints(points, unit));
    // The unit must change before updateOk(), which may read the new text and would otherwise
    // interpret it in the old unit.
    field.unit = unit;
    updateOk();
}

void DrawingOptionsDialog::pickWidthUnits(int type)
{
    switchUnits(width_, type);
}

void DrawingOptionsDialog::pickHeightUnits(int type)
{
    switchUnits(height_, type);
}

// Only the dialog's copy changes here. The drawing gets the color in accept(), so Cancel leaves
// its grid alone.
void DrawingOptionsDialog::pickGridColor()
{
    pickSwatchColor(this, gridColor_, gridSwatch_);
}

// Both sizes are read and checked before the first setter runs, so a rejected size leaves the
// drawing wholly unchanged and the dialog open.
void DrawingOptionsDialog::accept()
{
    const int w = widthPoints();
    const int h = heightPoints();
    if (w < kMinPoints || w > kMaxPoints || h < kMinPoints || h > kMaxPoints)
        return; // OK is disabled then; a stray accept changes nothing
    drawing_->setShowFrame(frameCheck_->isChecked());
    drawing_->setSize(w, h);
    drawing_->setShowAxes(axesCheck_->isChecked());
    drawing_->setIndependentName(independentEdit_->text());
    drawing_->setDependentName(dependentEdit_->text());
    drawing_->setShowGrid(gridCheck_->isChecked());
    drawing_->setGridThickness(gridThicknessCombo_->currentIndex());
    drawing_->setGridColor(gridColor_);
    QDialog::accept();
}
