// The following end of an observer link. The base destructor does not leave
// the publisher's list: each subscriber class does that in its own destructor
// (unless TPublisher::closing_ is set), because only it knows when it is safe.
#pragma once

class TPublisher;

class TSubscriber {
public:
    TSubscriber() = default;
    explicit TSubscriber(TPublisher* publisher);
    virtual ~TSubscriber() = default;
    TSubscriber(const TSubscriber&) = delete;
    TSubscriber& operator=(const TSubscriber&) = delete;

    virtual void notify() {}
    // The publisher is gone: forget it. Subclasses also react to losing it.
    virtual void removePublisher() { publisher_ = nullptr; }

    // The publisher must not be null and this must not be on another list.
    void setPublisher(TPublisher* publisher);
    // Leaves the current publisher's list (if any) and joins the new one.
    void changePublisher(TPublisher* publisher);
    // Leaves the current publisher's list and forgets it; subscriber
    // destructors call it unless TPublisher::closing_ is set.
    void detach();
    TPublisher* getPublisher() const { return publisher_; }

private:
    TPublisher* publisher_ = nullptr;
};
