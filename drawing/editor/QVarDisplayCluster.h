// The variable floater: one row per named variable of a drawing with its
// name, its value and a slider. A slider drag scales the value around what it
// was at the press, each step an undoable change that the drawing solves.
#pragma once

#include "framework/TSubscriber.h"

#include <QWidget>

class DDrawingEnvironment;
class DVarRecord;
class DVariable;
class QLabel;
class QSlider;
class QVBoxLayout;

class QVarDisplayWidget : public QWidget, public TSubscriber {
    Q_OBJECT
public:
    // The value a slider drag gives at a position (-40..40): the base scaled
    // by e^(position / 20); the sign stays, zero stays zero.
    static double scaledValue(double base, int position);

    QVarDisplayWidget(DVarRecord* record, QWidget* parent = nullptr);
    ~QVarDisplayWidget() override;

    void notify() override;
    void removePublisher() override;
    QSlider* slider() const { return slider_; }
    QLabel* valueLabel() const { return valueLabel_; }
    DVariable* getVariable() const { return variable_; }
    double getLastValue() const { return lastValue_; }

public slots:
    void draggingStarts();
    void sliderMoved(int position);
    void draggingEnds();

private:
    QLabel* valueLabel_;
    QSlider* slider_;
    DVariable* variable_; // not owned; null once it is gone
    double baseValue_ = 0;
    double lastValue_ = 0;
    bool dragging_ = false;
};

class QVarDisplayCluster : public QWidget {
    Q_OBJECT
public:
    explicit QVarDisplayCluster(QWidget* parent = nullptr);
    ~QVarDisplayCluster() override;

    // Appends a row per marked variable but the plot variables and "Error".
    void displayDrawer(DDrawingEnvironment* drawing);
    void clearDisplay();
    int rowCount() const;
    QVarDisplayWidget* row(int i) const;

private:
    QVBoxLayout* layout_;
};
