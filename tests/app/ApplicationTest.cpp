// The application's start-up order, the handling of documents opened from
// outside (which window takes them) and the window close protocol.
#include "../document/DocModelSupport.h"
#include "AppTestDoubles.h"

#include "app/QAppController.h"
#include "app/QMacApplication.h"
#include "app/QTarvolinWidget.h"
#include "app/QTarvolinWindow.h"
#include "app/TStartup.h"
#include "calculation/GGateway.h"
#include "document/EDocument.h"
#include "document/EEditorSelection.h"
#include "mathmodel/PComponentIterator.h"
#include "mathmodel/ScriptNode.h"
#include "mathmodel/ScriptPosition.h"

#include <QAbstractButton>
#include <QFileOpenEvent>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>
#include <QTemporaryDir>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <new>

using namespace apptest;

namespace {

// Takes the step names in table order and runs none of the steps, so a test can compare the order
// without starting or shutting anything down.
std::vector<std::string> names(const std::vector<TStartup::Step>& steps)
{
    std::vector<std::string> out;
    for (const auto& step : steps)
        out.push_back(step.name);
    return out;
}

} // namespace

// Both lists are compared whole, so an added, dropped or moved step fails here and the expected
// list has to be changed along with the table.
TEST(Startup, StaticTablesAndShutDownRunInTheirFixedOrder)
{
    const std::vector<std::string> tables = names(TStartup::staticTableSteps());
    const std::vector<std::string> expectedTables = {"WordLayout::init", "EInlineModel::installHitTest",
                                                     "TPublisher::init", "DCurve::initDCurve",
                                                     "DDrawingEnvironment::init"};
    EXPECT_EQ(tables, expectedTables);

    // The drawing tools go first, the expression-node arena last: the
    // clipboard and the definition registry still hold nodes before it.
    const std::vector<std::string> down = names(TStartup::shutDownSteps());
    const std::vector<std::string> expectedDown = {
        "DDrawingEnvironment::shutDown", "UnicodeDictionary::shutDown", "MathFunctionTable::shutDown",
        "EFormatDictionary::shutdown",   "TClipboard::shutdown",        "ScriptNameRegistry::shutDown",
        "ScriptNode::shutDown"};
    EXPECT_EQ(down, expectedDown);
}

// Building the controller sends the application object events, and event()
// asks for the controller: it must find none yet, whatever the memory under
// the new object held. Run in a child process, which may make a second
// application object of its own.
namespace {

// Makes an application object over bytes that all hold 0xA5 and answers
// whether it has its controller.
bool startOnDirtyMemory()
{
    // The buffer needs the class's own alignment, because placement new into a plain byte array of
    // weaker alignment is undefined. Being static, it also outlives this function, and nothing
    // destroys the object in it.
    alignas(QMacApplication) static unsigned char storage[sizeof(QMacApplication)];
    std::memset(storage, 0xA5, sizeof storage);
    // Qt keeps a reference to argc and the argv pointers for as long as the application object
    // lives, so these are static like the storage.
    static int argc = 1;
    static char name[] = "tarvolin";
    static char* argv[] = {name, nullptr};
    auto* app = new (storage) QMacApplication(argc, argv);
    return app->controller() != nullptr;
}

} // namespace

TEST(StartupDeathTest, TheApplicationStartsOnMemoryThatHeldOtherValues)
{
    // The statement runs in the child process. _Exit leaves at once, without destructors or exit
    // handlers, so the application object built over the buffer is not torn down. A start without
    // a controller gives code 1, and a crash gives no normal exit, so both fail the check for code
    // 0.
    EXPECT_EXIT(std::_Exit(startOnDirtyMemory() ? 0 : 1), ::testing::ExitedWithCode(0), "");
}

// The program builds its styles itself and never runs the inline model's
// start-up, so its own steps must give math objects their hit test: without
// it a press on a selected sub-expression never starts the rule drag.
TEST(Startup, TheProgramsStepsLetAMathObjectFindItselfUnderThePointer)
{
    docmodel::startModel();
    TStartup::registerElementClasses();
    // Clears a hit test that the model's start or an earlier test may have set, so that the one
    // used below can come only from initStaticTables().
    ScriptPosition::setRangeHitTest(nullptr);
    TStartup::initStaticTables();

    EDocument document;
    auto* paragraph = new EParagraph(EParFormat::kDisplayed);
    document.getFlow()->appendElement(paragraph);
    paragraph->appendPlainText(QStringLiteral("x+3=5"));
    // Laying out comes before the questions below, since the points they ask about are taken from
    // where the characters stand.
    docmodel::layOut(&document);

    ScriptNode::init();
    // The offsets count characters of "x+3=5": 2 to 3 covers the "3", and 0 to 1 covers the "x".
    // The object must therefore claim a point inside the first range and refuse one inside the
    // second.
    auto* three = new ScriptPosition(PComponentIterator(paragraph, 2), PComponentIterator(paragraph, 3));
    EXPECT_TRUE(three->containsPoint(paragraph->rangeToSelection(2, 3)->interiorPoint()));
    EXPECT_FALSE(three->containsPoint(paragraph->rangeToSelection(0, 1)->interiorPoint()));
    ScriptNode::shutDown();
}

