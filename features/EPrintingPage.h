// One page of a print run: the bands it holds, the document coordinate that
// becomes the top of the printable area, the bottom of its content area and
// the page number printed in the footer below that.
#pragma once

#include <vector>

class EGraphics;
class EPrintingLine;

class EPrintingPage {
public:
    EPrintingPage(const std::vector<EPrintingLine*>& bands, int top, int limit, int width, bool numbered,
                  int pageNumber, int footerHeight);

    // Draws the bands shifted so that the page's top is the printable top,
    // then the centred page number at the bottom of the footer. origin is
    // the document coordinate the layout has been moved to stand at 0.
    void draw(EGraphics* g, int origin = 0) const;

    const std::vector<EPrintingLine*>& getBands() const { return bands_; }
    int getTop() const { return top_; }
    int getLimit() const { return limit_; }
    int getPageNumber() const { return pageNumber_; }
    bool isNumbered() const { return numbered_; }

private:
    std::vector<EPrintingLine*> bands_;
    int top_;
    int limit_;
    int width_;
    int footerHeight_;
    int pageNumber_;
    bool numbered_;
};
