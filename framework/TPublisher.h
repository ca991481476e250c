// The changing end of an observer link: drawing variables and paragraph
// labels publish, and the elements that show them subscribe. Links are
// re-established after reading or copying through TResolver.
#pragma once

#include <vector>

class TSubscriber;

class TPublisher {
public:
    // Set while a whole document dies: publishers and subscribers then die
    // together in no fixed order, so neither side touches the other.
    static bool closing_;
    static void init() { closing_ = false; }
    static void setClosingState(bool closing) { closing_ = closing; }

    TPublisher() = default;
    // Unless closing, tells every subscriber in order that its publisher is gone.
    virtual ~TPublisher();
    TPublisher(const TPublisher&) = delete;
    TPublisher& operator=(const TPublisher&) = delete;

    void addSubscriber(TSubscriber* s);    // no duplicate check
    void removeSubscriber(TSubscriber* s); // first occurrence; absent is ignored
    void notifySubscribers();
    bool hasDependents() const { return !subscribers_.empty(); }
    const std::vector<TSubscriber*>& getSubscribers() const { return subscribers_; }

private:
    std::vector<TSubscriber*> subscribers_;
};
