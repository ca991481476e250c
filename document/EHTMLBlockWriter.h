// The HTML stream of the document layer for blocks: one writer per paragraph
// kind, raw HTML sections, pictures and the closing of open lists, on top of
// the inline markup. Paragraph formats, flows, sections and the document
// write their HTML form here; the export layer's page and web writers
// implement it.
#pragma once

#include "document/EHTMLWriter.h"

#include <QString>

class EParagraph;
class QPixmap;

class EHTMLBlockWriter : public EHTMLWriter {
public:
    // The page (or article) opening and closing; the closing closes open lists.
    virtual void writePreamble() = 0;
    virtual void endDocument() = 0;

    virtual void writeTitle(const EParagraph* p) = 0;
    virtual void writeSection(const EParagraph* p) = 0;
    virtual void writeSubsection(const EParagraph* p) = 0;
    virtual void writeParagraph(const EParagraph* p) = 0;
    virtual void writeEnumeration(const EParagraph* p) = 0;
    virtual void writeSubEnumeration(const EParagraph* p) = 0;
    virtual void writeItemized(const EParagraph* p) = 0;
    virtual void writeSubItemized(const EParagraph* p) = 0;
    virtual void writeDisplayed(const EParagraph* p) = 0;
    virtual void writePreformatted(const EParagraph* p) = 0;
    virtual void writeNumberedEquation(const EParagraph* p, const QString& label) = 0;
    // Raw HTML of an HTML section, written as it is (after open lists close).
    virtual void writeHTMLSection(const QString& html) = 0;
    // A picture; a width above 0 is a percentage of the page width.
    virtual void writePicture(const QPixmap& picture, int width) = 0;
    virtual void writeEndline() = 0;
    // Closes the lists and the preformatted block still open; a flow calls
    // it at its end, so that no list runs out of a table cell.
    virtual void endLists() = 0;
};
