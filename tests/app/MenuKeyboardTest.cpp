// The keyboard after a menu of the bar closes: Escape from an open menu
// leaves no menu open, and the next typed letters reach the document, not
// a menu bar that shows nothing.
#include "app/QTarvolinWidget.h"
#include "app/QTarvolinWindow.h"
#include "app/TStartup.h"
#include "document/EDocument.h"
#include "document/EInlineModel.h"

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
void typeKey(int key, const QString& text)
{
    QWidget* target = QApplication::focusWidget();
    ASSERT_NE(target, nullptr);
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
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