TEST(Startup, ClosingTheEngineLeavesNoGatewayAndCanRepeat)
{
    TStartup::initStaticTables();
    TStartup::closeEngine();
    EXPECT_EQ(GGateway::getInstance(), nullptr);
    // The second call finds the gateway already gone and must leave it so, without failing.
    TStartup::closeEngine();
    EXPECT_EQ(GGateway::getInstance(), nullptr);
}

// Each test starts with a visible, empty first window known to the controller. Windows are held by
// QPointer, which turns null when a window is deleted, so a test may delete or close one itself.
class FileOpen : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir_.isValid());
        // The path lies in a fresh folder and no test writes the file, so opening it fails to
        // read. Which window takes the document can be checked all the same.
        path_ = dir_.filePath("doc.tvdc");
        first_ = new QTarvolinWindow;
        controller_.setFirstWindow(first_);
        first_->show();
    }
    void TearDown() override
    {
        // A window that is already gone reads as null here, and deleting null does nothing.
        for (QPointer<QTarvolinWindow>& w : made_)
            delete w.data();
        delete first_.data();
    }

    // Sends the open request and finds out which window took it: a window that was not there
    // before, or else the controller's first window. The texts of the boxes shown meanwhile go to
    // errors_.
    QTarvolinWindow* openViaEvent()
    {
        // Must live before the event is handled, because the read error opens a modal box that
        // would otherwise wait for a user.
        ModalDismisser dismiss;
        QFileOpenEvent event(path_);
        // Kept in a variable because topLevelWidgets() returns a new list at each call, and begin
        // and end must belong to the same one.
        const QWidgetList widgets = QApplication::topLevelWidgets();
        const QSet<QWidget*> before(widgets.begin(), widgets.end());
        EXPECT_TRUE(controller_.handleApplicationEvent(&event));
        errors_ = dismiss.texts;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (!before.contains(w))
                if (auto* window = qobject_cast<QTarvolinWindow*>(w)) {
                    // Recorded so that TearDown() deletes it; a reused window is not added.
                    made_.push_back(window);
                    return window;
                }
        return controller_.firstWindow();
    }

    QTemporaryDir dir_;
    QString path_;
    QAppController controller_;
    QPointer<QTarvolinWindow> first_;
    std::vector<QPointer<QTarvolinWindow>> made_;
    std::vector<QString> errors_;
};

TEST_F(FileOpen, AnUnchangedEmptyFirstWindowTakesTheDocument)
{
    EXPECT_EQ(openViaEvent(), first_);
    EXPECT_TRUE(made_.empty());
}

TEST_F(FileOpen, AFirstWindowWithWorkIsNeverReused)
{
    // The change mark alone makes the window count as holding work; the document has no content.
    first_->getView()->getDocument()->markChanged(true);
    QTarvolinWindow* used = openViaEvent();
    EXPECT_NE(used, first_);
    EXPECT_TRUE(used->isVisible()) << "a new window is shown even when the file cannot be read";
}

TEST_F(FileOpen, AfterTheFirstWindowClosedANewWindowIsMade)
{
    // Deleted directly, without the close protocol. The controller must notice by itself and
    // answer null instead of a dangling pointer.
    delete first_.data();
    EXPECT_EQ(controller_.firstWindow(), nullptr);
    QTarvolinWindow* used = openViaEvent();
    ASSERT_NE(used, nullptr);
    EXPECT_EQ(made_.size(), 1u);
}

TEST_F(FileOpen, AnUnreadableFileShowsTheReadErrorAndKeepsTheWindowEmpty)
{
    openViaEvent();
    ASSERT_EQ(errors_.size(), 1u);
    // Compares just the beginning, up to the line break; the reason that follows is left open.
    EXPECT_TRUE(errors_[0].startsWith(QString("Cannot read file %1:\n").arg(path_)))
        << errors_[0].toStdString();
    EXPECT_TRUE(first_->isEmpty());
}

TEST_F(FileOpen, WindowLessNewMakesAWindowThatIsReused)
{
    delete first_.data();
    controller_.newFile();
    QTarvolinWindow* fresh = controller_.firstWindow();
    ASSERT_NE(fresh, nullptr);
    // Added by hand, since openViaEvent() records just the windows that appear during its own
    // call.
    made_.push_back(fresh);
    EXPECT_EQ(openViaEvent(), fresh);
}

