// One row of the pile view: a shape in the centre with the sides that meet at
// it, when it is a vertex of a composite, to its left and right. The pile
// view of the drawing editor places and draws the rows.
#pragma once

class DShape;

class DPileElement {
public:
    DPileElement(DShape* left, DShape* centre, DShape* right) : left_(left), centre_(centre), right_(right) {}

    DShape* getLeft() const { return left_; }
    DShape* getCentre() const { return centre_; }
    DShape* getRight() const { return right_; }

private:
    DShape* left_; // may be null
    DShape* centre_;
    DShape* right_; // may be null
};
