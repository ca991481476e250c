// The special-character palette of a main window: built once with the window,
// docked on the right but floating and hidden until "Show Symbols" asks for
// it, and wired to the view so that a click types the character in the math
// style at the selection, as one more undo step.
#include "AppTestDoubles.h"

#include "app/QTarvolinWidget.h"
#include "app/QTarvolinWindow.h"
#include "document/EDocument.h"
#include "document/EEditorSelection.h"
#include "document/EInlineModel.h"
#include "document/EParagraph.h"
#include "document/EStyleDictionary.h"
#include "document/ETextFlow.h"
#include "export/EWebExportPrefs.h"
#include "features/ESlideShow.h"
#include "math/CharacterPalette.h"

#include <QAction>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QUndoStack>
#include <gtest/gtest.h>
#include <memory>

using namespace apptest;

namespace {

const QString kAlpha = QString(QChar(0x03B1));

class SymbolPalette : public ::testing::Test {
protected:
    void SetUp() override
    {
        EInlineModel::startUp();
        window.reset(new QTarvolinWindow);
        view = window->getView();
        view->replaceDocument(std::make_unique<EDocument>(QStringLiteral("ab")),
                              std::make_unique<ESlideShow>(), std::make_unique<EWebExportPrefs>());
        paragraph = static_cast<EParagraph*>(view->getDocument()->getFlow()->getElement(0));
    }
    void TearDown() override { window.reset(); }

    // The caret between "a" and "b".
    void caretAfterFirst() { view->setSelection(paragraph->positionToInsertion(1), true); }
    void click(const QString& text) { emit window->characterPalette()->clicked(text); }

    std::unique_ptr<QTarvolinWindow> window;
    QTarvolinWidget* view = nullptr;
    EParagraph* paragraph = nullptr;
};

} // namespace

TEST_F(SymbolPalette, OnePaletteDockedRightFloatingAndHidden)
{
    CharacterPalette* palette = window->characterPalette();
    ASSERT_NE(palette, nullptr);
    EXPECT_EQ(window->findChildren<CharacterPalette*>().size(), 1);
    EXPECT_EQ(window->dockWidgetArea(palette), Qt::RightDockWidgetArea);
    EXPECT_TRUE(palette->isFloating());
    window->show();
    EXPECT_FALSE(palette->isVisible()) << "the palette waits until it is asked for";
}

TEST_F(SymbolPalette, ShowSymbolsIsTheLastViewItemAndShowsThePalette)
{
    QMenu* viewMenu = nullptr;
    for (QAction* item : window->menuBar()->actions())
        if (item->text() == "View")
            viewMenu = item->menu();
    ASSERT_NE(viewMenu, nullptr);
    const QList<QAction*> items = viewMenu->actions();
    ASSERT_GE(items.size(), 2);
    EXPECT_EQ(items.last(), window->showSymbolsAction());
    EXPECT_EQ(items.last()->text(), "Show &Symbols");
    EXPECT_TRUE(items[items.size() - 2]->isSeparator());
    ASSERT_TRUE(window->showSymbolsAction()->isEnabled());

    window->show();
    window->showSymbolsAction()->trigger();
    EXPECT_TRUE(window->characterPalette()->isVisible());
}

TEST_F(SymbolPalette, AClickTypesTheCharacterInTheMathStyleAsOneUndoStep)
{
    caretAfterFirst();
    ASSERT_EQ(paragraph->getRangeStyle(0, 2), EStyleDictionary::kText);
    click(kAlpha);
    EXPECT_EQ(paragraph->stringForm(), "a" + kAlpha + "b");
    EXPECT_EQ(paragraph->getRangeStyle(1, 2), EStyleDictionary::kMath);
    EXPECT_EQ(paragraph->getRangeStyle(0, 1), EStyleDictionary::kText)
        << "the text around it keeps its style";
    EXPECT_EQ(paragraph->getRangeStyle(2, 3), EStyleDictionary::kText);
    EXPECT_EQ(view->getUndoStack()->count(), 1);

    view->getUndoStack()->undo();
    EXPECT_EQ(paragraph->stringForm(), "ab");
    view->getUndoStack()->redo();
    EXPECT_EQ(paragraph->stringForm(), "a" + kAlpha + "b");
    EXPECT_EQ(paragraph->getRangeStyle(1, 2), EStyleDictionary::kMath);
}

TEST_F(SymbolPalette, APaletteCharacterAfterTypedTextStaysMathThroughUndoAndRedo)
{
    // Typing and the palette click land side by side; however the two undo
    // steps combine, redoing them must give back each character's style.
    caretAfterFirst();
    QKeyEvent key(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
    QApplication::sendEvent(view, &key);
    click(kAlpha);
    ASSERT_EQ(paragraph->stringForm(), "ax" + kAlpha + "b");
    EXPECT_EQ(paragraph->getRangeStyle(1, 2), EStyleDictionary::kText);
    EXPECT_EQ(paragraph->getRangeStyle(2, 3), EStyleDictionary::kMath);

    QUndoStack* stack = view->getUndoStack();
    while (stack->canUndo())
        stack->undo();
    EXPECT_EQ(paragraph->stringForm(), "ab");
    while (stack->canRedo())
        stack->redo();
    EXPECT_EQ(paragraph->stringForm(), "ax" + kAlpha + "b");
    EXPECT_EQ(paragraph->getRangeStyle(1, 2), EStyleDictionary::kText);
    EXPECT_EQ(paragraph->getRangeStyle(2, 3), EStyleDictionary::kMath);
}

TEST_F(SymbolPalette, WithNoSelectionAClickOnlyBeeps)
{
    view->setSelection(boost::shared_ptr<ESelection>(), true);
    click(kAlpha);
    click(QString());
    EXPECT_EQ(paragraph->stringForm(), "ab");
    EXPECT_EQ(view->getUndoStack()->count(), 0);
}