TEST_F(FileOpen, ProcessArgumentsBecomeFileOpenRequestsInOrder)
{
    struct Catcher : QObject {
        QStringList files;
        bool eventFilter(QObject*, QEvent* event) override
        {
            if (event->type() == QEvent::FileOpen)
                files << static_cast<QFileOpenEvent*>(event)->file();
            // Returning false lets the event go on to its receiver, so the catcher watches without
            // changing the handling.
            return false;
        }
    } catcher;
    qApp->installEventFilter(&catcher);
    controller_.postFileOpenRequests({"/a/one.tvdc", "/b/two.qnl"});
    // The requests are posted, not sent, so nothing arrives until the queue is delivered here.
    // Events of equal priority keep their posting order.
    QCoreApplication::sendPostedEvents(qApp);
    qApp->removeEventFilter(&catcher);
    EXPECT_EQ(catcher.files, (QStringList{"/a/one.tvdc", "/b/two.qnl"}));
}

TEST_F(FileOpen, OtherEventsAreNotTaken)
{
    QEvent event(QEvent::ApplicationActivate);
    // False tells the caller that the event is still to be handled elsewhere.
    EXPECT_FALSE(controller_.handleApplicationEvent(&event));
}

// Without a global menu bar (none offscreen) the window-less File menu could
// never be seen or used: no menu bar is made for it, and closing the last
// window ends the program, also after a halted quit.
TEST_F(FileOpen, WithoutAGlobalMenuBarNoWindowLessMenuIsMade)
{
    ASSERT_FALSE(first_->menuBar()->isNativeMenuBar());
    EXPECT_EQ(controller_.menuBar(), nullptr);
    for (QWidget* widget : QApplication::topLevelWidgets())
        EXPECT_EQ(qobject_cast<QMenuBar*>(widget), nullptr) << "a menu bar of no window";
    EXPECT_TRUE(QApplication::quitOnLastWindowClosed());
    // Turned off first, so that the last check shows haltQuit() turning it on and not merely
    // leaving it on.
    QApplication::setQuitOnLastWindowClosed(false);
    controller_.haltQuit();
    EXPECT_TRUE(QApplication::quitOnLastWindowClosed());
}

TEST(WindowClose, UnmodifiedClosesAtOnceModifiedAsksFirst)
{
    QAppController controller;
    QPointer<QTarvolinWindow> plain = new QTarvolinWindow;
    plain->show();
    EXPECT_TRUE(plain->close());
    QApplication::processEvents();
    // processEvents() does not carry out deferred deletions, so they are delivered explicitly
    // before the pointer is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(plain.isNull()) << "a closed window is deleted";

    QPointer<QTarvolinWindow> changed = new QTarvolinWindow;
    changed->show();
    changed->getView()->getDocument()->markChanged(true);
    // close() returns false at once while the box stays open; the answer arrives later through
    // finishClose(), which the test calls in place of a button press.
    EXPECT_FALSE(changed->close());
    ASSERT_NE(changed->saveChangesBox(), nullptr);
    EXPECT_TRUE(changed->saveChangesBox()->isVisible());
    EXPECT_EQ(changed->saveChangesBox()->button(QMessageBox::Yes)->text(), "Save...");

    changed->finishClose(QMessageBox::Cancel);
    EXPECT_FALSE(changed.isNull());
    EXPECT_FALSE(changed->isCloseAllowed());

    // The earlier Cancel must not stick: the same window can still be closed by a later answer.
    changed->finishClose(QMessageBox::No);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(changed.isNull()) << "Don't Save closes without writing";
}

TEST(WindowClose, AFailedSaveKeepsTheWindowAndStopsAQuit)
{
    QAppController controller;
    QPointer<QTarvolinWindow> window = new QTarvolinWindow;
    window->show();
    // The folder does not exist, so the save chosen below fails.
    window->setCurrentFile("/nonexistent/doc.tvdc");
    window->getView()->getDocument()->markChanged(true);
    {
        ModalDismisser dismiss;
        // With a changed window open the quit stays pending, and isQuitting() holds until the
        // window's answer is known.
        controller.privateQuit();
        EXPECT_TRUE(controller.isQuitting());
        ASSERT_FALSE(window.isNull());
        window->finishClose(QMessageBox::Yes);
        ASSERT_EQ(dismiss.texts.size(), 1u);
        EXPECT_TRUE(dismiss.texts[0].startsWith("Cannot write file /nonexistent/doc.tvdc:\n"));
    }
    EXPECT_FALSE(controller.isQuitting()) << "the quit stops";
    ASSERT_FALSE(window.isNull());
    EXPECT_FALSE(window->isCloseAllowed());
    // Deleting sends no close event, so the unsaved document brings up no further question.
    delete window.data();
}
