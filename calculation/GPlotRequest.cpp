// The guard around a plot request's options dialog; the message is the one a
// plot hears when the engine stops while it draws.
#include "calculation/GPlotRequest.h"

#include "calculation/GGateway.h"
#include "calculation/GPlotTarget.h"
#include "mathmodel/ScriptList.h"
#include "mathmodel/ScriptNode.h"

GPlotRequest::GPlotRequest(GGateway* gateway, GPlotTarget* plot)
    : gateway_(gateway), session_(gateway ? gateway->engineSession() : 0), plot_(plot),
      plotAlive_(plot ? plot->lifeline() : std::weak_ptr<const void>())
{}

bool GPlotRequest::engineGone() const
{
    return !gateway_ || gateway_->engineSession() != session_ || !gateway_->isOpen();
}

bool GPlotRequest::interrupted() const
{
    return engineGone() || plotAlive_.expired();
}

bool GPlotRequest::askOptions()
{
    if (interrupted() || !plot_)
        return false;
    accepted_ = plot_->doPlotOptions();
    return accepted_ && !interrupted();
}

void GPlotRequest::abandon(ScriptList* expressions)
{
    if (!engineGone() && expressions && ScriptNode::isActive())
        expressions->free();
    if (accepted_ && !plotAlive_.expired())
        plot_->replotFailed(GGateway::tr("The engine was stopped before the plot was drawn."), nullptr);
}
