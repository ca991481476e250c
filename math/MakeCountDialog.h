// Common base of the small creation dialogs that ask for the rows (and columns)
// of a new grid. It builds the shared parts of their forms (labels that are
// buddies of right-aligned count fields, the OK/Cancel box) and refuses counts
// that would make a grid without rows or columns.
#pragma once

#include <QDialog>
#include <QString>
#include <vector>

class QDialogButtonBox;
class QGridLayout;
class QLabel;
class QLineEdit;

class MakeCountDialog : public QDialog {
    Q_OBJECT
public:
    // Counts above this are refused too: a typo such as 20000 would otherwise
    // build millions of cells before the user could react.
    static constexpr int maxCount_ = 1000;

    // The count a field holds, read in base 10 as a whole; 0 for text that is
    // no number, as an empty field or "2.5".
    static int readCount(QLineEdit const* edit);
    // True when every count field holds a whole number from 1 to maxCount_.
    bool countsAreValid() const;

    QDialogButtonBox* buttonBox() const { return buttonBox_; }

public slots:
    void accept() override;

protected:
    MakeCountDialog(QWidget* parent, char const* formName);

    // Adds a right-aligned label and its count field at the given grid places.
    QLineEdit* addCountField(QGridLayout* layout, char const* labelName, char const* text, int labelRow,
                             int labelColumn, int labelSpan, char const* editName, int editRow,
                             int editColumn);
    void addButtonBox(QGridLayout* layout, int row, int column);
    QString tr_(char const* text) const;

private slots:
    void updateOkButton();

private:
    char const* formName_;
    QDialogButtonBox* buttonBox_ = nullptr;
    std::vector<QLineEdit*> countFields_;
};
