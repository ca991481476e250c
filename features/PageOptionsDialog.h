// The "Page Setup" dialog: the four page margins in a unit of the user's
// choice, page numbering and its first number, and the base font size. A
// margin field the user did not edit keeps its exact value in points through
// unit changes and OK; a field that is not a usable margin is refused by name.
#pragma once

#include <QDialog>
#include <QString>

class EDocument;
class QCheckBox;
class QComboBox;
class QDialogButtonBox;
class QLineEdit;
class QSpinBox;

class PageOptionsDialog : public QDialog {
    Q_OBJECT

public:
    enum Measure { Inches = 0, Centimetres = 1, Points = 2 };

    PageOptionsDialog(EDocument* document, QWidget* parent);

    // A margin in points written in a measure, and a field's text in a
    // measure read back as points (false in ok when it is no number).
    static QString fromPoints(int points, int measure);
    static int toPoints(const QString& text, int measure, bool* ok = nullptr);

    // Why OK cannot store the fields now (naming the field), or empty.
    QString refusal() const;
    int getMeasure() const { return measure_; }

public slots:
    void accept() override;
    void changeUnits(int index);

private:
    enum Side { Left, Right, Top, Bottom, kSides };
    // The field in points: its exact value while it shows what was written
    // and the user has not typed in it.
    int marginOf(int side, bool* ok) const;
    void writeMargins();

    EDocument* document_;
    int measure_ = Inches;
    int margins_[kSides];
    QString written_[kSides];
    QLineEdit* edits_[kSides];
    QComboBox* unitsCombo_;
    QCheckBox* numberPagesCheck_;
    QLineEdit* firstPageEdit_;
    QSpinBox* fontSizeSpin_;
    QDialogButtonBox* buttonBox_;
};
