// The login dialog of the web export: a user name and a password (typed
// hidden) posted to the service; the token of a successful login is kept in
// memory for the server's origin. A failed login shows "Error: " and the
// service's message and stays open for another try.
#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QNetworkAccessManager;

class WebLoginDialog : public QDialog {
    Q_OBJECT
public:
    WebLoginDialog(QNetworkAccessManager* manager, const QString& server, QWidget* parent);

    QLabel* messageLabel() const { return messageLabel_; }
    QLineEdit* userNameEdit() const { return userNameEdit_; }
    QLineEdit* passwordEdit() const { return passwordEdit_; }

signals:
    void validated();

public slots:
    void validate();

private:
    void tokenReady(bool ok, const QByteArray& body, const QString& error, int status);

    QNetworkAccessManager* manager_;
    QString server_;
    QLabel* messageLabel_;
    QLineEdit* userNameEdit_;
    QLineEdit* passwordEdit_;
    bool waiting_ = false;
};
