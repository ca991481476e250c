// The main window's file flows driven on real windows: Save, Save As, Open and
// their dialogs, the read and write error boxes, the modified mark, the quit
// protocol, which window a document opened from outside goes to, and the
// naming and first save of documents converted from the older format. The
// dialogs are answered by scripted prompts instead of modal boxes.
#include "AppTestDoubles.h"

#include "app/QAppController.h"
#include "app/QTarvolinWidget.h"
#include "app/QTarvolinWindow.h"
#include "app/QTarvolinWindowPrompts.h"
#include "app/TDocumentFile.h"
#include "app/TStartup.h"
#include "document/EDocument.h"
#include "document/EInlineModel.h"
#include "document/EParagraph.h"
#include "document/ERefSource.h"
#include "document/EReference.h"
#include "document/ETextFlow.h"
#include "framework/TTypeDescriptor.h"
#include "tests/support/TestPaths.h"

#include <QAbstractButton>
#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFileOpenEvent>
#include <QMessageBox>
#include <QPointer>
#include <QSettings>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QUndoStack>
#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>
#include <unistd.h>

using namespace apptest;
using K = EParFormat::ParKind;

namespace {

// Answers the file flows' questions from a script and records every one.
class ScriptedPrompts : public QTarvolinWindowPrompts {
public:
    struct Asked {
        QString caption;
        QString place; // the folder or proposed name offered
        QString filter;
    };

    // Both file questions are recorded before they are answered, so a test can check what was
    // offered even when the answer stands for a cancel.
    QString openFileName(QWidget*, const QString& caption, const QString& folder,
                         const QString& filter) override
    {
        opens.push_back({caption, folder, filter});
        return openAnswer;
    }
    // The same answer is given to every question until a test changes it. An empty string is what
    // a cancelled dialog gives back, so a test that leaves saveAnswer alone gets a Save As that
    // saves nothing.
    QString saveFileName(QWidget*, const QString& caption, const QString& proposed,
                         const QString& filter) override
    {
        saves.push_back({caption, proposed, filter});
        return saveAnswer;
    }
    // The title is checked here, once for all flows, so the tests only compare the text. The
    // expectation fails the running test but does not end it.
    void warning(QWidget*, const QString& title, const QString& text) override
    {
        EXPECT_EQ(title, "Tarvolin");
        warnings.push_back(text);
    }
    // A test that does not set replaceAnswer answers No, so an unexpected question can't let a
    // file be overwritten unnoticed.
    bool confirmReplace(QWidget*, const QString&, const QString& text) override
    {
        replaceQuestions.push_back(text);
        return replaceAnswer;
    }

