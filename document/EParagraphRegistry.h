// Each document's map from paragraph identifiers to its paragraphs. It issues
// fresh identifiers, keeps identifiers unique when paragraphs are read back,
// and holds the references of legacy files that name a paragraph by number.
#pragma once

#include <map>
#include <utility>
#include <vector>

class EParagraph;
class EReference;

class EParagraphRegistry {
public:
    EParagraphRegistry() = default;
    // Paragraphs that outlive the registry (kept by an undo command) must not
    // reach back into it.
    ~EParagraphRegistry();
    EParagraphRegistry(const EParagraphRegistry&) = delete;
    EParagraphRegistry& operator=(const EParagraphRegistry&) = delete;

    int issueID(EParagraph* p);
    // The identifier the paragraph ends up with: the asked one, or a fresh one
    // when the asked one is taken (or not positive). Either way the paragraph
    // learns its registry and number, and leaves the registry when it dies.
    int registerParagraph(EParagraph* p, int asked);
    // Removes the paragraph's entry when the entry names it.
    void unregisterParagraph(EParagraph* p);
    EParagraph* getParagraph(int id) const;
    int getNextID() const { return nextID_; }

    void addReferenceRequest(EReference* ref, int id);
    // Ties waiting references to the labels of their paragraphs, then forgets
    // the requests (they are of no use afterwards).
    void resolveAllRequests();

private:
    void enter(EParagraph* p, int id);

    int nextID_ = 1;
    std::map<int, EParagraph*> paragraphs_;
    std::vector<std::pair<int, EReference*>> requests_;
};
