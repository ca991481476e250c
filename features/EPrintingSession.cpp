// Handing the document back: the page width first, so that the screen's
// layout, which donePrinting asks for, is made at the width the document
// is shown at.
#include "features/EPrintingSession.h"

#include "document/EDocument.h"
#include "document/EPrintingLine.h"

EPrintingSession::EPrintingSession(EDocument* document, int pageWidth)
    : document_(document), widthBefore_(document->getPrefs().getPrintableWidth())
{
    document_->setPrintingPageWidth(pageWidth);
}

EPrintingSession::~EPrintingSession()
{
    document_->setPrintingPageWidth(widthBefore_);
    document_->donePrinting();
}

std::vector<std::unique_ptr<EPrintingLine>> EPrintingSession::layOut(EGraphics* g)
{
    std::vector<EPrintingLine*> raw;
    std::vector<std::unique_ptr<EPrintingLine>> lines;
    try {
        document_->layoutForPrinting(g, raw);
        lines.reserve(raw.size());
    } catch (...) {
        // The bands made before the failure are still ours to free.
        for (EPrintingLine* line : raw)
            delete line;
        throw;
    }
    // Room is made: nothing below allocates, so every band finds its owner.
    for (EPrintingLine* line : raw)
        lines.emplace_back(line);
    return lines;
}
