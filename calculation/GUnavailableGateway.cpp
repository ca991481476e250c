// Opening an engine that cannot run: the view's status line names the engine
// (a box would stop every script and test that opens one), and the window
// changes nothing.
#include "calculation/GUnavailableGateway.h"

#include "framework/TView.h"

GUnavailableGateway::GUnavailableGateway(const QString& name) : name_(name) {}

QString GUnavailableGateway::failureMessage() const
{
    return tr("The %1 engine is not available in this version of Tarvolin.").arg(name_);
}

bool GUnavailableGateway::open(TView* view)
{
    if (view)
        view->setStatusMessage(failureMessage());
    return false;
}

void GUnavailableGateway::close()
{
    setOpened(false);
}
