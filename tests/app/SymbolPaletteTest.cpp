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
#include "tests/support/WaitFor.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QToolButton>
#include <QUndoStack>
#include <QWindow>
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

// Two windows, the first one's palette on show: clicked while the second
// window is active, the palette types into the second's document, the one
// the user sees, not into the window behind; and after the click the
// second's page has the keyboard, so keys typed next reach it.
TEST_F(SymbolPalette, APaletteTypesIntoTheActiveWindowAndGivesTheKeyboardBack)
{
    caretAfterFirst();
    window_->show();
    window_->showSymbolsAction()->trigger();
    CharacterPalette* palette = window_->characterPalette();
    ASSERT_TRUE(palette->isVisible());

    std::unique_ptr<QTarvolinWindow> second(new QTarvolinWindow);
    QTarvolinWidget* secondView = second->getView();
    secondView->replaceDocument(std::make_unique<EDocument>(QStringLiteral("cd")),
                                std::make_unique<ESlideShow>(), std::make_unique<EWebExportPrefs>());
    auto* secondParagraph = static_cast<EParagraph*>(secondView->getDocument()->getFlow()->getElement(0));
    secondView->setSelection(secondParagraph->positionToInsertion(2), true);
    second->show();
    second->activateWindow();
    ASSERT_TRUE(testsupport::waitFor([&] { return QApplication::activeWindow() == second.get(); }));

    // A window manager that gives a clicked window the keyboard asks for
    // the palette to be activated; it must keep the page's keyboard.
    palette->activateWindow();
    QCoreApplication::processEvents();
    // A click on the palette's first button, alpha, as the mouse gives it.
    const QList<QToolButton*> buttons = palette->findChildren<QToolButton*>();
    ASSERT_FALSE(buttons.isEmpty());
    QToolButton* alpha = buttons.front();
    const QPoint middle = alpha->rect().center();
    QMouseEvent press(QEvent::MouseButtonPress, middle, alpha->mapToGlobal(middle), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(alpha, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, middle, alpha->mapToGlobal(middle), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(alpha, &release);

    EXPECT_EQ(secondParagraph->stringForm(), "cd" + kAlpha) << "the active window's document";
    EXPECT_EQ(paragraph_->stringForm(), "ab") << "the document behind is left alone";
    EXPECT_EQ(secondView->getUndoStack()->count(), 1);
    EXPECT_EQ(view_->getUndoStack()->count(), 0);
    EXPECT_TRUE(testsupport::waitFor([&] {
        return QApplication::activeWindow() == second.get() && QApplication::focusWidget() == secondView;
    })) << "the keyboard is not back on the page";

    // A key typed now lands next to the character.
    QKeyEvent key(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
    QApplication::sendEvent(QApplication::focusWidget(), &key);
    EXPECT_EQ(secondParagraph->stringForm(), "cd" + kAlpha + "x");

    // The palette's window refuses the keyboard, as a window manager reads
    // it, whether it floats from the start or floats again after docking.
    ASSERT_NE(palette->windowHandle(), nullptr);
    EXPECT_TRUE(palette->windowHandle()->flags() & Qt::WindowDoesNotAcceptFocus);
    palette->setFloating(false);
    palette->setFloating(true);
    palette->show();
    ASSERT_NE(palette->windowHandle(), nullptr);
    EXPECT_TRUE(palette->windowHandle()->flags() & Qt::WindowDoesNotAcceptFocus);
}
