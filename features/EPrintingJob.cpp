// The print run. The job owns the bands and pages it makes; the document is
// handed back to the screen layout, at the page width it had, however the
// run ends.
#include "features/EPrintingJob.h"

#include "document/EDocument.h"
#include "document/EGraphics.h"
#include "document/EPrintingLine.h"
#include "document/ETextFlow.h"
#include "features/EPrintingPage.h"
#include "features/EPrintingSession.h"

#include <QPainter>
#include <QPrinter>
#include <algorithm>
#include <cstdlib>

namespace {

// Qt's text engines place glyphs in 26.6 fixed point, so text drawn more than
// 2^25 device units from the origin is lost (at 1200 dpi that is some 2,900
// pages down). Before a page is drawn whose top lies farther than this from
// where the layout stands, the layout is moved so that the page's top is its
// origin: every page is drawn near the origin, and the whole document moves
// only once per this distance (a few times in a document of thousands of
// pages) rather than once per page.
constexpr int kFarthestPageTop = 1 << 24;

} // namespace

EPrintingJob::EPrintingJob(QPrinter* printer, EDocument* document)
    : printer_(printer), document_(document), firstPageNumber_(document->getPrefs().getFirstPageNumber()),
      numbered_(document->getPrefs().getWantsPageNumbers())
{}

EPrintingJob::~EPrintingJob() = default;

std::vector<EPageSpan> EPrintingJob::breakPages(const std::vector<EPrintingLine*>& sorted, int contentHeight)
{
    std::vector<EPageSpan> pages;
    const size_t n = sorted.size();
    if (n == 0)
        return pages;
    // The highest top of each band and every band after it, so that opening
    // a page costs nothing however many bands remain.
    std::vector<int> highestTop(n);
    highestTop[n - 1] = sorted[n - 1]->getTop();
    for (size_t i = n - 1; i-- > 0;)
        highestTop[i] = std::min(sorted[i]->getTop(), highestTop[i + 1]);

    EPageSpan page{0, contentHeight, 0, 1};
    for (size_t i = 1; i < n; ++i) {
        if (sorted[i]->getBottom() <= page.limit) {
            page.end = i + 1;
            continue;
        }
        pages.push_back(page);
        const int top = std::min(page.limit + contentHeight, highestTop[i]);
        page = EPageSpan{top, top + contentHeight, i, i + 1};
    }
    pages.push_back(page);
    return pages;
}

std::vector<int> EPrintingJob::pageOrder(int pageCount, int fromPage, int toPage, bool lastPageFirst)
{
    const int first = fromPage == 0 ? 1 : fromPage;
    const int last = toPage == 0 || toPage > pageCount ? pageCount : toPage;
    std::vector<int> order;
    for (int p = first; p <= last; ++p)
        order.push_back(p);
    if (lastPageFirst)
        std::reverse(order.begin(), order.end());
    return order;
}

int EPrintingJob::print()
{
    const EDocumentPrefs& prefs = document_->getPrefs();
    printer_->setPageMargins(QMarginsF(prefs.getLeftMargin(), prefs.getTopMargin(), prefs.getRightMargin(),
                                       prefs.getBottomMargin()),
                             QPageLayout::Point);
    // A printer's resolution is its logical one.
    const int dpi = printer_->logicalDpiX();
    const QRect pageRect = printer_->pageLayout().paintRectPixels(dpi);
    QPainter painter;
    if (!painter.begin(printer_))
        return 0;
    int drawn = 0;
    {
        // The page's width holds for the printed layout only: printing
        // changes neither the document nor the page width it is shown at,
        // also when a page fails to print.
        EPrintingSession session(document_, pageRect.width() * 72 / dpi);
        EGraphics g(printer_, &prefs, &painter);
        const std::vector<std::unique_ptr<EPrintingLine>> bands = session.layOut(&g);
        std::vector<EPrintingLine*> raw;
        raw.reserve(bands.size());
        for (const auto& b : bands)
            raw.push_back(b.get());
        std::sort(raw.begin(), raw.end(), compareLines);
        const int width = pageRect.width();
        const int height = pageRect.height();
        int footer = 0;
        if (numbered_) {
            g.setStyle(0);
            footer = g.textFrame(QString::number(firstPageNumber_)).height() + g.spacing();
        }
        const int contentHeight = std::max(1, height - footer);

        std::vector<EPageSpan> spans = breakPages(raw, contentHeight);
        // A document with nothing to print still gives its one (empty) page.
        if (spans.empty())
            spans.push_back(EPageSpan{0, contentHeight, 0, 0});
        std::vector<std::unique_ptr<EPrintingPage>> pages;
        for (size_t i = 0; i < spans.size(); ++i) {
            const EPageSpan& s = spans[i];
            const std::vector<EPrintingLine*> on(raw.begin() + long(s.first), raw.begin() + long(s.end));
            pages.emplace_back(
                new EPrintingPage(on, s.top, s.limit, width, numbered_, int(i) + firstPageNumber_, footer));
        }
        pageCount_ = int(pages.size());

        const std::vector<int> order = pageOrder(pageCount_, printer_->fromPage(), printer_->toPage(),
                                                 printer_->pageOrder() == QPrinter::LastPageFirst);
        // A printer that makes copies itself (a CUPS queue) is already asked
        // for them by Qt's print engine: drawing each page once per copy as
        // well would print copies x copies. Only a printer that cannot (a PDF
        // file) gets its copies drawn here.
        const int copies = printer_->supportsMultipleCopies() ? 1 : std::max(1, printer_->copyCount());
        // The document coordinate the layout's origin stands at.
        int origin = 0;
        for (int copy = 0; copy < copies; ++copy)
            for (int p : order) {
                if (drawn > 0)
                    printer_->newPage();
                const EPrintingPage& page = *pages[size_t(p - 1)];
                if (std::abs(page.getTop() - origin) > kFarthestPageTop) {
                    origin = page.getTop();
                    document_->getFlow()->setOrigin(QPoint(0, -origin), &g);
                }
                page.draw(&g, origin);
                ++drawn;
            }
    }
    painter.end();
    return drawn;
}
