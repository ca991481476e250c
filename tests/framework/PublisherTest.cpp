// Publisher and subscriber links: detaching on destruction (and not while a
// document closes), notification order, and re-linking through the resolver
// after reading a stream or copying elements.
#include "StreamTestSupport.h"

#include <gtest/gtest.h>

using namespace streamtest;

namespace {
// Shared by all subscribers so that the order between them shows. A test that compares it must
// clear it first, since other tests add to it too.
std::vector<std::string> gLog;

class LoggingSubscriber : public TSubscriber {
public:
    explicit LoggingSubscriber(std::string name, TPublisher* p = nullptr)
        : TSubscriber(p), name_(std::move(name))
    {}
    // Detaching reaches into the publisher's list. While closing, the publisher may already be
    // gone, so the link is left as it is.
    ~LoggingSubscriber() override
    {
        if (!TPublisher::closing_)
            detach();
    }
    void notify() override { gLog.push_back("notify " + name_); }
    // Called on each subscriber by a dying publisher. It logs first and then lets the base class
    // drop the link.
    void removePublisher() override
    {
        gLog.push_back("lost " + name_);
        TSubscriber::removePublisher();
    }
    std::string name_;
};

// Sets the closing state for one scope. The destructor calls init() and does not put back the
// value found at the start.
struct ClosingFlag {
    explicit ClosingFlag(bool on) { TPublisher::setClosingState(on); }
    ~ClosingFlag() { TPublisher::init(); }
};
} // namespace

TEST(Publisher, DyingPublisherTellsSubscribersInOrderUnlessClosing)
{
    for (bool closing : {false, true}) {
        gLog.clear();
        // On the heap so that it can be deleted while the flag is set and before its subscribers
        // die.
        auto* pub = new TPublisher;
        LoggingSubscriber a("a", pub), b("b", pub);
        EXPECT_TRUE(pub->hasDependents());
        pub->notifySubscribers();
        {
            ClosingFlag flag(closing);
            delete pub;
        }
        // The notifications come from the explicit call and appear in both rounds; only the "lost"
        // entries depend on the flag.
        const std::vector<std::string> expected =
            closing ? std::vector<std::string>{"notify a", "notify b"}
                    : std::vector<std::string>{"notify a", "notify b", "lost a", "lost b"};
        EXPECT_EQ(gLog, expected) << closing;
        // When closing, nobody told the subscriber, so it still holds the old address, which is
        // compared here but not followed.
        EXPECT_EQ(a.getPublisher(), closing ? pub : nullptr);
        if (closing) {
            // The publisher is gone; keep the subscribers from touching it.
            ClosingFlag flag(true);
            // This must happen before a and b are destroyed at the end of the round, because by
            // then the flag is reset and their destructors call detach().
            a.removePublisher();
            b.removePublisher();
        }
    }
}

TEST(Publisher, DyingSubscriberLeavesTheListUnlessClosing)
{
    TPublisher pub;
    LoggingSubscriber keep("keep", &pub);
    {
        LoggingSubscriber gone("gone", &pub);
    }
    EXPECT_EQ(pub.getSubscribers(), std::vector<TSubscriber*>{&keep});
    auto* ghost = new LoggingSubscriber("ghost", &pub);
    {
        ClosingFlag flag(true);
        delete ghost;
    }
    // The two are "keep" and the address of the deleted ghost, so nothing may notify the
    // subscribers until that entry is removed.
    EXPECT_EQ(pub.getSubscribers().size(), 2u);
    // A dying publisher calls removePublisher() on those in its list, which would reach the
    // deleted ghost.
    pub.removeSubscriber(ghost); // tidy up before the publisher dies
    pub.removeSubscriber(ghost); // absent is ignored
    EXPECT_EQ(pub.getSubscribers().size(), 1u);
}

TEST(Publisher, ChangePublisherMovesBetweenLists)
{
    TPublisher p1, p2;
    LoggingSubscriber s("s", &p1);
    s.changePublisher(&p2);
    EXPECT_FALSE(p1.hasDependents());
    EXPECT_EQ(p2.getSubscribers(), std::vector<TSubscriber*>{&s});
    EXPECT_EQ(s.getPublisher(), &p2);
}

