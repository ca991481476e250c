// The link options form: the target, whether it is a web address, and the
// text the document shows. OK stays off while the target is empty, so no
// link is made or left without somewhere to go.
#pragma once

#include <QDialog>

class ELink;
class QCheckBox;
class QDialogButtonBox;
class QLineEdit;

class LinkOptionsDialog : public QDialog {
    Q_OBJECT

public:
    explicit LinkOptionsDialog(QWidget* parent);
    LinkOptionsDialog(const ELink* link, QWidget* parent);

    QString target() const;
    QString displayText() const;
    // The check box marks a web link; left clear the target is a file.
    bool isFile() const;

    QLineEdit* linkEdit() const { return linkEdit_; }
    QLineEdit* displayEdit() const { return displayEdit_; }
    QCheckBox* fileOption() const { return fileOption_; }
    QDialogButtonBox* buttonBox() const { return buttonBox_; }

public slots:
    // Refused while the target is empty, however it is asked for.
    void accept() override;

private:
    void build();
    void updateOk();

    QLineEdit* linkEdit_ = nullptr;
    QLineEdit* displayEdit_ = nullptr;
    QCheckBox* fileOption_ = nullptr;
    QDialogButtonBox* buttonBox_ = nullptr;
};
