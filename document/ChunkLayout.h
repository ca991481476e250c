// Glues a structure that may not start a line (an exponent, a subscript, a
// prime) to the unit before it, so the two are placed and broken as one.
// Chunks nest: a prime after x squared is a chunk of that chunk and the prime.
#pragma once

#include "document/ETextLayout.h"

class ChunkLayout : public ETextLayout {
public:
    // Owns both parts; second is always a structured component's unit.
    ChunkLayout(ETextLayout* first, ETextLayout* second);
    ~ChunkLayout() override;

    TTracker* reactToMouse(TView* view, const QPoint& point, bool shift, bool command) override;
    void computeLayout(EGraphics* g) override;
    void draw(EGraphics* g) override;
    void setBasepoint(const QPoint& p) override;
    void setAscent(int a) override;
    void setDescent(int d) override;
    void expandLeft(int n) override;
    void expandRight(int n) override;
    void resetToCore() override;
    int getEnd() const override { return second_->getEnd(); }
    void setPosition(int p) override;
    bool containsPosition(int p) const override;
    int shallowLocatePoint(const QPoint& point) const override;
    QRect positionToRect(int p) const override;
    bool addPaintKey(size_t& key) const override;

    ETextLayout* getFirst() const { return first_; }
    ETextLayout* getSecond() const { return second_; }

private:
    ETextLayout* partUnder(const QPoint& point) const;

    ETextLayout* first_;
    ETextLayout* second_;
};