    QString openAnswer;
    QString saveAnswer;
    bool replaceAnswer = false;
    std::vector<Asked> opens;
    std::vector<Asked> saves;
    std::vector<QString> warnings;
    std::vector<QString> replaceQuestions;
};

// A file that can't be opened gives an empty array, the same as an empty file. Where a test
// expects bytes to differ from some old content, it therefore also checks how the new content
// begins.
QByteArray bytesOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// This has to return void, as ASSERT_TRUE leaves the function with a plain return. A failure ends
// only this helper, not the calling test, though it is still reported. The bytes reach the disk
// when the file object is closed on leaving.
void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Text, a numbered equation and a reference to its label: enough that a
// round trip which loses structure or links shows.
EDocument* sampleDocument()
{
    // The line break splits the text into two paragraphs, elements 0 and 1. The equation appended
    // next becomes element 2, which is why the round trip expects three paragraphs and looks for
    // the label in the last.
    auto* d = new EDocument(QStringLiteral("First line\nSecond line, see "));
    auto* equation = new EParagraph(K::kEquation);
    equation->appendPlainText(QStringLiteral("x+1"));
    d->getFlow()->appendElement(equation);
    // Element 1 is the paragraph ending in "see ", so the reference lands at the end of that
    // sentence. It can be made only once the equation exists, since the equation's label makes it.
    auto* text = static_cast<EParagraph*>(d->getFlow()->getElement(1));
    text->appendComponent(equation->getReference()->makeReference());
    return d;
}

// Builds what a load without errors would hand over, with no file behind it: the given document
// plus default slides and web preferences. The result owns the document, so the caller must not
// delete it.
TDocumentFile::Loaded loadedOf(EDocument* d)
{
    TDocumentFile::Loaded loaded;
    loaded.document.reset(d);
    loaded.slides.reset(new ESlideShow);
    loaded.web.reset(new EWebExportPrefs);
    return loaded;
}

// Each test starts with one shown window holding a new document, a folder of its own and no
// scripted answers. Tests that need more windows pass them to track, so that TearDown deletes
// them.
class WindowFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        EInlineModel::startUp();
        TStartup::registerElementClasses();
        // When this fails, the test body is skipped but TearDown still runs; by then no window has
        // been tracked, so it has nothing to delete.
        ASSERT_TRUE(dir_.isValid());
        // Installed before the first window is made, so no question of a window can open a real
        // modal box and block the test.
        QTarvolinWindowPrompts::install(&prompts_);
        window_ = track(new QTarvolinWindow);
        window_->show();
    }
    void TearDown() override
    {
        // The installed pointer leads to a member of this fixture, so it is taken out before the
        // fixture goes away. Deleting a widget sends no close event, so windows with unsaved work
        // ask nothing here.
        QTarvolinWindowPrompts::install(nullptr);
        // Windows that closed and deleted themselves during the test have become null in the list,
        // and deleting null does nothing.
        for (QPointer<QTarvolinWindow>& w : windows_)
            delete w.data();
    }

    // Answers its argument, so that a new window can be wrapped in the call. Null is accepted, and
    // a window tracked twice is still deleted once, as both pointers turn null with it.
    QTarvolinWindow* track(QTarvolinWindow* w)
    {
        windows_.push_back(w);
        return w;
    }
    // Runs an action and answers the one window it made, if any.
    template <class F>
    QTarvolinWindow* newWindowFrom(F action)
    {
        // New windows are found by comparing the top-level widgets before and after. Hidden ones
        // are in the list too, and the cast passes over dialogs, menus and other widgets the
        // action may have made. A null answer means that the action made no window.
        const QList<QWidget*> before = QApplication::topLevelWidgets();
        action();
        for (QWidget* w : QApplication::topLevelWidgets())
            if (!before.contains(w))
                if (auto* made = qobject_cast<QTarvolinWindow*>(w))
                    return track(made);
        return nullptr;
    }
    // Puts a document with work in it into the window, as editing would.
    void giveWork(QTarvolinWindow* w, EDocument* d)
    {
        // The view takes the document over, so d is used afterwards only as a plain pointer to
        // what the view owns. The change is marked once the window holds the document, as it would
        // be in editing.
        w->getView()->replaceDocument(std::unique_ptr<EDocument>(d), std::make_unique<ESlideShow>(),
                                      std::make_unique<EWebExportPrefs>());
        d->markChanged(true);
    }
    QString path(const QString& name) const { return dir_.filePath(name); }

    QTemporaryDir dir_;
    ScriptedPrompts prompts_;
    QTarvolinWindow* window_ = nullptr;
    // Guarded pointers, because a window may delete itself when it closes. The plain window_ would
    // dangle then, so tests that close it keep a guarded copy of their own.
    std::vector<QPointer<QTarvolinWindow>> windows_;
};

} // namespace

TEST_F(WindowFiles, SaveAsThenOpenGivesTheSameDocumentInANewWindow)
{
    const QString file = path("doc.tvdc");
    giveWork(window_, sampleDocument());
    // Shown once, so that the stored labels carry their numbers.
    window_->getView()->getDocument()->computeLayout(window_->getView());
    // Taken after the layout and before the save, to be compared with the text of the reopened
    // document. Taken earlier, it could differ in the label numbers alone.
    const QString text = window_->getView()->getDocument()->stringForm();
    // Read before saving, because Save As moves the window's current directory to the folder of
    // the chosen file, as checked below.
    const QString folder = window_->getCurrentDirectory();

    prompts_.saveAnswer = file;
    ASSERT_TRUE(window_->save()) << "an untitled document is saved through Save As";
    ASSERT_EQ(prompts_.saves.size(), 1u);
    EXPECT_EQ(prompts_.saves[0].caption, "Save File");
    EXPECT_EQ(prompts_.saves[0].place, folder + "/untitled.tvdc");
    EXPECT_EQ(prompts_.saves[0].filter, "Tarvolin Files (*.tvdc)");
    EXPECT_TRUE(prompts_.warnings.empty());
    EXPECT_EQ(window_->getCurrentFile(), file);
    EXPECT_EQ(window_->windowFilePath(), file);
    EXPECT_FALSE(window_->isWindowModified());
    EXPECT_FALSE(window_->saveAction()->isEnabled());
    EXPECT_TRUE(window_->isCloseAllowed());
    EXPECT_EQ(window_->statusBar()->currentMessage(), "File saved");
    EXPECT_EQ(window_->getCurrentDirectory(), dir_.path());
    EXPECT_EQ(QSettings().value("path/currentPath").toString(), dir_.path());

    // A named document's Save As proposes its own name.
    prompts_.saveAnswer.clear();
    // The file name, the title and the document stay as they were; the last recorded question
    // shows the full path of the current file as the proposal.
    EXPECT_FALSE(window_->saveAs()) << "a cancelled Save As saves nothing";
    EXPECT_EQ(prompts_.saves.back().place, file);

    prompts_.openAnswer = file;
    QTarvolinWindow* opened = newWindowFrom([&] { window_->open(); });
    ASSERT_NE(opened, nullptr) << "Open always makes a new window";
    ASSERT_EQ(prompts_.opens.size(), 1u);
    EXPECT_EQ(prompts_.opens[0].caption, "Open File");
    EXPECT_EQ(prompts_.opens[0].place, dir_.path());
    EXPECT_EQ(prompts_.opens[0].filter, "Tarvolin Files (*.tvdc *.qnl)");
    EXPECT_TRUE(opened->isVisible());
    EXPECT_EQ(opened->getCurrentFile(), file);
    EXPECT_EQ(opened->statusBar()->currentMessage(), "File loaded");
    EXPECT_FALSE(opened->isWindowModified());
    EXPECT_FALSE(opened->getView()->getDocument()->isModified());
    EXPECT_EQ(opened->getView()->getDocument()->stringForm(), text);

    // Showing it numbers the labels and tells the references, which is no
    // change of the document: quitting right away must not ask to save.
    opened->getView()->getDocument()->computeLayout(opened->getView());
    EXPECT_FALSE(opened->getView()->getDocument()->isModified());
    EXPECT_FALSE(opened->isWindowModified());
    EXPECT_TRUE(opened->isCloseAllowed());

    // The reopened document stores exactly what the first one did.
    prompts_.saveAnswer = path("again.tvdc");
    ASSERT_TRUE(opened->saveAs());
    // Comparing whole files catches differences that the text form may not show, such as a lost
    // link or setting.
    EXPECT_EQ(bytesOf(path("again.tvdc")), bytesOf(file));
    const std::vector<EParagraph*> paragraphs =
        opened->getView()->getDocument()->getFlow()->getAllParagraphs();
    // Two paragraphs from the text and one equation. The reference sits in paragraph 1 and its
    // target is the label of paragraph 2, so dependents on that label prove that the link was
    // joined again on reading.
    ASSERT_EQ(paragraphs.size(), 3u);
    EXPECT_TRUE(paragraphs[2]->getReference()->hasDependents()) << "the reference still follows its label";
}

