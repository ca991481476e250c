// The options dialog shown before every web export: server, path, title and
// options of the document's web-export preferences. OK checks the server
// address (https, or http only to this machine) and the options literal,
// and asks for a login when no token is known for the server's origin; the
// preferences change only when the dialog is accepted.
#pragma once

#include <QDialog>
#include <functional>

class EWebExportPrefs;
class QLineEdit;
class QNetworkAccessManager;

class WebDocumentDialog : public QDialog {
    Q_OBJECT
public:
    WebDocumentDialog(EWebExportPrefs& prefs, QNetworkAccessManager* manager, QWidget* parent);

    QLineEdit* serverEdit() const { return serverEdit_; }
    QLineEdit* pathEdit() const { return pathEdit_; }
    QLineEdit* titleEdit() const { return titleEdit_; }
    QLineEdit* optionsEdit() const { return optionsEdit_; }

    // How the dialog asks for a login and shows a refusal; tests replace
    // them, and an empty function brings back the real dialogs.
    static void setLoginRunner(std::function<bool(QNetworkAccessManager*, const QString&, QWidget*)> runner);
    static void setMessageShower(std::function<void(QWidget*, const QString&)> shower);

signals:
    void validated();

public slots:
    void validate();

private:
    EWebExportPrefs& prefs_;
    QNetworkAccessManager* manager_;
    QLineEdit* serverEdit_;
    QLineEdit* pathEdit_;
    QLineEdit* titleEdit_;
    QLineEdit* optionsEdit_;
};
