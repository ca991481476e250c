// One print run of a document: margins from the page setup, a layout at the
// printer's page width, the bands broken into pages, and the chosen range of
// pages drawn once per copy with optional page numbers.
#pragma once

#include <memory>
#include <vector>

class EDocument;
class EPrintingLine;
class QPrinter;

// Where a page starts and ends in document coordinates and which of the
// sorted bands it holds: [first, end).
struct EPageSpan {
    int top;
    int limit;
    size_t first;
    size_t end;
    bool operator==(const EPageSpan& o) const
    {
        return top == o.top && limit == o.limit && first == o.first && end == o.end;
    }
};

class EPrintingJob {
public:
    // The printer as the print dialog left it (its range, order and copies),
    // or one writing a PDF file.
    EPrintingJob(QPrinter* printer, EDocument* document);
    ~EPrintingJob();

    // The whole run; answers the number of pages drawn (all copies drawn
    // here: none beyond the first when the device makes its copies). The
    // document is laid out at the page's width for the run only, and is left
    // unchanged.
    int print();
    // The number of pages the document broke into at the last print.
    int getPageCount() const { return pageCount_; }

    // Breaks bands sorted by bottom into pages of the content height. A band
    // that ends below the page's limit opens a new page, which starts at the
    // highest top of the bands still to place, but never more than one content
    // height below the previous limit; a band taller than a page sits alone.
    // No bands give no pages.
    static std::vector<EPageSpan> breakPages(const std::vector<EPrintingLine*>& sorted, int contentHeight);

    // The pages of the run in drawing order for one copy, numbered from 1,
    // after the chosen from/to range and page order.
    static std::vector<int> pageOrder(int pageCount, int fromPage, int toPage, bool lastPageFirst);

private:
    QPrinter* printer_;
    EDocument* document_;
    int firstPageNumber_;
    bool numbered_;
    int pageCount_ = 0;
};