TEST_F(WindowFiles, AFailedWriteShowsTheErrorAndLeavesTheOldFileWhole)
{
    // Each case makes writing fail in one way and then undoes it. The lambdas capture nothing, so
    // they convert to plain function pointers, and whatever they need beyond the folder must be
    // read from the process itself.
    struct Case {
        const char* name;
        bool needsNonRoot;
        void (*breakWriting)(const QString& folder);
        void (*mend)(const QString& folder);
    };
    // In the first case the folder loses its write bit while the old file keeps its own. A save
    // that wrote straight into the old file would still succeed there, and the test would fail.
    // Reading and entering the folder stay allowed, so its contents can still be checked.
    const Case cases[] = {
        {"read-only folder", true,
         [](const QString& folder) { QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner); },
         [](const QString& folder) {
             QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
         }},
        // The disk takes only a few bytes: the write stops half-way, which
        // no permission bit can simulate for the superuser.
        {"disk refuses the bytes", false,
         [](const QString&) {
             // Going over the file size limit raises this signal, whose default action ends the
             // process. Ignored, it lets the write fail with an error instead, so this has to come
             // before the limit is lowered.
             std::signal(SIGXFSZ, SIG_IGN);
             rlimit small{64, RLIM_INFINITY};
             // Reads the present limits over the starting values, so that the hard limit is handed
             // back unchanged. Only the soft limit drops to 64 bytes: an ordinary process can't
             // raise a hard limit again once it has lowered it.
             getrlimit(RLIMIT_FSIZE, &small);
             small.rlim_cur = 64;
             setrlimit(RLIMIT_FSIZE, &small);
         },
         [](const QString&) {
             rlimit limit{};
             getrlimit(RLIMIT_FSIZE, &limit);
             // An ordinary process may raise its soft limit as far as the hard one, so this works
             // without special rights.
             limit.rlim_cur = limit.rlim_max;
             setrlimit(RLIMIT_FSIZE, &limit);
             // The default action returns only after the limit is raised; the other way round, a
             // long write in between would end the process.
             std::signal(SIGXFSZ, SIG_DFL);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.needsNonRoot && geteuid() == 0)
            continue; // permissions do not stop the superuser
        // A folder for each case, so that the listing below holds only what this case's saves left
        // there.
        const QString folder = path(c.name);
        ASSERT_TRUE(QDir().mkpath(folder));
        const QString file = folder + "/doc.tvdc";
        prompts_.saveAnswer = file;
        giveWork(window_, sampleDocument());
        ASSERT_TRUE(window_->saveAs());
        const QByteArray old = bytesOf(file);
        // The old file has to be longer than the 64 bytes allowed above. A shorter one would
        // suggest that the new save might fit under the limit and not fail at all.
        ASSERT_GT(old.size(), 64);

        // The new paragraph makes the bytes of the second save differ from the old file. Without
        // it, a save that had replaced the file could pass for one that left it alone.
        window_->getView()->getDocument()->getFlow()->appendElement(new EParagraph(K::kText));
        static_cast<EParagraph*>(window_->getView()->getDocument()->getFlow()->getBlocks().back())
            ->appendPlainText(QStringLiteral("more work"));
        window_->getView()->getDocument()->markChanged(true);
        prompts_.warnings.clear();
        c.breakWriting(folder);
        // The result is kept and checked only after mending. An assertion that left the test
        // between the two calls would leave the folder locked or the size limit in force for the
        // tests that follow, since the limit holds for the whole process.
        const bool saved = window_->save();
        c.mend(folder);

        EXPECT_FALSE(saved);
        ASSERT_EQ(prompts_.warnings.size(), 1u);
        EXPECT_TRUE(prompts_.warnings[0].startsWith(QString("Cannot write file %1:\n").arg(file)))
            << prompts_.warnings[0].toStdString();
        EXPECT_TRUE(prompts_.warnings[0].endsWith("."));
        // With an empty reason the text would be exactly the path line, a line break and the final
        // full stop. Anything longer has words between them.
        EXPECT_GT(prompts_.warnings[0].size(), QString("Cannot write file %1:\n.").arg(file).size())
            << "the box names the reason";
        EXPECT_EQ(bytesOf(file), old);
        // Compares the complete list, so a leftover beside the document fails the test, and so
        // does a vanished document.
        EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList{"doc.tvdc"})
            << "no temporary file is left";
        EXPECT_TRUE(window_->isWindowModified()) << "the work is still unsaved";
        EXPECT_FALSE(window_->isCloseAllowed());
        EXPECT_TRUE(window_->saveAction()->isEnabled());
    }
}

