// The two style dialogs of the Color command: line and fill for shapes that
// can be filled, line and arrow heads for the others. Each edits a copy of
// the style it was given; the caller applies the copy after OK.
#pragma once

#include "drawing/model/DLineProperties.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QColorDisplayWidget;

// The entries of the thickness and dashing combos, by code.
QStringList drawingThicknessNames();
QStringList drawingDashingNames();

class DrawingFillOptionsDialog : public QDialog {
    Q_OBJECT
public:
    DrawingFillOptionsDialog(const DDrawingProperties& properties, QWidget* parent);

    const DLineProperties& getLineProperties() const { return line_; }
    bool getFill() const { return fill_; }
    const QColor& getFillColor() const { return fillColor_; }
    DDrawingProperties getProperties() const { return DDrawingProperties(line_, fill_, fillColor_); }

public slots:
    void accept() override;
    void pickLineColor();
    void pickFillColor();

private:
    DLineProperties line_;
    bool fill_;
    QColor fillColor_;
    QComboBox* thicknessCombo_;
    QComboBox* dashingCombo_;
    QCheckBox* fillCheck_;
    QColorDisplayWidget* lineSwatch_;
    QColorDisplayWidget* fillSwatch_;
};

class DrawingLineOptionsDialog : public QDialog {
    Q_OBJECT
public:
    DrawingLineOptionsDialog(const DDrawingProperties& properties, QWidget* parent);

    const DLineProperties& getLineProperties() const { return line_; }

public slots:
    void accept() override;
    void pickLineColor();

private:
    DLineProperties line_;
    QComboBox* thicknessCombo_;
    QComboBox* dashingCombo_;
    QCheckBox* leftArrowCheck_;
    QCheckBox* rightArrowCheck_;
    QColorDisplayWidget* lineSwatch_;
};
