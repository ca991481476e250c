// The engine options of the Mathematica back-end: where the kernel program
// is and whether the writer translates e and i. The values take effect at the
// next start of the engine.
#pragma once

#include <QDialog>
#include <QString>

class QCheckBox;
class QLineEdit;
class QPushButton;

class MathematicaOptionsDialog : public QDialog {
    Q_OBJECT

public:
    MathematicaOptionsDialog(const QString& kernelPath, bool translate, QWidget* parent);

    QString kernelPath() const { return kernelPath_; }
    bool translate() const { return translate_; }

    // How the path button asks for a file; tests answer it themselves.
    using FileChooser = QString (*)(QWidget* parent);
    static void setFileChooser(FileChooser chooser);

public slots:
    void changePath();
    void accept() override;

private:
    QLineEdit* pathText_;
    QPushButton* pathButton_;
    QCheckBox* translateCheck_;
    QPushButton* okButton_;
    QPushButton* cancelButton_;
    QString kernelPath_;
    bool translate_;
};
