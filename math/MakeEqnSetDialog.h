// The modal dialog that asks for the number of rows of a new equation set.
// Its OK button stays disabled while the count is not a whole number from 1 up.
#pragma once

#include "math/MakeCountDialog.h"

class MakeEqnSetDialog : public MakeCountDialog {
    Q_OBJECT
public:
    explicit MakeEqnSetDialog(QWidget* parent);
    QLineEdit* rowsEdit() const { return rowsEdit_; }
    int rows() const { return readCount(rowsEdit_); }

private:
    QLineEdit* rowsEdit_;
};
