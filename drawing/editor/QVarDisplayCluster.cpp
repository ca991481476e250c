// Slider rows post their changes to the view of the variable's drawing, so a
// drag step runs like any undoable command and the row follows through its
// subscription.
#include "drawing/editor/QVarDisplayCluster.h"

#include "document/EDocument.h"
#include "drawing/editor/DDrawingEnvironment.h"
#include "drawing/editor/DSolveCommands.h"
#include "drawing/model/DVarList.h"
#include "framework/TPublisher.h"
#include "framework/TView.h"
#include "mathmodel/DVariable.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLayoutItem>
#include <QSlider>
#include <QVBoxLayout>
#include <cmath>

// Shows a drawing's variables as rows and turns slider drags into commands. A press records the
// base value, each move scales that base and posts a command to the document's view, and the
// release centres the slider again. New values come back through notify, not from the slider code.
// The cluster appends rows on each displayDrawer call, so clearDisplay must come first when the
// rows are to be replaced.
double QVarDisplayWidget::scaledValue(double base, int position)
{
    return base * std::exp(position / 20.0);
}

QVarDisplayWidget::QVarDisplayWidget(DVarRecord* record, QWidget* parent)
    : QWidget(parent), variable_(record->getVariable())
{
    auto* column = new QVBoxLayout(this);
    auto* line = new QHBoxLayout;
    auto* name = new QLabel(record->getName() + ": ");
    valueLabel_ = new QLabel(QString::number(variable_ ? variable_->getValue() : 0.0, 'g', 6));
    valueLabel_->setObjectName("valueLabel");
    line->addWidget(name);
    line->addWidget(valueLabel_);
    line->addStretch();
    slider_ = new QSlider(Qt::Horizontal);
    // The ends give factors of e^-2, about 0.135, and e^2, about 7.39; the centre gives 1.
    slider_->setRange(-40, 40);
    slider_->setValue(0);
    slider_->setSingleStep(1);
    slider_->setPageStep(10);
    column->addLayout(line);
    column->addWidget(slider_);
    if (variable_)
        setPublisher(variable_);
    connect(slider_, &QSlider::sliderPressed, this, &QVarDisplayWidget::draggingStarts);
    connect(slider_, &QSlider::sliderMoved, this, &QVarDisplayWidget::sliderMoved);
    connect(slider_, &QSlider::sliderReleased, this, &QVarDisplayWidget::draggingEnds);
}

QVarDisplayWidget::~QVarDisplayWidget()
{
    // variable_ is null once removePublisher has run, so a row doesn't detach from a variable that
    // is gone.
    if (variable_ && !TPublisher::closing_)
        detach();
}

void QVarDisplayWidget::notify()
{
    if (!variable_)
        return;
    valueLabel_->setText(QString::number(variable_->getValue(), 'g', 6));
    // Paints at once instead of waiting for the event loop, so the number keeps up with a drag.
    valueLabel_->repaint();
}

void QVarDisplayWidget::removePublisher()
{
    TSubscriber::removePublisher();
    variable_ = nullptr;
}

void QVarDisplayWidget::draggingStarts()
{
    if (!variable_)
        return;
    baseValue_ = lastValue_ = variable_->getValue();
    dragging_ = true;
}

void QVarDisplayWidget::sliderMoved(int position)
{
    if (!dragging_ || !variable_)
        return;
    // Scaling from the value at the press keeps steps from compounding: with base 2, position 10
    // gives about 3.30 and a return to 0 gives 2 again.
    const double value = scaledValue(baseValue_, position);
    // A large base can overflow to infinity; such a step is dropped and lastValue_ stays.
    if (!std::isfinite(value))
        return;
    lastValue_ = value;
    DDrawingEnvironment* drawing = variable_->getEnvironment();
    EDocument* document = drawing ? drawing->getDocument() : nullptr;
    TView* view = document ? document->getView() : nullptr;
    if (view)
        view->postCommand(new DResolveVariableCommand(variable_, value));
}

void QVarDisplayWidget::draggingEnds()
{
    // Lowered before the slider is reset, so the jump back to 0 can't count as a drag step.
    dragging_ = false;
    slider_->setValue(0);
}

QVarDisplayCluster::QVarDisplayCluster(QWidget* parent) : QWidget(parent), layout_(new QVBoxLayout(this))
{
    setObjectName("variableCluster");
    layout_->setContentsMargins(2, 2, 2, 2);
}

QVarDisplayCluster::~QVarDisplayCluster()
{
    clearDisplay();
}

void QVarDisplayCluster::displayDrawer(DDrawingEnvironment* drawing)
{
    if (!drawing)
        return;
    // The returned set belongs to this function and is freed on leaving it; the records are only
    // read.
    std::unique_ptr<DSet<DVarRecord*>> records(drawing->getVariableRecords());
    for (DVarRecord* record : *records) {
        const QString& name = record->getName();
        if (name == drawing->getIndependentName() || name == drawing->getDependentName() || name == "Error")
            continue;
        layout_->addWidget(new QVarDisplayWidget(record, this));
    }
}

void QVarDisplayCluster::clearDisplay()
{
    while (QLayoutItem* item = layout_->takeAt(0)) {
        // A layout item doesn't own its widget, so both need deleting.
        delete item->widget();
        delete item;
    }
}

int QVarDisplayCluster::rowCount() const
{
    return layout_->count();
}

QVarDisplayWidget* QVarDisplayCluster::row(int i) const
{
    QLayoutItem* item = layout_->itemAt(i);
    return item ? qobject_cast<QVarDisplayWidget*>(item->widget()) : nullptr;
}
