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
        window_.reset(new QTarvolinWindow);
        view_ = window_->getView();
        view_->replaceDocument(std::make_unique<EDocument>(QStringLiteral("ab")),
                               std::make_unique<ESlideShow>(), std::make_unique<EWebExportPrefs>());
        paragraph_ = static_cast<EParagraph*>(view_->getDocument()->getFlow()->getElement(0));
    }
    void TearDown() override { window_.reset(); }

    // The caret between "a" and "b".
    void caretAfterFirst() { view_->setSelection(paragraph_->positionToInsertion(1), true); }
    void click(const QString& text) { emit window_->characterPalette()->clicked(text); }

    std::unique_ptr<QTarvolinWindow> window_;
    QTarvolinWidget* view_ = nullptr;
    EParagraph* paragraph_ = nullptr;
};

} // namespace

TEST_F(SymbolPalette, OnePaletteDockedRightFloatingAndHidden)
{
    CharacterPalette* palette = window_->characterPalette();
    ASSERT_NE(palette, nullptr);
    EXPECT_EQ(window_->findChildren<CharacterPalette*>().size(), 1);
    EXPECT_EQ(window_->dockWidgetArea(palette), Qt::RightDockWidgetArea);
    EXPECT_TRUE(palette->isFloating());
    window_->show();
    EXPECT_FALSE(palette->isVisible()) << "the palette waits until it is asked for";
}

TEST_F(SymbolPalette, ShowSymbolsIsTheLastViewItemAndShowsThePalette)
{
    QMenu* viewMenu = nullptr;
    for (QAction* item : window_->menuBar()->actions())
        if (item->text() == "&View")
            viewMenu = item->menu();
    ASSERT_NE(viewMenu, nullptr);
    const QList<QAction*> items = viewMenu->actions();
    ASSERT_GE(items.size(), 2);
    EXPECT_EQ(items.last(), window_->showSymbolsAction());
    EXPECT_EQ(items.last()->text(), "Show &Symbols");
    EXPECT_TRUE(items[items.size() - 2]->isSeparator());
    ASSERT_TRUE(window_->showSymbolsAction()->isEnabled());

    window_->show();
    window_->showSymbolsAction()->trigger();
    EXPECT_TRUE(window_->characterPalette()->isVisible());
}

TEST_F(SymbolPalette, AClickTypesTheCharacterInTheMathStyleAsOneUndoStep)
{
    caretAfterFirst();
    ASSERT_EQ(paragraph_->getRangeStyle(0, 2), EStyleDictionary::kText);
    click(kAlpha);
    EXPECT_EQ(paragraph_->stringForm(), "a" + kAlpha + "b");
    EXPECT_EQ(paragraph_->getRangeStyle(1, 2), EStyleDictionary::kMath);
    EXPECT_EQ(paragraph_->getRangeStyle(0, 1), EStyleDictionary::kText)
        << "the text around it keeps its style";
    EXPECT_EQ(paragraph_->getRangeStyle(2, 3), EStyleDictionary::kText);
    EXPECT_EQ(view_->getUndoStack()->count(), 1);

    view_->getUndoStack()->undo();
    EXPECT_EQ(paragraph_->stringForm(), "ab");
    view_->getUndoStack()->redo();
    EXPECT_EQ(paragraph_->stringForm(), "a" + kAlpha + "b");
    EXPECT_EQ(paragraph_->getRangeStyle(1, 2), EStyleDictionary::kMath);
}

TEST_F(SymbolPalette, APaletteCharacterAfterTypedTextStaysMathThroughUndoAndRedo)
{
    // Typing and the palette click land side by side; however the two undo
    // steps combine, redoing them must give back each character's style.
    caretAfterFirst();
    QKeyEvent key(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
    QApplication::sendEvent(view_, &key);
    click(kAlpha);
    ASSERT_EQ(paragraph_->stringForm(), "ax" + kAlpha + "b");
    EXPECT_EQ(paragraph_->getRangeStyle(1, 2), EStyleDictionary::kText);
    EXPECT_EQ(paragraph_->getRangeStyle(2, 3), EStyleDictionary::kMath);

    QUndoStack* stack = view_->getUndoStack();
    while (stack->canUndo())
        stack->undo();
    EXPECT_EQ(paragraph_->stringForm(), "ab");
    while (stack->canRedo())
        stack->redo();
    EXPECT_EQ(paragraph_->stringForm(), "ax" + kAlpha + "b");
    EXPECT_EQ(paragraph_->getRangeStyle(1, 2), EStyleDictionary::kText);
    EXPECT_EQ(paragraph_->getRangeStyle(2, 3), EStyleDictionary::kMath);
}

TEST_F(SymbolPalette, WithNoSelectionAClickOnlyBeeps)
{
    view_->setSelection(boost::shared_ptr<ESelection>(), true);
    click(kAlpha);
    click(QString());
    EXPECT_EQ(paragraph_->stringForm(), "ab");
    EXPECT_EQ(view_->getUndoStack()->count(), 0);
}
