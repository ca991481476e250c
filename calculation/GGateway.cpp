// Engine selection. The back-ends register here when they exist; until then
// selecting any engine leaves no gateway, which is how "None" behaves.
#include "calculation/GGateway.h"

#include "calculation/RangeFilter.h"
#include "document/ETextRange.h"

GGateway* GGateway::instance_ = nullptr;

GGateway::~GGateway() = default;

void GGateway::setEngine(const QString& name)
{
    if (instance_ && instance_->engineName() == name)
        return;
    setInstance(nullptr);
}

void GGateway::setInstance(GGateway* gateway)
{
    if (gateway == instance_)
        return;
    if (instance_) {
        if (instance_->isOpen())
            instance_->close();
        delete instance_;
    }
    instance_ = gateway;
    // A range settled in an equation asks the engine's side for its filter.
    if (gateway)
        ETextRange::setFilterMaker(&RangeFilter::make);
}
