// The Slides menu in its order, and the document's answers to its rows.
#include "features/ESlideCommands.h"

#include "document/EDocument.h"
#include "features/ASlideCommands.h"
#include "framework/TCommandIds.h"
#include "framework/TCommandTable.h"

#include <QtGlobal>

namespace {
using Row = TCommandDescriptor;
// QT_TRANSLATE_NOOP only marks the text for extraction and leaves it in English, so this constant
// can be built before a translator is installed. The table and its rows share it, so the menu
// title is spelled in one place.
const char* const kSlides = QT_TRANSLATE_NOOP("QTarvolinWindow", "&Slides");

// Whatever is selected, the document builds these for its view.
TTarvolinCommand* documentSlideCommand(EDocument& document, const Row& row)
{
    // The commands are given the view, not the document, because the slide operations also need
    // its selection and its repainting.
    TView* view = document.getView();
    switch (row.commandId) {
    case CommandId::NewSlide: return new ASlideNewSlide(view);
    case CommandId::AddToSlide: return new ASlideAddToSlide(view);
    case CommandId::ClearSlides: return new ASlideClearSlideShow(view);
    case CommandId::OrganizeSlides: return new ASlideSlideOrganizer(view);
    case CommandId::StartSlideShow: return new ASlideStartSlideShow(view);
    default: return nullptr;
    }
}

// The first function answers true for every document and row, so it doesn't look at whether slides
// exist. The operations handle that case themselves: startSlideShow and organizeSlides return
// early on an empty show.
const TCommandFunctions<EDocument> kDocumentSlides([](EDocument&, const Row&) { return true; },
                                                   documentSlideCommand);

Row item(int id, const char* text)
{
    return Row::action(id, kSlides, text);
}
// Adds the document's functions to a plain row. Next, Previous and End use item() alone, which
// leaves them to the show's selection.
Row documentItem(int id, const char* text)
{
    return item(id, text).handledBy(kDocumentSlides);
}
} // namespace

void ESlideCommands::registerTable()
{
    // The letter after each & is the row's mnemonic and must stay unique within the menu: Next
    // Slide uses x because New Slide already has N.
    TCommandTable::registerTable(
        "slides", {{kSlides, 800}},
        {
            documentItem(CommandId::NewSlide, QT_TRANSLATE_NOOP("QTarvolinWindow", "&New Slide")),
            documentItem(CommandId::AddToSlide, QT_TRANSLATE_NOOP("QTarvolinWindow", "&Add to Slide")),
            documentItem(CommandId::ClearSlides, QT_TRANSLATE_NOOP("QTarvolinWindow", "&Clear Slides")),
            Row::separator(kSlides),
            documentItem(CommandId::OrganizeSlides, QT_TRANSLATE_NOOP("QTarvolinWindow", "&Organize Slides")),
            Row::separator(kSlides),
            documentItem(CommandId::StartSlideShow,
                         QT_TRANSLATE_NOOP("QTarvolinWindow", "&Start Slide Show")),
            item(CommandId::NextSlide, QT_TRANSLATE_NOOP("QTarvolinWindow", "Ne&xt Slide")),
            item(CommandId::PreviousSlide, QT_TRANSLATE_NOOP("QTarvolinWindow", "&Previous Slide")),
            item(CommandId::EndSlideShow, QT_TRANSLATE_NOOP("QTarvolinWindow", "&End Slide Show")),
        });
}
