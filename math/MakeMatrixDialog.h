// The modal dialog that asks for the rows and columns of a new matrix.
// Its OK button stays disabled while either count is not a whole number from 1 up.
#pragma once

#include "math/MakeCountDialog.h"

class MakeMatrixDialog : public MakeCountDialog {
    Q_OBJECT
public:
    explicit MakeMatrixDialog(QWidget* parent);
    QLineEdit* rowsEdit() const { return rowsEdit_; }
    QLineEdit* colsEdit() const { return colsEdit_; }
    int rows() const { return readCount(rowsEdit_); }
    int columns() const { return readCount(colsEdit_); }

private:
    QLineEdit* rowsEdit_;
    QLineEdit* colsEdit_;
};
