// The slides of a document as stored with it: each slide is a list of paragraph
// identifiers from the document's paragraph registry. This is the stored form
// only (the "TSli" end block); showing slides is built on top of it.
#pragma once

#include <cstdint>
#include <vector>

class TOutStream;
class TInStream;
class TLegacyInStream;
class ETextFlow;

class ESlide {
public:
    void appendID(uint32_t id) { ids_.push_back(id); }
    const std::vector<uint32_t>& getIDs() const { return ids_; }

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

    // Deletes every slide; the index goes back to 0.
    void reset();
    void setLength(int n) { index_ = n; }
    int getIndex() const { return index_; }

    ESlide* addEmptySlide();
    int getSlideCount() const { return static_cast<int>(slides_.size()); }
    ESlide* getSlide(int i) const { return slides_.at(i); }

    // Body: slide count, then per slide its id count and ids. Reading appends.
    void writeTo(TOutStream* out) const;
    void readFrom(TInStream* in);
    // The slides the preamble announced (setLength): each names blocks of
    // the flow by their position, counted from 1; a number that names no
    // paragraph is dropped.
    void readFromLegacy(TLegacyInStream* in, ETextFlow* flow);

private:
    int index_ = 0;
    std::vector<ESlide*> slides_;
};
