// The options form and its checks. The edits are copied into the
// preferences only when every check has passed and the dialog is accepted.
#include "export/WebDocumentDialog.h"

#include "export/EWebExportPrefs.h"
#include "export/EWebService.h"
#include "export/JParser.h"
#include "export/WebLoginDialog.h"
#include "framework/TDialogKeys.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QVBoxLayout>

namespace {

// Empty until a setter fills them, and an empty std::function tests false, so the real dialogs run
// by default. They belong to the process, not to one dialog: a replacement stays in force for
// later dialogs until it is reset.
std::function<bool(QNetworkAccessManager*, const QString&, QWidget*)> gLoginRunner;
std::function<void(QWidget*, const QString&)> gMessageShower;

bool runLogin(QNetworkAccessManager* manager, const QString& server, QWidget* parent)
{
    // A replacement takes over the whole login, and its result counts just as an accepted dialog
    // would.
    if (gLoginRunner)
        return gLoginRunner(manager, server, parent);
    WebLoginDialog login(manager, server, parent);
    login.setWindowModality(Qt::WindowModal);
    return login.exec() == QDialog::Accepted;
}

void showMessage(QWidget* parent, const QString& text)
{
    if (gMessageShower) {
        gMessageShower(parent, text);
        return;
    }
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Tarvolin"), text, QMessageBox::Ok, parent);
    box.setWindowModality(Qt::WindowModal);
    box.exec();
}

} // namespace

void WebDocumentDialog::setLoginRunner(
    std::function<bool(QNetworkAccessManager*, const QString&, QWidget*)> runner)
{
    gLoginRunner = std::move(runner);
}

void WebDocumentDialog::setMessageShower(std::function<void(QWidget*, const QString&)> shower)
{
    gMessageShower = std::move(shower);
}

// The preferences are held by reference, so they must outlive the dialog. They fill the fields
// here and are not written before validate() succeeds.
WebDocumentDialog::WebDocumentDialog(EWebExportPrefs& prefs, QNetworkAccessManager* manager, QWidget* parent)
    : QDialog(parent), prefs_(prefs), manager_(manager)
{
    setObjectName(QStringLiteral("WebDocumentOptions"));
    setWindowTitle(tr("Web Document Options"));
    setWindowModality(Qt::ApplicationModal);
    resize(400, 291);
    auto* holder = new QWidget(this);
    holder->setGeometry(10, 20, 371, 261);
    auto* outer = new QVBoxLayout(holder);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* fields = new QVBoxLayout;
    // Label and field are children of holder, so Qt deletes them with the dialog.
    auto addField = [&](const QString& label, const QString& name, const QString& value) {
        fields->addWidget(new QLabel(label, holder));
        auto* edit = new QLineEdit(value, holder);
        edit->setObjectName(name);
        fields->addWidget(edit);
        return edit;
    };
    serverEdit_ = addField(tr("Server"), QStringLiteral("serverEdit"), prefs.server);
    pathEdit_ = addField(tr("Path"), QStringLiteral("pathEdit"), prefs.path);
    titleEdit_ = addField(tr("Title"), QStringLiteral("titleEdit"), prefs.title);
    optionsEdit_ = addField(tr("Options"), QStringLiteral("optionsEdit"), prefs.options);
    outer->addLayout(fields);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, holder);
    outer->addWidget(buttons);
    // OK leads to validate() rather than straight to accept(). Only the validated() signal closes
    // the dialog as accepted, so a failed check leaves it open with the typed text intact.
    connect(buttons, &QDialogButtonBox::accepted, this, &WebDocumentDialog::validate);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(this, &WebDocumentDialog::validated, this, &QDialog::accept);
    TDialogKeys::startInField(this, serverEdit_);
}

// The local checks come first and the login last, so nobody is asked for a password while the
// address or the options are still refused. Each early return leaves the preferences untouched.
void WebDocumentDialog::validate()
{
    const QString server = serverEdit_->text().trimmed();
    QString reason;
    if (!EWebService::isAllowedServer(server, &reason)) {
        showMessage(this, reason);
        return;
    }
    QString options;
    // An empty field skips the parser and is stored as an empty string. A single space is not
    // empty and does go through the parser.
    const std::string source = optionsEdit_->text().toStdString();
    if (!source.empty()) {
        JParser parser(source);
        const std::string json = parser.doParse();
        if (!parser.succeeded()) {
            showMessage(this, tr("Options must be a valid JavaScript literal expression."));
            return;
        }
        // The parser's output is kept, not the typed text, so the field shows that form the next
        // time the dialog opens.
        options = QString::fromStdString(json);
    }
    if (!EWebService::hasToken(server) && !runLogin(manager_, server, this))
        return;
    // No return lies between here and the signal, so the four values change together, before
    // accept() ends the dialog.
    prefs_.server = server;
    prefs_.path = pathEdit_->text();
    prefs_.title = titleEdit_->text();
    prefs_.options = options;
    emit validated();
}
