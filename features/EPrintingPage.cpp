// Drawing a printed page.
#include "features/EPrintingPage.h"

#include "document/EGraphics.h"
#include "document/EParagraph.h"
#include "document/EPrintingLine.h"

#include <QPainter>

// Paints one page from bands it borrows: the painter is shifted once, and the bands and the footer
// are both drawn in the layout's coordinates under that shift.
EPrintingPage::EPrintingPage(const std::vector<EPrintingLine*>& bands, int top, int limit, int width,
                             bool numbered, int pageNumber, int footerHeight)
    : bands_(bands), top_(top), limit_(limit), width_(width), footerHeight_(footerHeight),
      pageNumber_(pageNumber), numbered_(numbered)
{}

void EPrintingPage::draw(EGraphics* g, int origin) const
{
    QPainter* painter = g->getPainter();
    painter->save();
    painter->translate(0, origin - top_);
    for (const EPrintingLine* band : bands_)
        if (band->getParagraph())
            band->getParagraph()->drawLine(band, g);
    if (numbered_) {
        g->setStyle(0);
        // With origin 1000, top 1500 and limit 2200 this is 1200, which the shift of -500 brings
        // to 700, directly below the content.
        const int footerTop = limit_ - origin;
        painter->drawText(QRect(QPoint(0, footerTop), QPoint(width_ - 1, footerTop + footerHeight_ - 1)),
                          Qt::AlignHCenter | Qt::AlignBottom, QString::number(pageNumber_));
    }
    painter->restore();
}