TEST_F(WindowFiles, AnUnreadableFileShowsTheReadErrorAndLeavesTheDocument)
{
    // A valid file, to cut short below.
    prompts_.saveAnswer = path("valid.tvdc");
    // This save also gives the window its file name, valid.tvdc, which has to survive every failed
    // load below.
    giveWork(window_, sampleDocument());
    ASSERT_TRUE(window_->saveAs());
    const QByteArray valid = bytesOf(path("valid.tvdc"));

    struct Case {
        const char* name;
        QByteArray bytes; // empty name: no file at all
        // Decides whether the file is written at all. The empty and the missing case both have no
        // bytes, so only this flag tells them apart.
        bool exists;
    };
    // The garbage is given with its length, 8 bytes and 21 characters making 29, because it
    // contains zero bytes at which a plain C string would end. Its first four bytes are those a
    // later test expects at the start of a saved file, so a look at the beginning alone would not
    // refuse it. The truncated case keeps the first half of a valid file.
    const Case cases[] = {
        {"garbage.tvdc", QByteArray("\x1c\x0c\x00\x00\xff\xff\xff\x7fnot a document at all", 29), true},
        {"empty.tvdc", QByteArray(), true},
        {"truncated.tvdc", valid.left(valid.size() / 2), true},
        {"missing.tvdc", QByteArray(), false},
    };
    giveWork(window_, new EDocument(QStringLiteral("unsaved work")));
    // The pointer is kept to show that a failed load leaves the very same document in place, not
    // an equal one built anew.
    EDocument* before = window_->getView()->getDocument();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = path(c.name);
        if (c.exists)
            writeBytes(file, c.bytes);
        prompts_.warnings.clear();
        window_->loadFile(file);
        ASSERT_EQ(prompts_.warnings.size(), 1u);
        EXPECT_TRUE(prompts_.warnings[0].startsWith(QString("Cannot read file %1:\n").arg(file)))
            << prompts_.warnings[0].toStdString();
        EXPECT_EQ(window_->getView()->getDocument(), before);
        // The text form ends each paragraph with a line break, hence the one added to the words
        // given above.
        EXPECT_EQ(before->stringForm(), "unsaved work\n");
        EXPECT_TRUE(window_->isWindowModified());
        EXPECT_EQ(window_->getCurrentFile(), path("valid.tvdc"));
    }
}

