// The modal dialog that asks for the rows and columns of a new table.
// Its OK button stays disabled while either count is not a whole number from 1 up.
#pragma once

#include "math/MakeCountDialog.h"

class MakeTableDialog : public MakeCountDialog {
    Q_OBJECT
public:
    explicit MakeTableDialog(QWidget* parent);
    QLineEdit* rowsEdit() const { return rowsEdit_; }
    QLineEdit* colsEdit() const { return colsEdit_; }
    int rows() const { return readCount(rowsEdit_); }
    int columns() const { return readCount(colsEdit_); }

private:
    QLineEdit* rowsEdit_;
    QLineEdit* colsEdit_;
};
