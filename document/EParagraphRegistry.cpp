// Identifier bookkeeping of a document. The next identifier only grows, so an
// identifier freed by a destroyed paragraph is never handed out again and a
// slide that remembers it can never show the wrong paragraph.
#include "document/EParagraphRegistry.h"

#include "document/EParagraph.h"
#include "document/ERefSource.h"
#include "document/EReference.h"

#include <limits>

EParagraphRegistry::~EParagraphRegistry()
{
    for (auto& entry : paragraphs_)
        entry.second->forgetRegistry();
}

int EParagraphRegistry::issueID(EParagraph* p)
{
    int id = 1;
    if (nextID_ < std::numeric_limits<int>::max()) {
        id = nextID_++;
    } else {
        // Only a damaged file can use up the range; past that point the lowest
        // free identifier is the one left that names no other paragraph.
        for (const auto& entry : paragraphs_) {
            if (entry.first > id)
                break;
            if (entry.first == id)
                ++id;
        }
    }
    enter(p, id);
    return id;
}

void EParagraphRegistry::enter(EParagraph* p, int id)
{
    // The entry and the paragraph's own record change together: an entry the
    // paragraph does not know of would outlive it and name freed memory.
    if (EParagraphRegistry* old = p->getRegistry())
        old->unregisterParagraph(p);
    paragraphs_[id] = p;
    p->registeredAs(this, id);
}

int EParagraphRegistry::registerParagraph(EParagraph* p, int asked)
{
    // A damaged file may carry a negative identifier or one at the top of the
    // range; neither may stop the counter from growing, so both are replaced.
    if (asked <= 0 || asked == std::numeric_limits<int>::max())
        return issueID(p);
    if (asked >= nextID_)
        nextID_ = asked + 1;
    if (paragraphs_.count(asked))
        return issueID(p);
    enter(p, asked);
    return asked;
}

void EParagraphRegistry::unregisterParagraph(EParagraph* p)
{
    auto it = paragraphs_.find(p->getParagraphID());
    if (it != paragraphs_.end() && it->second == p)
        paragraphs_.erase(it);
}

EParagraph* EParagraphRegistry::getParagraph(int id) const
{
    auto it = paragraphs_.find(id);
    return it == paragraphs_.end() ? nullptr : it->second;
}

void EParagraphRegistry::addReferenceRequest(EReference* ref, int id)
{
    requests_.emplace_back(id, ref);
}

void EParagraphRegistry::resolveAllRequests()
{
    for (const auto& request : requests_) {
        EParagraph* p = getParagraph(request.first);
        if (p && p->getReference())
            request.second->setPublisher(p->getReference());
    }
    requests_.clear();
}
