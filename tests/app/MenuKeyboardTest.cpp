// The keyboard after a menu of the bar closes: Escape from an open menu
// leaves no menu open, and the next typed letters reach the document, not
// a menu bar that shows nothing. The same after Shift+Tab in mathematics,
// which must not send the focus to another widget of the window.
#include "app/QTarvolinWidget.h"
#include "app/QTarvolinWindow.h"
#include "app/TStartup.h"
#include "document/EActionRegistry.h"
#include "document/ECompList.h"
#include "document/EDocument.h"
#include "document/EInlineModel.h"
#include "document/EParagraph.h"
#include "document/EStructComp.h"
#include "document/ETextFlow.h"
#include "framework/TCommandIds.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <gtest/gtest.h>

namespace {

// Runs the event loop until the condition holds, for at most ten seconds.
template <typename Condition>
bool settleUntil(Condition condition)
{
    QElapsedTimer clock;
    clock.start();
    while (!condition()) {
        if (clock.elapsed() > 10000)
            return false;
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    return true;
}

// A key as the platform delivers it: to the widget with the keyboard focus.
void typeKey(int key, const QString& text, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QWidget* target = QApplication::focusWidget();
    ASSERT_NE(target, nullptr);
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
    QApplication::sendEvent(target, &release);
}

} // namespace

TEST(MenuKeyboard, KeysTypedAfterEscapeFromAMenuReachTheDocument)
{
    EInlineModel::startUp();
    TStartup::registerElementClasses();
    QTarvolinWindow window;
    window.show();
    QApplication::setActiveWindow(&window);
    QTarvolinWidget* view = window.getView();
    view->setFocus();
    ASSERT_TRUE(settleUntil([&] { return QApplication::focusWidget() == view; }));

    // Each menu of the bar in turn: opened, then closed with Escape.
    const QList<QAction*> titles = window.menuBar()->actions();
    const QString letters = QStringLiteral("abcdefghijklmnop");
    QString typed;
    for (int i = 0; i < titles.size() && i < letters.size(); ++i) {
        QMenu* menu = titles[i]->menu();
        if (!menu || !titles[i]->isEnabled())
            continue;
        SCOPED_TRACE(titles[i]->text().toStdString());
        window.menuBar()->setActiveAction(titles[i]);
        ASSERT_TRUE(settleUntil([&] { return QApplication::activePopupWidget() == menu; }));
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(menu, &escape);
        // A desktop leaves the window active under its menus; the offscreen
        // platform moves the activation to the menu, so it is given back here
        // (twice: the platform's own moves arrive later).
        QApplication::setActiveWindow(&window);
        ASSERT_TRUE(settleUntil([&] { return !QApplication::activePopupWidget(); }));
        QApplication::processEvents();
        QApplication::setActiveWindow(&window);
        QApplication::processEvents();

        const QChar c = letters[i];
        typeKey(Qt::Key_A + (c.unicode() - 'a'), QString(c));
        typed += c;
        EXPECT_EQ(QApplication::focusWidget(), view);
        EXPECT_EQ(view->getDocument()->stringForm(), typed + "\n");
    }
    EXPECT_GT(typed.size(), 5);
}

// A fraction (Ctrl+F), 1, Tab, 2, Shift+Tab, then zq: the keys stay in the
// view and zq replaces the numerator, as Tab would have gone the other way.
TEST(MenuKeyboard, KeysTypedAfterShiftTabInMathematicsReachTheDocument)
{
    EInlineModel::startUp();
    TStartup::registerElementClasses();
    QTarvolinWindow window;
    window.show();
    QApplication::setActiveWindow(&window);
    QTarvolinWidget* view = window.getView();
    view->setFocus();
    ASSERT_TRUE(settleUntil([&] { return QApplication::focusWidget() == view; }));

    view->getActionRegistry()->actionTriggered(CommandId::Fraction);
    typeKey(Qt::Key_1, QStringLiteral("1"));
    typeKey(Qt::Key_Tab, QStringLiteral("\t"));
    typeKey(Qt::Key_2, QStringLiteral("2"));
    typeKey(Qt::Key_Backtab, QString(), Qt::ShiftModifier);
    QApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), view);
    typeKey(Qt::Key_Z, QStringLiteral("z"));
    typeKey(Qt::Key_Q, QStringLiteral("q"));

    auto* paragraph = dynamic_cast<EParagraph*>(view->getDocument()->getFlow()->getElement(0));
    ASSERT_NE(paragraph, nullptr);
    ASSERT_GT(paragraph->getCount(), 0);
    auto* fraction = dynamic_cast<EStructComp*>(paragraph->getComponent(0));
    ASSERT_NE(fraction, nullptr);
    EXPECT_EQ(fraction->getComponentList(0)->stringForm(), "zq");
    EXPECT_EQ(fraction->getComponentList(1)->stringForm(), "2");
}
