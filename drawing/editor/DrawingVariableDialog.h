// The "Variable Properties" dialog of a variable display: the value as text
// and the variable's lock. OK waits for a finite number.
#pragma once

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QPushButton;

class DrawingVariableDialog : public QDialog {
    Q_OBJECT
public:
    DrawingVariableDialog(const QString& value, bool locked, QWidget* parent);

    const QString& getValue() const { return value_; }
    bool isLocked() const { return locked_; }

public slots:
    void accept() override;

private:
    QString value_;
    bool locked_;
    QLineEdit* valueEdit_;
    QCheckBox* lockBox_;
    QPushButton* okButton_;
};

// True when the text is a number a drawing can take: finite, in full.
bool isFiniteNumberText(const QString& text);
