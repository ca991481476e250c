// The platform side of links. Targets are shown as plain text: a target is
// whatever a document's author typed, and rich text would let it disguise
// itself in the very box that asks the user to trust it.
#include "features/ELinkOpener.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QMessageBox>

namespace {

QString tr(const char* text)
{
    // The context "ELink" is the one the link commands and target messages also use, so their
    // translations sit together.
    return QCoreApplication::translate("ELink", text);
}

bool platformOpen(const QUrl& url)
{
    return QDesktopServices::openUrl(url);
}

bool platformConfirm(QWidget* parent, const QString& target)
{
    // The box starts with empty text because the target may go in only after the format is plain;
    // under Qt's automatic format, a target that looks like markup would be rendered.
    QMessageBox box(QMessageBox::Question, tr("Open Link"), QString(),
                    QMessageBox::Open | QMessageBox::Cancel, parent);
    box.setTextFormat(Qt::PlainText);
    box.setText(tr("Open this link?\n%1").arg(target));
    // Enter cancels, so opening takes a deliberate choice.
    box.setDefaultButton(QMessageBox::Cancel);
    return box.exec() == QMessageBox::Open;
}

void platformTell(QWidget* parent, const QString& message)
{
    QMessageBox box(QMessageBox::Warning, tr("Open Link"), QString(), QMessageBox::Ok, parent);
    box.setTextFormat(Qt::PlainText);
    box.setText(message);
    box.exec();
}

// Hands out a reference to a static made on first use, so a setter's assignment is what the next
// follow() calls.
ELinkOpener::Open& opener()
{
    static ELinkOpener::Open f = platformOpen;
    return f;
}

ELinkOpener::Confirm& confirmer()
{
    static ELinkOpener::Confirm f = platformConfirm;
    return f;
}

ELinkOpener::Tell& teller()
{
    static ELinkOpener::Tell f = platformTell;
    return f;
}

} // namespace

void ELinkOpener::setOpener(Open open)
{
    // An empty std::function would throw when follow() calls it, so null becomes the platform
    // function again.
    opener() = open ? std::move(open) : Open(platformOpen);
}

void ELinkOpener::setConfirmer(Confirm confirm)
{
    confirmer() = confirm ? std::move(confirm) : Confirm(platformConfirm);
}

void ELinkOpener::setTeller(Tell tell)
{
    teller() = tell ? std::move(tell) : Tell(platformTell);
}

bool ELinkOpener::follow(const ELinkTarget& target, QWidget* parent)
{
    switch (target.decision) {
    // For a refusal, shown holds the reason and not the target, so it goes to the teller as it is.
    case ELinkTarget::kRefuse: teller()(parent, target.shown); return false;
    case ELinkTarget::kConfirm:
        // A declined question ends quietly with false; the user already knows why nothing opened.
        if (!confirmer()(parent, target.shown))
            return false;
        break;
    case ELinkTarget::kOpen: break;
    }
    if (opener()(target.url))
        return true;
    // Reached when the opener returns false, for confirmed and directly opened links alike. QUrl's
    // display form leaves out a password held in the address.
    teller()(parent, tr("The link could not be opened:\n%1").arg(target.url.toDisplayString()));
    return false;
}
