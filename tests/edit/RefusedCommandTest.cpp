// Menu commands that cannot act on the current selection are disabled, and
// when triggered anyway (a shortcut while enabling lags) they are refused:
// the document, the undo stack and the clipboard stay as they were.
#include "EditSupport.h"

#include "document/EDocSection.h"
#include "document/ETextColumnInsertion.h"
#include "document/ETextColumnRange.h"
#include "document/ETextFlowInsertion.h"
#include "framework/TClipboard.h"
#include "framework/TCommandIds.h"

#include <QClipboard>
#include <QGuiApplication>
#include <functional>
#include <string>

using namespace edittest;

// Each row pairs a named selection with a command id. A round rebuilds the document, sets that
// selection, expects the command to be disabled, then sends it anyway and compares the body bytes,
// the undo count and the clipboard text with their values from before.
TEST_F(EditView, CommandsThatCannotActAreDisabledAndRefused)
{
    struct Case {
        std::string selection;
        int id;
    };
    // The first field must match a key of the map built in the loop below.
    const Case cases[] = {
        {"text caret", CommandId::Cut},
        {"text caret", CommandId::Copy},
        {"text caret", CommandId::CopyPicture},
        {"empty range", CommandId::Cut},
        {"empty range", CommandId::Copy},
        {"empty range", CommandId::CopyPicture},
        {"flow caret", CommandId::Cut},
        {"flow caret", CommandId::Fraction},
        {"flow caret", CommandId::FormatSection},
        {"column caret", CommandId::Cut},
        {"column caret", CommandId::Copy},
        {"column caret", CommandId::CopyPicture},
        {"column caret", CommandId::Fraction},
        {"column caret", CommandId::FormatEnumerated},
        {"column caret", CommandId::InsertRecording},
        {"every column", CommandId::InsertColumn},
        {"every column", CommandId::Fraction},
        {"text caret", CommandId::InsertColumn},
        {"text caret", CommandId::InsertHTML},
    };
    // An image on the clipboard: nothing here can take it.
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(Qt::blue);

    for (const Case& c : cases) {
        // Rebuilt for every row, so a command that did act cannot spoil the next one. Inserting at
        // index 1 leaves "abc" at 0, the two-column section at 1 and "def" at 2.
        setParagraphs({{K::kText, "abc"}, {K::kText, "def"}});
        auto* section = new EDocSection(2);
        flow()->insertElement(1, section);
        layout();
        // Known text set again each round: a Cut or Copy that went through would replace it.
        QGuiApplication::clipboard()->setText("kept");
        TClipboard::getInstance()->checkClipboard();
        // Built inside the loop because the lambdas refer to this round's section. Only the one
        // looked up is called, so the others create no selection.
        const std::map<std::string, std::function<EEditorSelectionPtr()>> make = {
            {"text caret", [&] { return par(0)->positionToInsertion(1); }},
            {"empty range", [&] { return par(0)->rangeToSelection(2, 2); }},
            {"flow caret", [&] { return EEditorSelectionPtr(new ETextFlowInsertion(flow(), 1)); }},
            {"column caret", [&] { return EEditorSelectionPtr(new ETextColumnInsertion(section, 1)); }},
            {"every column", [&] { return EEditorSelectionPtr(new ETextColumnRange(section, 0, 2)); }},
        };
        // at() throws on a name that is not in the map, so a misspelled row cannot pass unnoticed.
        view->setSelection(make.at(c.selection)(), true);
        // Taken after the selection is set, so only what the command does can make a difference.
        const QByteArray before = docmodel::bodyBytes(doc());
        const int steps = undo()->count();
        // EXPECT rather than ASSERT, so the command is still sent and the remaining rows still run
        // after a failure.
        EXPECT_FALSE(enabled(c.id)) << c.selection << " " << c.id;
        command(c.id);
        EXPECT_EQ(docmodel::bodyBytes(doc()), before) << c.selection << " " << c.id;
        EXPECT_EQ(undo()->count(), steps) << c.selection << " " << c.id;
        EXPECT_EQ(QGuiApplication::clipboard()->text(), "kept") << c.selection << " " << c.id;
    }
}

// The same three-column section under a caret and then under a range: Cut and Copy change from
// disabled to enabled, while InsertColumn is offered for both.
TEST_F(EditView, CutAndCopyOfColumnsAreOfferedOnlyForARange)
{
    setParagraphs({{K::kText, "abc"}});
    auto* section = new EDocSection(3);
    flow()->appendElement(section);
    layout();
    view->setSelection(EEditorSelectionPtr(new ETextColumnInsertion(section, 1)), true);
    EXPECT_FALSE(enabled(CommandId::Cut));
    EXPECT_FALSE(enabled(CommandId::Copy));
    EXPECT_TRUE(enabled(CommandId::InsertColumn));
    EXPECT_TRUE(enabled(CommandId::SelectAll));
    view->setSelection(EEditorSelectionPtr(new ETextColumnRange(section, 1, 2)), true);
    EXPECT_TRUE(enabled(CommandId::Cut));
    EXPECT_TRUE(enabled(CommandId::Copy));
    EXPECT_TRUE(enabled(CommandId::CopyPicture));
    // Unlike the "every column" row above, where the range 0 to 2 takes in both columns of a
    // two-column section and InsertColumn is refused.
    EXPECT_TRUE(enabled(CommandId::InsertColumn));
}
