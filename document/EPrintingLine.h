// One printable band of a paragraph: a run of its laid-out lines that a page
// break never splits, with its top and bottom in document coordinates of the
// printing layout. Paragraphs collect them; the print job pages and draws them.
#pragma once

class EParagraph;

class EPrintingLine {
public:
    EPrintingLine(EParagraph* paragraph, int firstLine, int lastLine, int top, int bottom)
        : paragraph_(paragraph), first_(firstLine), last_(lastLine), top_(top), bottom_(bottom)
    {}

    EParagraph* getParagraph() const { return paragraph_; }
    int getFirst() const { return first_; }
    int getLast() const { return last_; }
    int getTop() const { return top_; }
    int getBottom() const { return bottom_; }

private:
    EParagraph* paragraph_;
    int first_;
    int last_;
    int top_;
    int bottom_;
};

// The order bands are paged in: by bottom, ascending.
inline bool compareLines(const EPrintingLine* a, const EPrintingLine* b)
{
    return a->getBottom() < b->getBottom();
}
