// Opening an engine that cannot run: a message box over the view (when there
// is one) names the engine, and the window changes nothing.
#include "calculation/GUnavailableGateway.h"

#include "app/QTarvolinWidget.h"

#include <QMessageBox>

GUnavailableGateway::GUnavailableGateway(const QString& name) : name_(name) {}

QString GUnavailableGateway::failureMessage() const
{
    return tr("The %1 engine is not available in this version of Tarvolin.").arg(name_);
}

bool GUnavailableGateway::open(QTarvolinWidget* view)
{
    if (view)
        QMessageBox::warning(view, tr("Engine"), failureMessage());
    return false;
}

void GUnavailableGateway::close()
{
    setOpened(false);
}
