// Publisher side of the observer link. The subscriber list is a plain vector:
// lists are short and their order (subscription order) is observable.
#include "framework/TPublisher.h"
#include "framework/TSubscriber.h"

#include <algorithm>

bool TPublisher::closing_ = false;

namespace {

std::vector<TSubscriber*> gDeferred;

} // namespace

void TPublisher::setClosingState(bool closing)
{
    closing_ = closing;
    if (closing)
        return;
    // A reaction may defer nothing new (the flag is off), but work on a
    // taken list all the same.
    const std::vector<TSubscriber*> deferred = std::move(gDeferred);
    gDeferred.clear();
    for (TSubscriber* s : deferred)
        s->removePublisher();
}

void TPublisher::deferRemoval(TSubscriber* s)
{
    if (std::find(gDeferred.begin(), gDeferred.end(), s) == gDeferred.end())
        gDeferred.push_back(s);
}

void TPublisher::cancelDeferredRemoval(TSubscriber* s)
{
    gDeferred.erase(std::remove(gDeferred.begin(), gDeferred.end(), s), gDeferred.end());
}

TPublisher::~TPublisher()
{
    if (closing_)
        return;
    // removePublisher may make a subscriber leave the list; work on a copy.
    const std::vector<TSubscriber*> subscribers = std::move(subscribers_);
    subscribers_.clear();
    for (TSubscriber* s : subscribers)
        s->removePublisher();
}

void TPublisher::addSubscriber(TSubscriber* s)
{
    subscribers_.push_back(s);
}

void TPublisher::removeSubscriber(TSubscriber* s)
{
    auto it = std::find(subscribers_.begin(), subscribers_.end(), s);
    if (it != subscribers_.end())
        subscribers_.erase(it);
}

void TPublisher::notifySubscribers()
{
    // A subscriber's notify may not change the list; iterate by index anyway
    // so that an append during notification cannot invalidate the loop.
    for (std::size_t i = 0; i < subscribers_.size(); ++i)
        subscribers_[i]->notify();
}
