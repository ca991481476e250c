// The menu bar from the keyboard: every menu of a main window has its Alt
// letter, no two menus share one, and Alt with the letter, pressed while the
// page has the keyboard, opens that menu instead of typing into the page.
// A submenu has a letter too, which no other entry of its menu takes.
#include "app/QTarvolinWidget.h"
#include "app/QTarvolinWindow.h"
#include "app/TStartup.h"
#include "document/EInlineModel.h"
#include "tests/support/WaitFor.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <gtest/gtest.h>

#include <map>

TEST(MenuMnemonics, EveryMenuOfTheBarOpensWithItsOwnAltLetter)
{
    EInlineModel::startUp();
    TStartup::registerElementClasses();
    QTarvolinWindow window;
    window.show();
    ASSERT_TRUE(testsupport::waitFor([&] { return window.isActiveWindow(); }));

    std::map<int, QString> taken;
    for (QAction* title : window.menuBar()->actions()) {
        QMenu* menu = title->menu();
        if (!menu || title->text().startsWith("Test"))
            continue; // a menu another test has registered
        SCOPED_TRACE(qPrintable(title->text()));
        const QKeySequence mnemonic = QKeySequence::mnemonic(title->text());
        ASSERT_FALSE(mnemonic.isEmpty()) << "no Alt letter";
        const int key = mnemonic[0] & ~Qt::ALT;
        EXPECT_TRUE(taken.emplace(key, title->text()).second) << "the letter of " << qPrintable(taken[key]);

        window.activateWindow();
        window.getView()->setFocus(Qt::OtherFocusReason);
        ASSERT_TRUE(testsupport::waitFor([&] { return QApplication::focusWidget() == window.getView(); }));
        QWidget* page = QApplication::focusWidget();
        const QString letter = QString(QChar(key)).toLower();
        QKeyEvent down(QEvent::KeyPress, key, Qt::AltModifier, letter);
        QApplication::sendEvent(page, &down);
        QKeyEvent up(QEvent::KeyRelease, key, Qt::AltModifier, letter);
        QApplication::sendEvent(page, &up);
        EXPECT_TRUE(testsupport::waitFor([&] { return QApplication::activePopupWidget() == menu; }))
            << "Alt+" << qPrintable(letter) << " does not open the menu";
        // Escape closes the menu, and the bar gives the keyboard back.
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(menu, &escape);
        ASSERT_TRUE(testsupport::waitFor([&] { return !menu->isVisible(); }));
    }
    EXPECT_GE(taken.size(), 10u);
}

TEST(MenuMnemonics, EverySubmenuHasALetterOfItsOwnInItsMenu)
{
    EInlineModel::startUp();
    TStartup::registerElementClasses();
    QTarvolinWindow window;
    int submenus = 0;
    for (QAction* title : window.menuBar()->actions()) {
        if (!title->menu() || title->text().startsWith("Test"))
            continue;
        for (QAction* entry : title->menu()->actions()) {
            if (!entry->menu())
                continue;
            ++submenus;
            SCOPED_TRACE(qPrintable(title->text() + " > " + entry->text()));
            const QKeySequence mnemonic = QKeySequence::mnemonic(entry->text());
            ASSERT_FALSE(mnemonic.isEmpty()) << "no letter";
            for (QAction* other : title->menu()->actions())
                if (other != entry && !other->isSeparator())
                    EXPECT_NE(QKeySequence::mnemonic(other->text()), mnemonic) << qPrintable(other->text());
        }
    }
    EXPECT_EQ(submenus, 3) << "Export, List and Engine";
}
