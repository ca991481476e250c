// The style dialogs are built in code with the object names the rest of the
// program and the tests look widgets up by.
#include "drawing/editor/DrawingLineOptionsDialog.h"

#include "drawing/editor/QColorDisplayWidget.h"
#include "framework/TDialogKeys.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// The label is made without a parent. It gets its owner when the layout that holds it is attached
// to the dialog, so it must always end up in a layout.
QLabel* rightLabel(const QString& text, const char* name)
{
    auto* label = new QLabel(text);
    label->setObjectName(name);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

// The index is a style code as well as a row, so the entries must be listed in code order. The
// items go in before setCurrentIndex, because an empty box has no row to select.
QComboBox* combo(const QStringList& entries, int index, const char* name)
{
    auto* box = new QComboBox;
    box->setObjectName(name);
    box->addItems(entries);
    box->setCurrentIndex(index);
    return box;
}

// QDialog::accept is virtual, so connecting to the base member still runs the override of the
// dialog passed in, and its widgets are read before it closes. Cancel goes straight to reject and
// reads nothing.
QDialogButtonBox* okCancel(QDialog* dialog)
{
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    buttons->setObjectName("buttonBox");
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    return buttons;
}
} // namespace

// The position in this list is the thickness code: picking "2.0 Thick" stores 2 through
// setThickness. Reordering or inserting entries would change what existing codes show. The grid
// thickness box of the drawing options dialog uses the same list.
QStringList drawingThicknessNames()
{
    return {QObject::tr("0.5 Thin"), QObject::tr("1.0 Medium"), QObject::tr("2.0 Thick")};
}

// The row is the dashing code, with 0 for a solid line, so the order must stay as it is. Only the
// first entry is words and goes through tr(); the others are pictures of the pattern.
QStringList drawingDashingNames()
{
    return {QObject::tr("No Dashing"), "--  --  --  --  --", "- - - - - - - - - ", "--  -  --  -  --  -",
            "---  ---  ---  ---"};
}

// The line style, fill flag and fill color are copied out of the properties first, and the widgets
// are then filled from those copies. The properties object is not kept, so it need not outlive the
// constructor.
DrawingFillOptionsDialog::DrawingFillOptionsDialog(const DDrawingProperties& properties, QWidget* parent)
    : QDialog(parent), line_(properties.getLineProperties()), fill_(properties.hasFill()),
      fillColor_(properties.getFillColor())
{
    setObjectName("DrawingFillDialog");
    setWindowTitle(tr("Color and Fill"));
    setWindowModality(Qt::WindowModal);
    setModal(true);
    setSizeGripEnabled(false);
    resize(306, 246);
    auto* grid = new QGridLayout(this);
    thicknessCombo_ = combo(drawingThicknessNames(), line_.getThickness(), "lineThicknessCombo");
    grid->addWidget(rightLabel(tr("Line thickness:"), "label"), 0, 0, 1, 4);
    grid->addWidget(thicknessCombo_, 0, 4);
    lineSwatch_ = new QColorDisplayWidget;
    lineSwatch_->setObjectName("lineColorDisplay");
    lineSwatch_->setColor(line_.getLineColor());
    auto* lineButton = new QPushButton(tr("Change..."));
    lineButton->setObjectName("lineColorButton");
    grid->addWidget(rightLabel(tr("Line color:"), "label_2"), 1, 0);
    grid->addWidget(lineSwatch_, 1, 1, 1, 3);
    grid->addWidget(lineButton, 1, 4);
    dashingCombo_ = combo(drawingDashingNames(), line_.getDashing(), "dashingCombo");
    grid->addWidget(rightLabel(tr("Dashing:"), "label_3"), 2, 0);
    grid->addWidget(dashingCombo_, 2, 1, 1, 4);
    fillCheck_ = new QCheckBox(tr("Use fill"));
    fillCheck_->setObjectName("useFillCheck");
    // The box only sets the fill flag. The fill color button stays usable while it is unchecked,
    // so a color can be chosen and kept for a shape that is not filled at present.
    fillCheck_->setChecked(fill_);
    grid->addWidget(fillCheck_, 3, 0);
    fillSwatch_ = new QColorDisplayWidget;
    fillSwatch_->setObjectName("fillColorDisplay");
    fillSwatch_->setColor(fillColor_);
    auto* fillButton = new QPushButton(tr("Change..."));
    fillButton->setObjectName("fillColorButton");
    grid->addWidget(rightLabel(tr("Fill color:"), "label_4"), 4, 0);
    grid->addWidget(fillSwatch_, 4, 1, 1, 3);
    grid->addWidget(fillButton, 4, 4);
    // The grid has columns 0 to 4, and the button row spans all five.
    grid->addWidget(okCancel(this), 5, 0, 1, 5);
    connect(lineButton, &QPushButton::clicked, this, &DrawingFillOptionsDialog::pickLineColor);
    connect(fillButton, &QPushButton::clicked, this, &DrawingFillOptionsDialog::pickFillColor);
    TDialogKeys::startInField(this, thicknessCombo_);
}

