// Re-linking after a read or a copy. Both lists are short (one entry per
// publisher or subscriber copied), so the lookup is a plain scan that keeps
// the first-recorded-wins rule obvious.
#include "framework/TResolver.h"
#include "framework/TSubscriber.h"

void TResolver::publisherChanged(TPublisher* old, TPublisher* replacement)
{
    publisherChanged(quint64(reinterpret_cast<quintptr>(old)), replacement);
}

void TResolver::resolveChange(TPublisher* old, TSubscriber* subscriber)
{
    resolveChange(quint64(reinterpret_cast<quintptr>(old)), subscriber);
}

void TResolver::publisherChanged(quint64 oldIdentity, TPublisher* replacement)
{
    changes_.push_back({oldIdentity, replacement});
}

void TResolver::resolveChange(quint64 oldIdentity, TSubscriber* subscriber)
{
    requests_.push_back({oldIdentity, subscriber});
}

void TResolver::resolveAll()
{
    for (const ChangeRequest& request : requests_) {
        for (const PublisherChange& change : changes_) {
            if (change.oldPublisher != request.oldPublisher)
                continue;
            if (change.newPublisher)
                request.subscriber->changePublisher(change.newPublisher);
            else
                request.subscriber->detach();
            break;
        }
    }
    changes_.clear();
    requests_.clear();
}

void TResolver::truncate(std::size_t changes, std::size_t requests)
{
    if (changes < changes_.size())
        changes_.resize(changes);
    if (requests < requests_.size())
        requests_.resize(requests);
}
