// The login form and its request. The reply is read as JSON; a login counts
// only with "success": true and a token. The form's layout follows the
// dialog the editor has always shown, with the password hidden.
#include "export/WebLoginDialog.h"

#include "export/EJSONRequest.h"
#include "export/EWebService.h"
#include "framework/TDialogKeys.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QVBoxLayout>

WebLoginDialog::WebLoginDialog(QNetworkAccessManager* manager, const QString& server, QWidget* parent)
    : QDialog(parent), manager_(manager), server_(server)
{
    setObjectName(QStringLiteral("WebLoginDialog"));
    setWindowTitle(tr("Web Service Login"));
    resize(347, 192);
    auto* holder = new QWidget(this);
    holder->setGeometry(19, 19, 311, 126);
    auto* layout = new QVBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    messageLabel_ = new QLabel(tr("The server requires a user name and password."), holder);
    messageLabel_->setObjectName(QStringLiteral("messageLabel"));
    userNameEdit_ = new QLineEdit(holder);
    userNameEdit_->setObjectName(QStringLiteral("userNameEdit"));
    passwordEdit_ = new QLineEdit(holder);
    passwordEdit_->setObjectName(QStringLiteral("passwordEdit"));
    passwordEdit_->setEchoMode(QLineEdit::Password);
    layout->addWidget(messageLabel_);
    layout->addWidget(new QLabel(tr("User Name"), holder));
    layout->addWidget(userNameEdit_);
    layout->addWidget(new QLabel(tr("Password"), holder));
    layout->addWidget(passwordEdit_);
    // Made after the fields, so that Tab goes from the user name to the
    // password and then to the buttons.
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->setGeometry(20, 150, 301, 32);
    connect(buttons, &QDialogButtonBox::accepted, this, &WebLoginDialog::validate);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(this, &WebLoginDialog::validated, this, &QDialog::accept);
    TDialogKeys::startInField(this, userNameEdit_);
}

void WebLoginDialog::validate()
{
    if (waiting_)
        return;
    waiting_ = true;
    QPointer<WebLoginDialog> self(this);
    new EJSONLoginRequest(manager_, server_, userNameEdit_->text(), passwordEdit_->text(),
                          [self](const EJSONRequest::Result& result) {
                              if (self)
                                  self->tokenReady(result.ok, result.body, result.error, result.status);
                          });
}

void WebLoginDialog::tokenReady(bool ok, const QByteArray& body, const QString& error, int)
{
    waiting_ = false;
    const EWebService::LoginAnswer answer = EWebService::readLoginReply(body);
    if (ok && answer.success) {
        EWebService::setToken(server_, answer.token);
        emit validated();
        return;
    }
    // The service's own message when it gave one, else what went wrong.
    const bool hasMessage = answer.json && answer.message.size() > int(sizeof("Error: ") - 1);
    messageLabel_->setText(hasMessage || error.isEmpty() ? answer.message
                                                         : QStringLiteral("Error: ") + error);
}
