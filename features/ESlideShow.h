// The slides of a document: each slide is a list of paragraph identifiers from
// the document's paragraph registry, stored with the document in the "TSli"
// end block. A show walks the slides by index and remembers the selection it
// replaced, so that ending the show puts the user back where they were.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <boost/shared_ptr.hpp>

class EDocument;
class ESelection;
class TInStream;
class TLegacyInStream;
class ETextFlow;
class TOutStream;

class ESlide {
public:
    void appendID(uint32_t id) { ids_.push_back(id); }
    const std::vector<uint32_t>& getIDs() const { return ids_; }

    // Appends the identifier of every paragraph the selection covers, in
    // document order, issuing identifiers where paragraphs have none yet.
    void appendSelection(const boost::shared_ptr<ESelection>& selection);
    // Shows the slide's paragraphs that the registry still knows.
    void display(EDocument* document) const;

    void writeTo(TOutStream* out) const;
    void readFrom(TInStream* in);

private:
    std::vector<uint32_t> ids_;
};

class ESlideShow {
public:
    ESlideShow() = default;
    ~ESlideShow();
    ESlideShow(const ESlideShow&) = delete;
    ESlideShow& operator=(const ESlideShow&) = delete;

    // Deletes every slide; the index goes back to 0. The saved selection stays.
    void reset();
    void setLength(int n) { index_ = n; }
    int getIndex() const { return index_; }

    ESlide* addEmptySlide();
    int getSlideCount() const { return static_cast<int>(slides_.size()); }
    ESlide* getSlide(int i) const { return slides_.at(i).get(); }

    void addNewSlide(const boost::shared_ptr<ESelection>& selection);
    // Adds to the last slide, or makes the first one when there is none.
    void appendToLastSlide(const boost::shared_ptr<ESelection>& selection);
    void removeLastSlide();
    // Keeps the slides at the given former positions, in the given order; the
    // others are deleted. Positions out of range or repeated are ignored.
    void displaySlides(const std::vector<uint32_t>& order);

    // The walk of a show: each answers the slide now current, or null (and
    // then leaves the index where it was).
    ESlide* startShow();
    ESlide* nextSlide();
    ESlide* previousSlide();
    void endShow() { index_ = -2; }

    void saveSelection(const boost::shared_ptr<ESelection>& selection) { saved_ = selection; }
    boost::shared_ptr<ESelection> releaseSelection();

    // Body: slide count, then per slide its id count and ids. Reading appends.
    void writeTo(TOutStream* out) const;
    void readFrom(TInStream* in);
    // The slides the preamble announced (setLength): each names blocks of
    // the flow by their position, counted from 1; a number that names no
    // paragraph is dropped.
    void readFromLegacy(TLegacyInStream* in, ETextFlow* flow);

private:
    int index_ = 0;
    boost::shared_ptr<ESelection> saved_;
    std::vector<std::unique_ptr<ESlide>> slides_;
};
