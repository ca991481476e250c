// Subscriber side of the observer link.
#include "framework/TSubscriber.h"
#include "framework/TPublisher.h"

TSubscriber::TSubscriber(TPublisher* publisher) : publisher_(publisher)
{
    if (publisher_)
        publisher_->addSubscriber(this);
}

void TSubscriber::setPublisher(TPublisher* publisher)
{
    publisher_ = publisher;
    if (publisher_)
        publisher_->addSubscriber(this);
}

void TSubscriber::changePublisher(TPublisher* publisher)
{
    // Must precede setPublisher(), which overwrites publisher_ without leaving the old publisher's
    // list.
    if (publisher_)
        publisher_->removeSubscriber(this);
    // Null is accepted and ends in the same state as detach().
    setPublisher(publisher);
}

void TSubscriber::detach()
{
    if (publisher_)
        publisher_->removeSubscriber(this);
    // Once this is null, a repeated detach() does nothing.
    publisher_ = nullptr;
}
