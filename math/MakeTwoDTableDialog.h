// The dialog that asks for the variables, index ranges and constraint of a new
// two-dimensional table, and edits those of an existing one (the row and column
// counts of an existing table never change through it). OK stays disabled
// while a name is not an identifier, a number is not a whole number or a range
// would hold no index.
#pragma once

#include <QDialog>
#include <QString>

class QDialogButtonBox;
class QLineEdit;
class TwoDTable;

class MakeTwoDTableDialog : public QDialog {
    Q_OBJECT
public:
    // Largest number of rows or columns a new table may get from the dialog.
    static constexpr int maxCount_ = 1000;

    explicit MakeTwoDTableDialog(QWidget* parent);
    ~MakeTwoDTableDialog() override;

    // What the fields describe; counts are end - start + 1.
    struct Parameters {
        QString variable;
        QString rowVariable;
        int rowStart = 0;
        int rows = 0;
        QString columnVariable;
        int columnStart = 0;
        int columns = 0;
        QString constraint;
    };
    Parameters parameters() const;
    // Fills the fields. With editing true the end fields show the given
    // extent but are neither checked nor read back.
    void setParameters(Parameters const& parameters, bool editing);

    // A new table from the fields (the caller owns it), or null while the
    // fields are not acceptable.
    TwoDTable* getTable() const;
    // Fills the fields from the table and switches to editing.
    void fromTable(TwoDTable* table);
    // Writes the names, starts and constraint back; the counts never change.
    void toTable(TwoDTable* table) const;

    // Why the fields cannot be accepted, or an empty text when they can.
    QString problem() const;
    bool isEditing() const { return editing_; }

    QDialogButtonBox* buttonBox() const;

public slots:
    void accept() override;

private slots:
    void updateOkButton();

private:
    struct Form;
    Form* form_;
    bool editing_ = false;
};
