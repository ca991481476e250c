// Collects, while a stream is read or elements are cloned, which new publisher
// replaces which old one and which subscriber wants whatever replaced a given
// old publisher, and applies them all at the end. Old identities are only
// compared: a stream's numbers when reading, the original's address when
// cloning (never written anywhere).
#pragma once

#include <QtGlobal>
#include <cstddef>
#include <vector>

class TPublisher;
class TSubscriber;

class TResolver {
public:
    struct PublisherChange {
        quint64 oldPublisher = 0;
        TPublisher* newPublisher = nullptr;
    };
    struct ChangeRequest {
        quint64 oldPublisher = 0;
        TSubscriber* subscriber = nullptr;
    };

    // Cloning: the copy replaces the original / the copy wants what replaces it.
    void publisherChanged(TPublisher* old, TPublisher* replacement);
    void resolveChange(TPublisher* old, TSubscriber* subscriber);
    // Reading: the same with the identity number the stream held.
    void publisherChanged(quint64 oldIdentity, TPublisher* replacement);
    void resolveChange(quint64 oldIdentity, TSubscriber* subscriber);

    // Links every request to the first change recorded for its old identity,
    // in request order; requests without a change leave the subscriber as it
    // is. Both lists are empty afterwards.
    void resolveAll();

    // For dropping what an element recorded before its reading failed and it
    // was deleted.
    std::size_t changeCount() const { return changes_.size(); }
    std::size_t requestCount() const { return requests_.size(); }
    void truncate(std::size_t changes, std::size_t requests);

private:
    std::vector<PublisherChange> changes_;
    std::vector<ChangeRequest> requests_;
};