TEST(Resolver, FirstRecordedChangeWinsAndUnmatchedRequestsStay)
{
    // Publishers are declared before their subscribers, so they are destroyed after them.
    TPublisher old, first, second, other;
    LoggingSubscriber s("s", &old), t("t", &other);
    TResolver r;
    // Changes map an old publisher to a new one, and requests ask for a subscriber to follow such
    // a change. Here old maps to first, the later mapping to second is ignored, and resolveAll
    // moves s from old to first.
    r.publisherChanged(&old, &first);
    r.publisherChanged(&old, &second);
    r.resolveChange(&old, &s);
    r.resolveChange(&other, &t);
    r.resolveAll();
    EXPECT_EQ(s.getPublisher(), &first);
    EXPECT_FALSE(old.hasDependents());
    EXPECT_EQ(t.getPublisher(), &other) << "a request without a change leaves the subscriber alone";
    // Both lists are emptied, including the request for t that found no change.
    EXPECT_EQ(r.changeCount(), 0u);
    EXPECT_EQ(r.requestCount(), 0u);
}

TEST(Resolver, SubscriberReadBeforeItsPublisherIsLinkedAtEndRead)
{
    PubElement pub;
    SubElement sub1(&pub), sub2(&pub);
    // One subscriber is written on each side of the publisher, so a link is needed both to an
    // element still to come and to one already read.
    const QByteArray bytes = written([&](TOutStream& o) {
        o.startGroup();
        o.writeElement(&sub1);
        o.writeElement(&pub);
        o.writeElement(&sub2);
        o.endGroup();
    });
    readBack(bytes, [](TInStream& in) {
        in.readGroupLength();
        // The declarators are initialised from left to right, so the reads follow the order of
        // writing. Left to scope end, the variables would die in reverse, the publisher before s1,
        // which is why both subscribers are reset by hand below.
        Owned s1(in.readElement()), p(in.readElement()), s2(in.readElement());
        auto* readSub1 = static_cast<SubElement*>(s1.get());
        auto* readPub = static_cast<PubElement*>(p.get());
        EXPECT_EQ(readSub1->getPublisher(), nullptr) << "links wait for endRead";
        in.endRead();
        EXPECT_EQ(readSub1->getPublisher(), readPub);
        EXPECT_EQ(readPub->getSubscribers(),
                  (std::vector<TSubscriber*>{readSub1, static_cast<SubElement*>(s2.get())}));
        // Destroy subscribers before the publisher they follow.
        s1.reset();
        s2.reset();
        return 0;
    });
}

TEST(Resolver, SubscriberWhosePublisherWasNotInTheStreamStaysUnlinked)
{
    PubElement absent;
    SubElement sub(&absent);
    // Only the subscriber is written, so no publisher read from the stream can answer its request.
    const QByteArray bytes = written([&](TOutStream& o) { o.writeReference(&sub); });
    readBack(bytes, [](TInStream& in) {
        Owned s(in.readReference());
        in.endRead();
        EXPECT_EQ(static_cast<SubElement*>(s.get())->getPublisher(), nullptr);
        return 0;
    });
}

TEST(Resolver, CopyFollowsTheCopiedPublisherOrKeepsTheOriginal)
{
    PubElement pub;
    auto* sub = new SubElement(&pub);
    GroupElement both({sub});
    {
        // Publisher and subscriber copied together: the copy follows the copy.
        TResolver r;
        // Both clones must be given the same resolver, which is where the copied subscriber's
        // request meets the change from pub to its copy.
        Owned pubCopy(pub.clone(&r));
        Owned subCopy(sub->clone(&r));
        r.resolveAll();
        EXPECT_EQ(static_cast<SubElement*>(subCopy.get())->getPublisher(),
                  static_cast<PubElement*>(pubCopy.get()));
        // The copy joined the list of the copied publisher, so the original's list is unchanged.
        EXPECT_EQ(pub.getSubscribers(), std::vector<TSubscriber*>{sub});
    }
    {
        // The subscriber alone: the copy still follows the original.
        TResolver r;
        Owned subCopy(sub->clone(&r));
        r.resolveAll();
        EXPECT_EQ(static_cast<SubElement*>(subCopy.get())->getPublisher(), &pub);
        // These are the original and its copy. The copy detaches when it dies at the end of this
        // block, which leaves one again.
        EXPECT_EQ(pub.getSubscribers().size(), 2u);
    }
    EXPECT_EQ(pub.getSubscribers(), std::vector<TSubscriber*>{sub});
    // The group is emptied first so that it no longer holds sub when sub is deleted, and sub goes
    // before the publisher it follows.
    both.children_.clear();
    delete sub;
}
