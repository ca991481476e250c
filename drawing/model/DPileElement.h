// One row of the pile view: a shape in the centre with the sides that meet at
// it, when it is a vertex of a composite, to its left and right. The pile
// view of the drawing editor places, hit-tests and draws the rows.
#pragma once

class DPDE;
class DShape;

class DPileElement {
public:
    static constexpr int kRowHeight = 24;
    static constexpr int kWidth = 144;

    DPileElement(DShape* left, DShape* centre, DShape* right) : left_(left), centre_(centre), right_(right) {}

    DShape* getLeft() const { return left_; }
    DShape* getCentre() const { return centre_; }
    DShape* getRight() const { return right_; }

    // Widget pixels of the pile view: three channels across (-1 left, 0
    // centre, 1 right), one row of 24 pixels per element.
    static int getChannel(int x) { return x < 40 ? -1 : x > 104 ? 1 : 0; }
    DShape* getShape(int channel) const { return channel == -1 ? left_ : channel == 1 ? right_ : centre_; }
    void getChannelCenter(int channel, int& x, int& y) const
    {
        x = channel == -1 ? 20 : channel == 1 ? 124 : 72;
        y = kRowHeight * position_ + 12;
    }
    void setPosition(int position) { position_ = position; }
    int getPosition() const { return position_; }
    bool ownsPoint(int x, int y) const;
    void draw(DPDE* de) const;

private:
    DShape* left_; // may be null
    DShape* centre_;
    DShape* right_; // may be null
    int position_ = -1;
};
