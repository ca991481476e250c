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
    static void init() { setClosingState(false); }
    // Ending a closing tells the deferred subscribers (below) that their
    // publisher is gone.
    static void setClosingState(bool closing);

    // A publisher that dies while a document closes may still have
    // subscribers outside that document (a reference pasted into another
    // document or held by the clipboard). Such a publisher forgets them
    // quietly and defers their removePublisher() to the end of the closing,
    // when reacting to the loss no longer walks through half-destroyed
    // containers. A deferred subscriber that dies first cancels itself.
    static void deferRemoval(TSubscriber* s);
    static void cancelDeferredRemoval(TSubscriber* s);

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