// A file damaged only inside (an element of an unknown kind, a body that
// cannot be read) still opens, with crossed boxes where the parts were; the
// window says so at once, since a save would drop them for good. Whole
// files open without a word.
TEST_F(WindowFiles, OpeningADamagedFileSaysWhatASaveWouldLose)
{
    const QString whole = path("whole.tvdc");
    // Owned here, since this document is written directly and never handed to a window.
    std::unique_ptr<EDocument> d(sampleDocument());
    ESlideShow slides;
    EWebExportPrefs web;
    QString error;
    ASSERT_TRUE(TDocumentFile::save(whole, d.get(), slides, web, &error));
    const QByteArray bytes = bytesOf(whole);

    struct Case {
        const char* name;
        // Null means that the file is written back unchanged, the case that must open without a
        // warning.
        const char* tag;    // the tag whose last occurrence is damaged
        const char* damage; // what it becomes
        int unread;
    };
    const Case cases[] = {
        {"whole", nullptr, nullptr, 0},
        {"unknown paragraph kind", "Para", "Zzzz", 1},
        {"unknown label", "RSrc", "Qqqq", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = path(QString(c.name).replace(' ', '_') + ".tvdc");
        QByteArray damaged = bytes;
        if (c.tag) {
            const int at = damaged.lastIndexOf(c.tag);
            ASSERT_GE(at, 0);
            // Each tag is replaced by another of four characters, so the file keeps its length and
            // everything after the tag stays in its place. Only the kind becomes unknown, which is
            // what limits the loss to one part.
            damaged.replace(at, 4, c.damage);
        }
        writeBytes(file, damaged);
        // Loaded directly first, because the count of unread parts is in the result, while the
        // window's message only says that there are some.
        TDocumentFile::Loaded loaded = TDocumentFile::load(file, &error);
        ASSERT_TRUE(loaded.document) << error.toStdString();
        EXPECT_EQ(loaded.unreadParts, c.unread);

        prompts_.warnings.clear();
        QTarvolinWindow* w = track(new QTarvolinWindow);
        w->loadFile(file);
        EXPECT_EQ(w->getCurrentFile(), file) << "the file opens";
        if (c.unread == 0) {
            EXPECT_TRUE(prompts_.warnings.empty());
        } else {
            ASSERT_EQ(prompts_.warnings.size(), 1u);
            EXPECT_EQ(prompts_.warnings[0], QString("Parts of %1 could not be read and will be lost if the "
                                                    "document is saved.")
                                                .arg(QFileInfo(file).fileName()));
        }
        // Opening with losses does not count as a change, so Save stays a deliberate step and
        // closing asks nothing.
        EXPECT_FALSE(w->isWindowModified());
    }
}

TEST_F(WindowFiles, TheModifiedMarkFollowsTheDocumentNotTheUndoStack)
{
    // Stays valid through the whole test, since nothing here replaces the window's document.
    EDocument* d = window_->getView()->getDocument();
    QUndoStack* undo = window_->getView()->getUndoStack();
    EXPECT_FALSE(window_->isWindowModified());
    EXPECT_FALSE(window_->saveAction()->isEnabled());
    EXPECT_EQ(window_->windowFilePath(), "untitled.tvdc");

    // A change that only needs layout is not a modification.
    d->markChanged(false);
    EXPECT_FALSE(window_->isWindowModified());

    // A command on the undo stack that changes nothing in the document.
    window_->getView()->postCommand(new FakeCommand(true, 23));
    // The stack has moved from its clean state, yet the window shows no change: the mark is driven
    // by the document alone.
    EXPECT_FALSE(undo->isClean());
    EXPECT_FALSE(window_->isWindowModified());

    d->setMagnification(1.5f);
    EXPECT_TRUE(window_->isWindowModified());
    EXPECT_TRUE(window_->saveAction()->isEnabled());
    EXPECT_FALSE(window_->isCloseAllowed());
    undo->setClean();
    EXPECT_TRUE(window_->isWindowModified()) << "a clean undo stack does not clear the mark";

    prompts_.saveAnswer = path("zoom.tvdc");
    // The document has no name yet, so this goes through Save As. A save clears both states, the
    // document's mark and the undo stack's.
    ASSERT_TRUE(window_->save());
    EXPECT_FALSE(window_->isWindowModified());
    EXPECT_TRUE(undo->isClean());
    // The actions follow the document's magnification: 1.5 checks the third and leaves the other
    // two unchecked.
    const QList<QAction*>& zoom = window_->magnificationActions();
    ASSERT_EQ(zoom.size(), 3);
    EXPECT_FALSE(zoom[0]->isChecked());
    EXPECT_FALSE(zoom[1]->isChecked());
    EXPECT_TRUE(zoom[2]->isChecked());

    // Takes back the command posted before the save, which moves the stack away from the state the
    // save marked as clean. The command never changed the document, so there is still nothing to
    // save.
    undo->undo();
    EXPECT_FALSE(undo->isClean());
    EXPECT_FALSE(window_->isWindowModified()) << "leaving the clean state does not set the mark either";
}

TEST_F(WindowFiles, QuittingWithUnsavedWorkAsksAndCancelKeepsTheWindow)
{
    QAppController controller;
    // This setting belongs to the whole application, so it is noted here and put back at the end
    // for the tests that follow.
    const bool quitOnLast = QApplication::quitOnLastWindowClosed();
    QPointer<QTarvolinWindow> w = window_;
    giveWork(window_, sampleDocument());

    // Returns while the question is still open, so the test can look at the box and press its
    // buttons itself.
    controller.privateQuit();
    ASSERT_FALSE(w.isNull());
    QMessageBox* box = w->saveChangesBox();
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->isVisible());
    EXPECT_EQ(box->text(), "The document has been modified.\nDo you want to save your changes?");
    EXPECT_EQ(box->button(QMessageBox::Yes)->text(), "Save...");
    EXPECT_EQ(box->button(QMessageBox::No)->text(), "Don't Save");
    ASSERT_NE(box->button(QMessageBox::Cancel), nullptr);

    box->button(QMessageBox::Cancel)->click();
    // A deleteLater takes effect only when its event is delivered, and no event loop runs in this
    // test. Delivering those events by hand makes a window that was wrongly set to be deleted
    // vanish now, before the checks.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(controller.isQuitting()) << "Cancel stops the quit";
    ASSERT_FALSE(w.isNull());
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(w->isWindowModified());

    // Asked again, Save writes the document under the chosen name and the
    // quit goes on to close the window.
    prompts_.saveAnswer = path("quit.tvdc");
    controller.privateQuit();
    ASSERT_FALSE(w.isNull());
    // The document has no file yet, so Yes leads through Save As to quit.tvdc. The window then
    // closes and goes with the deferred deletions. From here on window_ dangles, and only the
    // guarded w may be asked.
    w->saveChangesBox()->button(QMessageBox::Yes)->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(w.isNull());
    EXPECT_TRUE(QFile::exists(path("quit.tvdc")));
    controller.haltQuit();
    QApplication::setQuitOnLastWindowClosed(quitOnLast);
}

