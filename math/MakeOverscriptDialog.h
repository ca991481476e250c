// The modal dialog of the accent command: it asks which decoration to put over
// a text (bar, dot, double dot, hat, tilde or vector) and lets the user edit
// that text, seeded with the selection's text form.
#pragma once

#include <QChar>
#include <QDialog>
#include <QString>

class QDialogButtonBox;
class QLineEdit;
class QRadioButton;

class MakeOverscriptDialog : public QDialog {
    Q_OBJECT
public:
    // The accent code meaning "draw a bar" (an overbar rather than an accent).
    static constexpr ushort barAccent_ = 0x0020;

    MakeOverscriptDialog(QString const& text, QWidget* parent);

    // U+0020 until accept() has chosen from the buttons.
    QChar accent() const { return accent_; }
    QString text() const;
    QLineEdit* textEdit() const { return textEdit_; }
    QDialogButtonBox* buttonBox() const { return buttonBox_; }

public slots:
    void accept() override;

private:
    QRadioButton* addChoice(char const* name, char const* text, int row, int column);

    QChar accent_;
    QLineEdit* textEdit_ = nullptr;
    QDialogButtonBox* buttonBox_ = nullptr;
    QRadioButton* hatButton_ = nullptr;
    QRadioButton* dotButton_ = nullptr;
    QRadioButton* vectorButton_ = nullptr;
    QRadioButton* tildeButton_ = nullptr;
    QRadioButton* doubleDotButton_ = nullptr;
    QRadioButton* barButton_ = nullptr;
    class QGridLayout* choices_ = nullptr;
};
