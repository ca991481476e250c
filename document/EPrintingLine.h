// One printable band of a paragraph: a run of its laid-out lines that a page
// break never splits, with its top and bottom in document coordinates of the
// printing layout. Paragraphs collect them; the print job pages and draws them.
//
// A band need not print as laid out: a line wider than the page prints
// smaller, or, where smaller would be too small to read, as rows, each a
// band of its own that draws a part of the line; and what follows such rows
// prints lower by the room they took.
#pragma once

#include <QtGlobal>

#include <climits>

class EParagraph;

class EPrintingLine {
public:
    // How the band's units print. The default draws them as laid out.
    struct Part {
        // How far below its place in the layout the band prints.
        int shift = 0;
        // The scale about the start of the line's baseline, at which the
        // layout's x anchor lands on the paragraph's left edge.
        qreal scale = 1.0;
        int anchor = 0;
        // What of the line the band draws: the units, and the characters
        // of words, whose left edge lies in [from, to).
        int from = INT_MIN;
        int to = INT_MAX;

        bool isWhole() const { return from == INT_MIN && to == INT_MAX; }
    };

    EPrintingLine(EParagraph* paragraph, int firstLine, int lastLine, int top, int bottom)
        : paragraph_(paragraph), first_(firstLine), last_(lastLine), top_(top), bottom_(bottom)
    {}

    EParagraph* getParagraph() const { return paragraph_; }
    int getFirst() const { return first_; }
    int getLast() const { return last_; }
    int getTop() const { return top_; }
    int getBottom() const { return bottom_; }
    const Part& getPart() const { return part_; }
    // The band's place on paper and what of its line it prints there.
    void place(int top, int bottom, const Part& part)
    {
        top_ = top;
        bottom_ = bottom;
        part_ = part;
    }

private:
    EParagraph* paragraph_;
    int first_;
    int last_;
    int top_;
    int bottom_;
    Part part_;
};

// The order bands are paged in: by bottom, ascending.
inline bool compareLines(const EPrintingLine* a, const EPrintingLine* b)
{
    return a->getBottom() < b->getBottom();
}