TEST_F(WindowFiles, OnlyAWhollyEmptyUnchangedFirstWindowTakesAFileFromOutside)
{
    prompts_.saveAnswer = path("outside.tvdc");
    // A window of its own writes the file, so the windows under test have nothing to do with it.
    QTarvolinWindow* writer = track(new QTarvolinWindow);
    giveWork(writer, sampleDocument());
    ASSERT_TRUE(writer->saveAs());

    struct Case {
        const char* name;
        // A function and not a document, because each case hands its document over to a window for
        // good.
        EDocument* (*make)();
        bool reused;
    };
    const Case cases[] = {
        {"fresh document", [] { return new EDocument; }, true},
        // The first paragraph is empty but more follows.
        {"empty first paragraph", [] { return new EDocument(QStringLiteral("\nlater text")); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QAppController controller;
        QTarvolinWindow* first = track(new QTarvolinWindow);
        // No file shown.tvdc is written; the name only tells the two outcomes apart. It also shows
        // that having a file name does not keep a window from being reused.
        first->takeLoadedDocument(path("shown.tvdc"), loadedOf(c.make()));
        // Both cases must start unmodified, so that what is in the document alone decides between
        // them.
        ASSERT_FALSE(first->getView()->getDocument()->isModified());
        controller.setFirstWindow(first);
        QFileOpenEvent event(path("outside.tvdc"));
        // The event goes straight to the controller. For the fresh document no window is made and
        // the first one now shows outside.tvdc; for the other, a new window is made and the first
        // keeps shown.tvdc.
        QTarvolinWindow* made = newWindowFrom([&] { controller.handleApplicationEvent(&event); });
        EXPECT_EQ(made == nullptr, c.reused);
        EXPECT_EQ(first->getCurrentFile(), c.reused ? path("outside.tvdc") : path("shown.tvdc"));
    }
}

// Works on the path text alone, so it needs no fixture, and none of these files has to exist.
TEST(LegacyNames, TheRealSuffixDecidesAndTheConvertedNameKeepsFolderAndBase)
{
    struct Case {
        const char* path;
        bool legacy;
        const char* converted;
    };
    // Only the last suffix counts, in any mix of cases, and only that is replaced:
    // archive.2009.Qnl keeps its ".2009". A folder that ends in ".qnl", a longer suffix and a name
    // without a dot are not legacy.
    const Case cases[] = {
        {"/docs/Old.qnl", true, "/docs/Old.tvdc"},
        {"/docs/OLD.QNL", true, "/docs/OLD.tvdc"},
        {"/docs/archive.2009.Qnl", true, "/docs/archive.2009.tvdc"},
        {"relative/notes.qnl", true, "relative/notes.tvdc"},
        {"/docs/notes.qnl.tvdc", false, nullptr},
        {"/docs/notes.qnlx", false, nullptr},
        {"/old.qnl/notes.tvdc", false, nullptr},
        {"/docs/qnl", false, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(TDocumentFile::isLegacyPath(c.path), c.legacy);
        if (c.converted)
            EXPECT_EQ(TDocumentFile::convertedPath(c.path), QString(c.converted));
    }
}

TEST_F(WindowFiles, LegacyFilesAreRefusedUntilTheirReaderExistsOthersKeepTheirNames)
{
    prompts_.saveAnswer = path("valid.tvdc");
    giveWork(window_, sampleDocument());
    ASSERT_TRUE(window_->saveAs());
    const QByteArray valid = bytesOf(path("valid.tvdc"));

    // Current-format bytes under a legacy name are still refused: the name
    // decides the reader.
    writeBytes(path("old.QNL"), valid);
    prompts_.warnings.clear();
    // A window without a file, so that the empty name below shows that the refused load gave it
    // none. The fixture's window is already named valid.tvdc.
    QTarvolinWindow* fresh = track(new QTarvolinWindow);
    fresh->loadFile(path("old.QNL"));
    ASSERT_EQ(prompts_.warnings.size(), 1u);
    EXPECT_TRUE(prompts_.warnings[0].startsWith(QString("Cannot read file %1:\n").arg(path("old.QNL"))));
    EXPECT_TRUE(fresh->getCurrentFile().isEmpty());

    // ".qnl" elsewhere in the path is no legacy mark: the file opens under
    // its own name.
    ASSERT_TRUE(QDir().mkpath(path("from.qnl")));
    for (const QString& name : {path("kept.qnl.tvdc"), path("from.qnl/kept.tvdc")}) {
        SCOPED_TRACE(name.toStdString());
        writeBytes(name, valid);
        QTarvolinWindow* w = track(new QTarvolinWindow);
        w->loadFile(name);
        EXPECT_EQ(w->getCurrentFile(), name);
        EXPECT_FALSE(w->isConverted());
    }
}

TEST_F(WindowFiles, AnOlderFormatDocumentOpensConvertedAndSavesInTheCurrentFormat)
{
    // The sample is copied into the test's own folder, because saving the converted document
    // writes beside the file that was opened.
    QFile fixture(tarvolinTestDataPath("legacy/sample.qnl"));
    ASSERT_TRUE(fixture.open(QIODevice::ReadOnly));
    writeBytes(path("Notes.qnl"), fixture.readAll());
    prompts_.warnings.clear();
    QTarvolinWindow* w = track(new QTarvolinWindow);
    w->loadFile(path("Notes.qnl"));
    EXPECT_EQ(w->getCurrentFile(), path("Notes.tvdc"));
    EXPECT_TRUE(w->isConverted());
    EXPECT_EQ(w->getView()->getDocument()->getFlow()->getCount(), 3);
    // The drawing in it is not read yet, and the window says so at once,
    // naming the file the user opened: Notes.tvdc is only the name the next
    // save will write.
    ASSERT_EQ(prompts_.warnings.size(), 1u);
    EXPECT_EQ(prompts_.warnings[0],
              "Parts of Notes.qnl could not be read and will be lost if the document is saved.");
    w->getView()->getDocument()->markChanged(true);
    // No Notes.tvdc exists yet, so the save needs no question. Had one been asked, the scripted No
    // and the cancelled Save As would make this fail.
    ASSERT_TRUE(w->save());
    EXPECT_TRUE(bytesOf(path("Notes.tvdc")).startsWith(QByteArray("\x1c\x0c\x00\x00", 4)))
        << "current format";
    EXPECT_FALSE(w->isConverted());
}

TEST_F(WindowFiles, AConvertedDocumentNeverReplacesAFileWithoutAsking)
{
    // Never written: the document is handed to the window as if it had been read from there. The
    // upper-case suffix still gives the target Old.tvdc.
    const QString source = path("Old.QNL");
    const QString target = path("Old.tvdc");
    const QByteArray unrelated("someone else's work");

    struct Case {
        const char* name;
        bool targetExists;
        bool replace;         // the answer to the question
        const char* saveAsTo; // the Save As answer after a No; null cancels
        bool saved;
        bool targetReplaced;
    };
    // The third case traced: Old.tvdc exists, the answer is No, Save As opens and gets
    // Elsewhere.tvdc. The save succeeds there and Old.tvdc keeps its bytes. In the fourth, Save As
    // is cancelled too, so nothing is saved and the document stays converted.
    const Case cases[] = {
        {"no file of that name", false, false, nullptr, true, true},
        {"existing file, replace", true, true, nullptr, true, true},
        {"existing file, keep, save elsewhere", true, false, "Elsewhere.tvdc", true, false},
        {"existing file, keep, cancel", true, false, nullptr, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears away what the previous case left; when there is no such file the call merely
        // answers false.
        QFile::remove(target);
        if (c.targetExists)
            writeBytes(target, unrelated);
        prompts_.replaceQuestions.clear();
        prompts_.saves.clear();
        prompts_.replaceAnswer = c.replace;
        // An empty answer cancels Save As. In the first two cases it should never be used, and the
        // count of saves below confirms that.
        prompts_.saveAnswer = c.saveAsTo ? path(c.saveAsTo) : QString();

        QTarvolinWindow* w = track(new QTarvolinWindow);
        w->takeLoadedDocument(source, loadedOf(sampleDocument()));
        EXPECT_EQ(w->getCurrentFile(), target);
        EXPECT_EQ(w->windowFilePath(), target);
        EXPECT_TRUE(w->isConverted());
        EXPECT_FALSE(w->isWindowModified());
        EXPECT_FALSE(w->saveAction()->isEnabled()) << "unchanged since it was opened";
        w->getView()->getDocument()->markChanged(true);
        EXPECT_TRUE(w->saveAction()->isEnabled()) << "a change enables Save";
        EXPECT_EQ(w->statusBar()->currentMessage(), "File loaded");
        EXPECT_EQ(QSettings().value("path/currentPath").toString(), dir_.path());

        EXPECT_EQ(w->save(), c.saved);
        EXPECT_EQ(prompts_.replaceQuestions.size(), c.targetExists ? 1u : 0u);
        if (c.targetExists)
            EXPECT_EQ(prompts_.replaceQuestions[0], "Old.tvdc already exists.\nDo you want to replace it?");
        // Save As appears only after a No. With no file in the way, or with leave to replace it,
        // the save goes straight to the target.
        EXPECT_EQ(prompts_.saves.size(), c.targetExists && !c.replace ? 1u : 0u);
        if (c.targetReplaced) {
            EXPECT_NE(bytesOf(target), unrelated);
            EXPECT_TRUE(bytesOf(target).startsWith(QByteArray("\x1c\x0c\x00\x00", 4))) << "current format";
        } else {
            EXPECT_EQ(bytesOf(target), unrelated);
        }
        // The converted state ends with the first successful save, under whichever name, and
        // survives a cancelled one, so the next attempt asks again.
        EXPECT_EQ(w->isConverted(), !c.saved);
        if (c.saved) {
            // Once saved it is an ordinary document: later saves just write.
            prompts_.replaceQuestions.clear();
            EXPECT_TRUE(w->save());
            EXPECT_TRUE(prompts_.replaceQuestions.empty());
        }
    }
}

TEST_F(WindowFiles, ClosingAConvertedDocumentAsksBeforeReplacingToo)
{
    writeBytes(path("Old.tvdc"), "keep me");
    window_->takeLoadedDocument(path("Old.qnl"), loadedOf(sampleDocument()));
    window_->getView()->getDocument()->markChanged(true);
    QPointer<QTarvolinWindow> w = window_;
    // Close is refused for now, since the question is still open; the answer given below decides
    // whether the window goes.
    EXPECT_FALSE(window_->close());
    prompts_.replaceAnswer = false;
    // Yes to saving, then No to replacing, then a Save As cancelled by the empty answer: the save
    // fails at its last step, and the close with it.
    window_->saveChangesBox()->button(QMessageBox::Yes)->click();
    ASSERT_EQ(prompts_.replaceQuestions.size(), 1u);
    EXPECT_EQ(bytesOf(path("Old.tvdc")), QByteArray("keep me"));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(w.isNull()) << "nothing was saved, so the window stays";
}

// A window without a file is titled by its document's own title, its opening
// Title paragraph, as the help documents open: not "untitled.tvdc", which
// would tell the Gallery from the Read Me and from new work by nothing. A
// document without a title, and every document with a file, keeps the file
// name; the mark of unsaved changes shows either way.
TEST_F(WindowFiles, AnUntitledWindowIsTitledByItsDocumentsOwnTitle)
{
    // "[*]" is Qt's place for the mark of unsaved changes. The title is returned with it whether
    // or not the document is modified, so it stands in every title compared here.
    EXPECT_EQ(window_->windowTitle(), "untitled.tvdc[*]") << "a new, empty document";

    for (const char* help : {"Read Me First", "Gallery"}) {
        SCOPED_TRACE(help);
        // Tracked before the null check, which works because track accepts null; a window that was
        // made is then deleted even if a later check ends the test.
        QTarvolinWindow* opened = track(window_->openHelpDocument(QString::fromLatin1(help) + ".tvdc"));
        ASSERT_NE(opened, nullptr) << "written by make_help_documents when the editor is built";
        EXPECT_TRUE(opened->getCurrentFile().isEmpty());
        EXPECT_EQ(opened->windowTitle(), QString::fromLatin1(help) + "[*]");
    }

    auto* titled = new EDocument(QStringLiteral("some words"));
    auto* title = new EParagraph(K::kTitle);
    title->appendPlainText(QStringLiteral("  Week 3:\tlimits "));
    // Put before the words the document was made with, since the title has to be the opening
    // paragraph.
    titled->getFlow()->insertElement(0, title);
    QTarvolinWindow* w = track(new QTarvolinWindow);
    w->takeLoadedDocument(path("week3.tvdc"), loadedOf(titled));
    EXPECT_EQ(w->windowTitle(), "week3.tvdc[*]") << "a document with a file shows the file";
    // Takes the file name away while the document stays, which brings out its own title. The
    // spaces at both ends are dropped and the tab becomes a single space, as a window title is one
    // line.
    w->setCurrentFile(QString());
    EXPECT_EQ(w->windowTitle(), "Week 3: limits[*]");
    titled->markChanged(true);
    EXPECT_TRUE(w->isWindowModified());
    prompts_.saveAnswer = path("saved.tvdc");
    // Without a file name this goes through Save As, and the name chosen there takes the place of
    // the document's title.
    ASSERT_TRUE(w->save());
    EXPECT_EQ(w->windowTitle(), "saved.tvdc[*]") << "saved, the window shows its file again";
    EXPECT_EQ(w->windowFilePath(), path("saved.tvdc"));
}
