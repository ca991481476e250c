// The Slides menu in its order.
#include "features/ESlideCommands.h"

#include "framework/TCommandIds.h"
#include "framework/TCommandTable.h"

#include <QtGlobal>

namespace {
using Row = TCommandDescriptor;
const char* const kSlides = QT_TRANSLATE_NOOP("QTarvolinWindow", "&Slides");
Row item(int id, const char* text)
{
    return Row::action(id, kSlides, text);
}
} // namespace

void ESlideCommands::registerTable()
{
    TCommandTable::registerTable(
        "slides", {{kSlides, 800}},
        {
            item(CommandId::NewSlide, QT_TRANSLATE_NOOP("QTarvolinWindow", "&New Slide")),
            item(CommandId::AddToSlide, QT_TRANSLATE_NOOP("QTarvolinWindow", "&Add to Slide")),
            item(CommandId::ClearSlides, QT_TRANSLATE_NOOP("QTarvolinWindow", "&Clear Slides")),
            Row::separator(kSlides),
            item(CommandId::OrganizeSlides, QT_TRANSLATE_NOOP("QTarvolinWindow", "&Organize Slides")),
            Row::separator(kSlides),
            item(CommandId::StartSlideShow, QT_TRANSLATE_NOOP("QTarvolinWindow", "&Start Slide Show")),
            item(CommandId::NextSlide, QT_TRANSLATE_NOOP("QTarvolinWindow", "Ne&xt Slide")),
            item(CommandId::PreviousSlide, QT_TRANSLATE_NOOP("QTarvolinWindow", "&Previous Slide")),
            item(CommandId::EndSlideShow, QT_TRANSLATE_NOOP("QTarvolinWindow", "&End Slide Show")),
        });
}
