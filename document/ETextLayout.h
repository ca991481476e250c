// The inline layout units of a text container: a word, a run of spaces, a
// structured component (its own unit), a chunk, and the two units defined
// here that stand for no component: the placeholder of an empty list and the
// new-line marker that opens every line of a paragraph. Units measure
// themselves, are placed by their line, and answer hit-tests and caret
// rectangles in container positions.
#pragma once

#include "document/ELineLayout.h"
#include "framework/TCursor.h"

class ETextContainer;
class ETextComp;

class ETextLayout : public ELineLayout {
public:
    ETextLayout() = default;
    ETextLayout(ETextContainer* owner, int first) : container_(owner), start_(first) {}
    ~ETextLayout() override = default;

    // A caret before or after the unit, by which half of the core box is hit.
    TTracker* reactToMouse(TView* view, const QPoint& point, bool shift, bool command) override;

    // Releases the unit; a structured component, which is its own unit, stays.
    virtual void layoutFree() { delete this; }
    virtual void computeLayoutWithPredecessor(EGraphics* g, ETextLayout*) { computeLayout(g); }
    virtual TCursor classifyCursor(TView*, const QPoint&, bool) { return TCursor::textCursor(); }
    virtual int getStart() const { return start_; }
    virtual int getEnd() const { return start_ + 1; }
    virtual void setPosition(int p) { start_ = p; }
    virtual bool containsPosition(int p) const { return start_ <= p && p < getEnd(); }
    virtual int shallowLocatePoint(const QPoint& point) const;
    virtual QRect positionToRect(int) const { return getExtendedLocation(); }
    virtual int getLineAscent() const { return coreAscent_; }
    virtual int getLineDescent() const { return coreDescent_; }
    virtual bool isLineBreak() const { return false; }
    virtual bool isWhitespace() const { return false; }
    virtual bool canAppend(ETextComp*) const { return false; }
    virtual void append(ETextComp*) {}
    virtual bool allowsBreak() const { return true; }
    // The top of the ink a script after this unit is raised from: the last
    // glyph's for a word (the x of "dx", not the ascender of d), the unit's
    // ascent otherwise. Valid after layout, with the unit's size level pushed
    // (a word measures the glyph then; the style may change).
    virtual int getLastInkTop(EGraphics*) const { return coreAscent_; }
    // Mixes into key what the unit draws, apart from its box and where it
    // stands, so that a unit of an equal key in an equal box draws the same
    // pixels. False when the unit cannot tell.
    virtual bool addPaintKey(size_t& key) const;
    // Whether drawing the unit paints within its row and does nothing else,
    // so that a paint of other rows may skip it.
    virtual bool paintsOnlyItsRow() const { return false; }
    // Mixes a value, or a unit's box and basepoint, into a paint key.
    static void mixKey(size_t& key, size_t value)
    {
        key ^= value + 0x9e3779b97f4a7c15ULL + (key << 6) + (key >> 2);
    }
    static void mixBoxKey(size_t& key, const ELineLayout& unit, const QPoint& origin);

    ETextContainer* getContainer() const { return container_; }

protected:
    // A rectangle narrowed to a one-pixel caret at its middle.
    static QRect narrowedToMiddle(const QRect& r);
    // The tracker of a press that puts a caret at a position of the container.
    TTracker* caretTracker(TView* view, const QPoint& point, int position) const;

    ETextContainer* container_ = nullptr;
    int start_ = 0;
};

// The unit of an empty component list: an invisible sliver or a gray frame.
class PlaceHolderLayout : public ETextLayout {
public:
    PlaceHolderLayout(ETextContainer* owner, ELineLayout::BoxVisType visibility)
        : ETextLayout(owner, 0), boxType_(visibility)
    {}
    void computeLayout(EGraphics* g) override;
    void draw(EGraphics* g) override;
    QRect positionToRect(int) const override { return narrowedToMiddle(getExtendedLocation()); }
    bool addPaintKey(size_t& key) const override;
    bool paintsOnlyItsRow() const override { return true; }

private:
    ELineLayout::BoxVisType boxType_;
};

// Opens each line of a paragraph; it is as wide as the line's indent and
// holds no position, so it answers for the caret only on an empty line.
class NewLineMarker : public ETextLayout {
public:
    NewLineMarker(ETextContainer* owner, int first) : ETextLayout(owner, first) {}
    void computeLayout(EGraphics* g) override;
    void draw(EGraphics* g) override;
    TTracker* reactToMouse(TView* view, const QPoint& point, bool shift, bool command) override;
    bool containsPosition(int) const override { return false; }
    int shallowLocatePoint(const QPoint&) const override { return start_; }
    QRect positionToRect(int p) const override;
    bool isLineBreak() const override { return true; }
    bool addPaintKey(size_t&) const override { return true; }
    bool paintsOnlyItsRow() const override { return true; }
};
