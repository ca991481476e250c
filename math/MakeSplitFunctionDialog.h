// The modal dialog that asks for the number of rows of a new split definition.
// Its OK button stays disabled while the count is not a whole number from 1 up.
#pragma once

#include "math/MakeCountDialog.h"

class MakeSplitFunctionDialog : public MakeCountDialog {
    Q_OBJECT
public:
    explicit MakeSplitFunctionDialog(QWidget* parent);
    QLineEdit* rowsEdit() const { return rowsEdit_; }
    int rows() const { return readCount(rowsEdit_); }

private:
    QLineEdit* rowsEdit_;
};
