// The small dialog that asks how many columns a new multi-column section
// gets. Its widget names are fixed so that tests and translations find them.
#pragma once

#include <QDialog>

class QSpinBox;

class MakeDocSectionDialog : public QDialog {
    Q_OBJECT
public:
    explicit MakeDocSectionDialog(QWidget* parent = nullptr);

    int columnCount() const;
    QSpinBox* spinner() const { return columnSpinner_; }

private:
    QSpinBox* columnSpinner_ = nullptr;
};
