// A run of spaces and tabs of one style: x-height tall on the baseline and
// as wide as its spaces, a tab counting two. Each whitespace character is
// split at its middle for hit-testing.
#pragma once

#include "document/ETextLayout.h"

#include <QString>

class SpaceLayout : public ETextLayout {
public:
    // Takes in component start of the container at once.
    SpaceLayout(ETextContainer* container, int start);

    TTracker* reactToMouse(TView* view, const QPoint& point, bool shift, bool command) override;
    void computeLayout(EGraphics* g) override;
    void draw(EGraphics*) override {}
    int getEnd() const override { return start_ + count_; }
    int shallowLocatePoint(const QPoint& point) const override;
    QRect positionToRect(int p) const override;
    int getLineAscent() const override { return lineAscent_; }
    int getLineDescent() const override { return lineDescent_; }
    bool isWhitespace() const override { return true; }
    bool addPaintKey(size_t&) const override { return true; }
    bool paintsOnlyItsRow() const override { return true; }
    bool canAppend(ETextComp* c) const override;
    void append(ETextComp* c) override;

    int getUnits() const { return units_; }
    // Drops the space metrics kept across passes (fonts changed).
    static void clearMeasureCache();

private:
    int spaceWidth() const { return units_ > 0 ? coreWidth_ / units_ : 0; }
    bool isTab(int k) const;

    int units_ = 0;
    int count_ = 0;
    short style_ = 0;
    int lineAscent_ = 0;
    int lineDescent_ = 0;
};
