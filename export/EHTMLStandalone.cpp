// The single-component paragraph forms of pictures, plots and drawings.
// A plot's table is block content, so the paragraph around it is written as
// a division rather than a paragraph element, which may not hold a table.
#include "export/EHTMLStandalone.h"

#include "drawing/editor/DDrawingEnvironment.h"
#include "features/EPictureHolder.h"
#include "features/EPlotter.h"

#include "document/ECompList.h"
#include "document/EEditorSelection.h"

namespace {

// Pairs the type descriptors of pictures, plots and drawings with functions that write them as
// HTML. EHTMLStream looks up a paragraph's only component by its descriptor and calls the function
// found, so each static_cast relies on forms() naming the right function for the descriptor. The
// pixmaps all go through the stream's writePicture, which decides how they are stored.
void writePictureHolder(EHTMLStream* out, ETextComp* c)
{
    out->writePicture(static_cast<EPictureHolder*>(c)->getPixmap(), 0);
}

void writeDrawing(EHTMLStream* out, ETextComp* c)
{
    out->writePicture(static_cast<DDrawingEnvironment*>(c)->pictureForm(), 0);
}

void openCell(EHTMLStream* out)
{
    out->writeStartTag(EHTMLWriter::gRowText);
    out->beginStartTag(EHTMLWriter::gTableDataText);
    out->writeAttribute("class", "text-center");
    out->finishTag();
}

void closeCell(EHTMLStream* out)
{
    out->writeEndTag(EHTMLWriter::gTableDataText);
    out->writeEndTag(EHTMLWriter::gRowText);
}

void writePlot(EHTMLStream* out, ETextComp* c)
{
    auto* plot = static_cast<EPlotter*>(c);
    out->beginStartTag(EHTMLWriter::gTableText);
    out->writeAttribute("border", "1");
    out->finishTag();
    openCell(out);
    const QPixmap picture = plot->getPixmap();
    const int half = picture.width() / 2;
    // A picture 601 pixels wide is scaled to 300; a width of 0 or 1 halves to 0, and an empty
    // pixmap is passed instead.
    out->writePicture(half > 0 ? picture.scaledToWidth(half, Qt::SmoothTransformation) : QPixmap(), 0);
    closeCell(out);
    for (int i = 0; i < plot->getComponentListCount(); ++i) {
        ECompList* list = plot->getComponentList(i);
        openCell(out);
        if (list->hasHTMLForm()) {
            out->writeStartTag(EHTMLStream::gItalicText);
            list->writeHTML(out);
            out->writeEndTag(EHTMLStream::gItalicText);
        } else {
            // A list without an HTML form goes out as one picture of its whole range; when there
            // is no selection the pixmap is empty.
            auto whole = list->rangeToSelection(0, list->getCount());
            out->writePicture(whole ? whole->pictureForm() : QPixmap(), 0);
        }
        closeCell(out);
    }
    out->writeEndTag(EHTMLWriter::gTableText);
}

} // namespace

// The result fills the static registry of EHTMLStream on its first use, where registerStandalone
// may then add or replace entries. The flag is what holdsBlock returns for a lone component.
std::map<TTypeDescriptor, EHTMLStream::Standalone> EHTMLStandalone::forms()
{
    return {
        {gTagEPic, {&writePictureHolder, false}},
        {gTagEP2d, {&writePlot, true}},
        {gTagEP3d, {&writePlot, true}},
        {gTagDraw, {&writeDrawing, false}},
    };
}