// The color sits behind a getter and setter in line_, so the picker works on a local copy. That
// copy is written back only when pickSwatchColor answers true.
void DrawingFillOptionsDialog::pickLineColor()
{
    QColor colour = line_.getLineColor();
    if (pickSwatchColor(this, colour, lineSwatch_))
        line_.setLineColor(colour);
}

// Here the member itself is handed to the picker, so there is nothing to write back and the answer
// is not needed. accept() therefore has no color to collect.
void DrawingFillOptionsDialog::pickFillColor()
{
    pickSwatchColor(this, fillColor_, fillSwatch_);
}

// The combos and the check box are read only here, while colors are stored as soon as they are
// picked. After Cancel the getters can thus return a new color beside the old thickness, so a
// caller must check the dialog's result before using them.
void DrawingFillOptionsDialog::accept()
{
    line_.setDashing(dashingCombo_->currentIndex());
    line_.setThickness(thicknessCombo_->currentIndex());
    fill_ = fillCheck_->isChecked();
    // The base call comes last, so the getters already hold the new values when the accepted
    // signal goes out.
    QDialog::accept();
}

// Only the line part of the properties is copied, and this dialog offers no fill values back. The
// widgets it shares with the fill dialog carry the same object names, so a lookup by name works in
// either one.
DrawingLineOptionsDialog::DrawingLineOptionsDialog(const DDrawingProperties& properties, QWidget* parent)
    : QDialog(parent), line_(properties.getLineProperties())
{
    setObjectName("DrawingLineDialog");
    setWindowTitle(tr("Line Properties"));
    setModal(true);
    resize(328, 211);
    auto* column = new QVBoxLayout(this);
    auto* row1 = new QHBoxLayout;
    thicknessCombo_ = combo(drawingThicknessNames(), line_.getThickness(), "lineThicknessCombo");
    row1->addWidget(rightLabel(tr("Line thickness:"), "label"));
    row1->addWidget(thicknessCombo_);
    auto* row2 = new QHBoxLayout;
    lineSwatch_ = new QColorDisplayWidget;
    lineSwatch_->setObjectName("lineColorDisplay");
    lineSwatch_->setColor(line_.getLineColor());
    auto* lineButton = new QPushButton(tr("Change..."));
    lineButton->setObjectName("lineColorButton");
    row2->addWidget(rightLabel(tr("Line color:"), "label_2"));
    row2->addWidget(lineSwatch_);
    row2->addWidget(lineButton);
    auto* row3 = new QHBoxLayout;
    dashingCombo_ = combo(drawingDashingNames(), line_.getDashing(), "dashingCombo");
    row3->addWidget(rightLabel(tr("Dashing:"), "label_3"));
    row3->addWidget(dashingCombo_);
    auto* row4 = new QHBoxLayout;
    leftArrowCheck_ = new QCheckBox(tr("Left arrow head"));
    leftArrowCheck_->setObjectName("leftArrowCheck");
    leftArrowCheck_->setChecked(line_.hasLeftHead());
    rightArrowCheck_ = new QCheckBox(tr("Right arrow head"));
    rightArrowCheck_->setObjectName("rightArrowCheck");
    rightArrowCheck_->setChecked(line_.hasRightHead());
    row4->addWidget(leftArrowCheck_);
    row4->addWidget(rightArrowCheck_);
    // The rows were built without a parent. Adding them to the column, which is already installed
    // on the dialog, makes the dialog the parent of their widgets.
    column->addLayout(row1);
    column->addLayout(row2);
    column->addLayout(row3);
    column->addLayout(row4);
    column->addWidget(okCancel(this));
    connect(lineButton, &QPushButton::clicked, this, &DrawingLineOptionsDialog::pickLineColor);
    TDialogKeys::startInField(this, thicknessCombo_);
}

// As in the fill dialog, the choice goes through a local copy, and line_ stays unchanged unless
// pickSwatchColor answers true.
void DrawingLineOptionsDialog::pickLineColor()
{
    QColor colour = line_.getLineColor();
    if (pickSwatchColor(this, colour, lineSwatch_))
        line_.setLineColor(colour);
}

// Thickness, dashing and both arrow heads are gathered here. The line color is already in line_
// from pickLineColor.
void DrawingLineOptionsDialog::accept()
{
    line_.setDashing(dashingCombo_->currentIndex());
    line_.setThickness(thicknessCombo_->currentIndex());
    line_.setLeftHead(leftArrowCheck_->isChecked());
    line_.setRightHead(rightArrowCheck_->isChecked());
    QDialog::accept();
}
