// Opening resolves the target when the command runs, against the folder of
// the document as it is saved then, so a document moved with its files keeps
// its relative links working.
#include "features/ELinkActions.h"

#include "features/ELink.h"
#include "features/ELinkOpener.h"
#include "features/ELinkTarget.h"
#include "features/LinkOptionsDialog.h"

#include "framework/TView.h"

#include <QCoreApplication>

void ELinkTracker::endTracking(const QPoint& point)
{
    if (!link_->containsPoint(point))
        return;
    if (command_)
        view_->postCommand(new ALinkOptionsAction(view_, link_));
    else
        view_->postCommand(new ALinkAction(view_, link_));
}

ALinkAction::ALinkAction(TView* view, const ELink* link)
    : TTarvolinCommand(QCoreApplication::translate("ELink", "Open Link"), view, nullptr),
      target_(link->getTarget()), isFile_(link->isFile())
{}

void ALinkAction::redo()
{
    TView* view = getView();
    const QString base = view ? view->documentFolder() : QString();
    ELinkOpener::follow(ELinkTarget::resolve(target_, isFile_, base), view ? view->dialogParent() : nullptr);
}

ALinkOptionsAction::ALinkOptionsAction(TView* view, ELink* link)
    : TTarvolinCommand(QCoreApplication::translate("ELink", "Link Options"), view, nullptr), link_(link)
{}

void ALinkOptionsAction::redo()
{
    TView* view = getView();
    LinkOptionsDialog dialog(link_, view ? view->dialogParent() : nullptr);
    if (dialog.exec() != QDialog::Accepted)
        return;
    link_->setFields(dialog.displayText(), dialog.target(), dialog.isFile());
    if (view)
        view->invalidate();
}
