// The "Drawing Properties" dialog: a drawing's size in points, inches or
// centimetres, its frame, axes, plot variable names and background grid. It
// writes the drawing's settings itself when the user accepts it.
#pragma once

#include <QColor>
#include <QDialog>

class DDrawingEnvironment;
class QCheckBox;
class QComboBox;
class QColorDisplayWidget;
class QLineEdit;

class DrawingOptionsDialog : public QDialog {
    Q_OBJECT
public:
    enum Unit { kPoints = 0, kInches = 1, kCentimeters = 2 };
    // A size shown in a unit, and read back from the text of that unit
    // (truncated toward zero to whole points; text that is no number is 0).
    static QString formatPoints(int points, int unit);
    static double readPoints(const QString& text, int unit);
    // Sizes a drawing may take, in points.
    static constexpr int kMinPoints = 1;
    static constexpr int kMaxPoints = 2000;

    DrawingOptionsDialog(DDrawingEnvironment* drawing, QWidget* parent);

    // The size each edit stands for now, in points (-1 when it is no size).
    int widthPoints() const;
    int heightPoints() const;

public slots:
    void accept() override;
    void pickGridColor();
    void pickWidthUnits(int type);
    void pickHeightUnits(int type);

private:
    struct SizeField {
        QLineEdit* edit = nullptr;
        QComboBox* units = nullptr;
        int unit = kPoints;
        // The points the edit was filled from: a switch of units shows them
        // again exactly instead of the rounded text, until the user edits.
        int exactPoints = -1;
    };
    void switchUnits(SizeField& field, int unit);
    static int fieldPoints(const SizeField& field);
    void updateOk();

    DDrawingEnvironment* drawing_;
    QColor gridColor_;
    SizeField width_;
    SizeField height_;
    QCheckBox* frameCheck_;
    QCheckBox* axesCheck_;
    QCheckBox* gridCheck_;
    QLineEdit* independentEdit_;
    QLineEdit* dependentEdit_;
    QComboBox* gridThicknessCombo_;
    QColorDisplayWidget* gridSwatch_;
    QPushButton* okButton_ = nullptr;
};
