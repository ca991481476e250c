// The features table. Its insert rows take over the placeholders the math
// table keeps for the same ids, so the math layer needs no knowledge of the
// elements that stand above it; a row taken over moves to the taking table's
// place, so the rows after the plots in the Element menu move along with them.
#include "features/EFeatureCommands.h"

#include "features/AEInsertBlock.h"
#include "features/AEInsertRecordingSection.h"
#include "features/APlotCommands.h"
#include "features/E2dPlotter.h"
#include "features/E3dPlotter.h"
#include "features/EFeatureLegacyComponents.h"
#include "features/EHTMLSection.h"
#include "features/ELink.h"
#include "features/EPictureClipData.h"
#include "features/EPictureHolder.h"
#include "features/EPlotter.h"
#include "features/EQuery.h"
#include "features/ERecordingSection.h"

#include "document/EEditorCommands.h"
#include "document/EEditorSelection.h"
#include "document/ETextContainer.h"
#include "framework/ABeep.h"
#include "framework/TView.h"

#include "framework/TCommandIds.h"
#include "framework/TCommandTable.h"

#include <QCoreApplication>

namespace {

using Row = TCommandDescriptor;

template <class T>
EElement* make()
{
    return new T;
}

const char* const kElement = QT_TRANSLATE_NOOP("QTarvolinWindow", "E&lement");

// An Element menu command that is also on the math toolbar.
Row insert(int id, const char* text, const char* icon)
{
    return Row::action(id, kElement, text, nullptr, icon)
        .at(Row::kToolBar)
        .handledBy(EEditorCommands::insertElement());
}

// The caret just after the outermost plot the selection lies in; null outside
// plots.
EEditorSelectionPtr besideOutermostPlot(EEditorSelection& s)
{
    EPlotter* outermost = nullptr;
    for (EContainer* container = s.getContainer(); container;) {
        EElement* element = container->elementCast();
        if (auto* plot = dynamic_cast<EPlotter*>(element))
            outermost = plot;
        container = element ? element->getParent() : nullptr;
    }
    auto* holder = outermost ? dynamic_cast<ETextContainer*>(outermost->getParent()) : nullptr;
    const int at = holder ? holder->indexOf(outermost) : -1;
    return at < 0 ? EEditorSelectionPtr() : holder->positionToInsertion(at + 1);
}

const TCommandFunctions<EEditorSelection> kInsertPlot(
    [](EEditorSelection& s, const TCommandDescriptor& row) {
        return besideOutermostPlot(s) || EEditorCommands::insertElement().responds(s, row);
    },
    [](EEditorSelection& s, const TCommandDescriptor& row) -> TTarvolinCommand* {
        EEditorSelectionPtr beside = besideOutermostPlot(s);
        if (!beside)
            return EEditorCommands::insertElement().reacts(s, row);
        QWidget* parent = s.getView() ? s.getView()->dialogParent() : nullptr;
        auto* plot = dynamic_cast<ETextComp*>(row.creator(parent, QString()));
        return plot ? new AEInsertBesidePlot(plot, beside, s.self()) : nullptr;
    });

// A plot on the Element menu and the math toolbar.
Row insertPlot(int id, const char* text, const char* icon)
{
    return Row::action(id, kElement, text, nullptr, icon).at(Row::kToolBar).handledBy(kInsertPlot);
}

const char* const kFormat = QT_TRANSLATE_NOOP("QTarvolinWindow", "F&ormat");

const TCommandFunctions<EEditorSelection>
    kInsertHTML([](EEditorSelection& s, const TCommandDescriptor&) { return AEInsertBlock::canInsertAt(s); },
                [](EEditorSelection& s, const TCommandDescriptor&) -> TTarvolinCommand* {
                    if (!AEInsertBlock::canInsertAt(s))
                        return new ABeep();
                    // A cancelled or empty dialog makes no command at all.
                    EHTMLSection* section = EHTMLSection::doCreationDialog(s.getView());
                    if (!section)
                        return nullptr;
                    return new AEInsertBlock(QCoreApplication::translate("EHTMLSection", "Insert HTML"),
                                             UndoId::InsertHTMLSection, s.self(), section);
                });

const TCommandFunctions<EEditorSelection> kInsertRecording(
    [](EEditorSelection& s, const TCommandDescriptor&) { return AEInsertBlock::canInsertAt(s); },
    [](EEditorSelection& s, const TCommandDescriptor&) -> TTarvolinCommand* {
        if (!AEInsertBlock::canInsertAt(s))
            return new ABeep();
        auto* section = new ERecordingSection;
        section->initialState();
        return new AEInsertRecordingSection(s.self(), section);
    });

} // namespace

void EFeatureCommands::registerTable()
{
    EPictureClipData::registerWithClipboard();
    EFeatureLegacyComponents::registerMakers();
    TCommandTable::registerTable(
        "features", {},
        {
            insertPlot(CommandId::Plot2d, QT_TRANSLATE_NOOP("QTarvolinWindow", "&2d Plot"),
                       ":/images/plotIcon.png")
                .element(gTagEP2d, &make<E2dPlotter>)
                .creating([](QWidget*, const QString&) -> EElement* { return new E2dPlotter(1); }),
            insertPlot(CommandId::Plot3d, QT_TRANSLATE_NOOP("QTarvolinWindow", "&3d Plot"),
                       ":/images/plot3dIcon.png")
                .element(gTagEP3d, &make<E3dPlotter>)
                .creating([](QWidget*, const QString&) -> EElement* { return new E3dPlotter(1); }),
            insert(CommandId::Link, QT_TRANSLATE_NOOP("QTarvolinWindow", "&Link"), ":/images/linkIcon.png")
                .element(gTagLink, &make<ELink>)
                .creating([](QWidget* parent, const QString&) -> EElement* {
                    return ELink::doCreationDialog(parent);
                }),
            // After Link, so that the Element menu keeps its order; the
            // drawing layer answers Drawing.
            insert(CommandId::Drawing, QT_TRANSLATE_NOOP("QTarvolinWindow", "Drawing"),
                   ":/images/drawingIcon.png")
                .element(gTagDraw, nullptr),
            insert(CommandId::Query, QT_TRANSLATE_NOOP("QTarvolinWindow", "Query"), ":/images/queryIcon.png")
                .element(gTagQuer, &make<EQuery>)
                .creating([](QWidget* parent, const QString&) -> EElement* {
                    return EQuery::doCreationDialog(parent);
                }),
            // The last rows of the Format menu, so they keep their places there.
            Row::action(CommandId::InsertRecording, kFormat,
                        QT_TRANSLATE_NOOP("QTarvolinWindow", "Insert Recording"))
                .handledBy(kInsertRecording),
            Row::action(CommandId::InsertHTML, kFormat, QT_TRANSLATE_NOOP("QTarvolinWindow", "Insert HTML"))
                .handledBy(kInsertHTML),
            Row::stored(gTagEPic, &make<EPictureHolder>),
            Row::stored(gTagHtmS, &make<EHTMLSection>),
            Row::stored(gTagRecS, &make<ERecordingSection>),
        });
}
