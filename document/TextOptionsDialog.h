// The dialog that picks the font family of each of the five text styles. It
// edits a TextPrefs handed to it and nothing else; the document applies the
// result to the style dictionary when the dialog is accepted.
#pragma once

#include <QDialog>

class QComboBox;
class QLabel;
class QPushButton;
class TextPrefs;

namespace Ui {
// The form: widgets with fixed object names, built in code.
class TextOptionsDialog {
public:
    void setupUi(QDialog* dialog);
    void retranslateUi(QDialog* dialog);

    QWidget* widget = nullptr;
    QLabel* label = nullptr;
    QLabel* label_2 = nullptr;
    QLabel* label_3 = nullptr;
    QLabel* label_4 = nullptr;
    QLabel* label_5 = nullptr;
    QComboBox* textComboBox = nullptr;
    QComboBox* mathComboBox = nullptr;
    QComboBox* italicComboBox = nullptr;
    QComboBox* boldComboBox = nullptr;
    QComboBox* codeComboBox = nullptr;
    QWidget* layoutWidget = nullptr;
    QPushButton* okButton = nullptr;
    QPushButton* cancelButton = nullptr;
};
} // namespace Ui

class TextOptionsDialog : public QDialog, public Ui::TextOptionsDialog {
    Q_OBJECT
public:
    TextOptionsDialog(TextPrefs* prefs, QWidget* parent);

public slots:
    void accept() override;

private:
    TextPrefs* prefs_;
};
