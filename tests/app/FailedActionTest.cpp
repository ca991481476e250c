// What a user meets when an action fails inside the program: one message in
// plain words for the action, the document as it was before it, and a window
// that goes on (the cursor given back, a part that cannot be drawn shown as a
// marker instead of failing at every repaint).
#include "../document/DocModelSupport.h"

#include "app/QFailureReport.h"
#include "app/QTarvolinWidget.h"
#include "app/QTarvolinWindow.h"
#include "app/QTarvolinWindowPrompts.h"
#include "app/TDocumentFile.h"
#include "app/TStartup.h"
#include "document/AETyping.h"
#include "document/EDocument.h"
#include "document/EEditorSelection.h"
#include "document/EParagraph.h"
#include "document/ETextFlow.h"
#include "export/EWebExportPrefs.h"
#include "features/ESlideShow.h"
#include "framework/TEditorFactory.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QPaintEvent>
#include <QTemporaryDir>
#include <QUndoStack>
#include <functional>
#include <gtest/gtest.h>
#include <new>
#include <stdexcept>

namespace {

const char* const kRangeCheck = "vector::_M_range_check: __n (which is 7) >= this->size() (which is 3)";

void settleFailures()
{
    for (int i = 0; i < 6; ++i)
        QApplication::processEvents();
}

// Collects the messages the report would show, instead of boxes.
class FailureMessages : public ::testing::Test {
protected:
    void SetUp() override
    {
        settleFailures();
        QFailureReport::instance().setShow([this](const QFailureReport::Failure& f) { shown.push_back(f); });
    }
    void TearDown() override
    {
        settleFailures();
        QFailureReport::instance().setShow({});
    }

    std::vector<QFailureReport::Failure> shown;
};

// An edit that types and then fails before its second step. Like every
// command it records a step only once the step is complete, so its undo
// takes back what it got done.
class TypesThenFails : public TTarvolinCommand {
public:
    TypesThenFails(EEditorSelectionPtr selection, bool undoFails)
        : TTarvolinCommand(QStringLiteral("Typing twice"), selection),
          typing_(new AETyping(QStringLiteral("XY"), selection)), undoFails_(undoFails)
    {}
    void redo() override
    {
        typing_->redo();
        typed_ = true;
        throw std::out_of_range(kRangeCheck);
    }
    void undo() override
    {
        if (undoFails_)
            throw std::runtime_error("undo failed too");
        if (typed_)
            typing_->undo();
        typed_ = false;
    }
    int id() const override { return 1000; }

private:
    std::unique_ptr<AETyping> typing_;
    bool undoFails_;
    bool typed_ = false;
};

// A paragraph whose paint always fails, counting how often it was asked.
class UnpaintableParagraph : public EParagraph {
public:
    UnpaintableParagraph() : EParagraph(EParFormat::kText) {}
    void draw(EGraphics*) override
    {
        ++paints;
        throw std::out_of_range(kRangeCheck);
    }
    int paints = 0;
};

// A paragraph that cannot be written.
class UnwritableParagraph : public EParagraph {
public:
    UnwritableParagraph() : EParagraph(EParFormat::kText) {}
    void writeTo(TOutStream*) override { throw std::logic_error("cannot write this paragraph"); }
};

// A paragraph that cannot be exported.
class UnexportableParagraph : public EParagraph {
public:
    UnexportableParagraph() : EParagraph(EParFormat::kText) {}
    void exportToTeX(ETeXWriter*) const override { throw std::out_of_range(kRangeCheck); }
    void writeToHTML(EHTMLBlockWriter*) const override { throw std::out_of_range(kRangeCheck); }
};

// A paragraph whose reader fails with something other than damage.
class UnreadableParagraph : public EParagraph {
public:
    UnreadableParagraph() : EParagraph(EParFormat::kText) {}
    void readFrom(TInStream*) override { throw std::out_of_range(kRangeCheck); }
};

// Answers every file dialog with one name and keeps the window's own warnings.
class AnsweringPrompts : public QTarvolinWindowPrompts {
public:
    QString saveFileName(QWidget*, const QString&, const QString&, const QString&) override { return answer; }
    void warning(QWidget*, const QString&, const QString& text) override { warnings.push_back(text); }

    QString answer;
    std::vector<QString> warnings;
};

// A main window over a document of the given paragraphs.
class FailingWindow : public FailureMessages {
protected:
    void SetUp() override
    {
        FailureMessages::SetUp();
        docmodel::startModel();
        TStartup::registerElementClasses();
        window_.reset(new QTarvolinWindow);
        window_->setAttribute(Qt::WA_DeleteOnClose, false);
        window_->resize(600, 480);
        view_ = window_->getView();
        view_->stopBlinking();
    }
    void TearDown() override
    {
        window_.reset();
        FailureMessages::TearDown();
    }

    void open(std::unique_ptr<EDocument> document)
    {
        view_->replaceDocument(std::move(document), std::make_unique<ESlideShow>(),
                               std::make_unique<EWebExportPrefs>());
        window_->setCurrentFile(QString());
    }
    EDocument* document() const { return view_->getDocument(); }
    EEditorSelectionPtr selection() const
    {
        return boost::dynamic_pointer_cast<EEditorSelection>(view_->getSelection());
    }

    std::unique_ptr<QTarvolinWindow> window_;
    QTarvolinWidget* view_ = nullptr;
};

} // namespace

// The command stops after its first step: the document is what it was byte
// for byte, the undo stack holds what it held, nothing is marked modified,
// and the user reads one message naming the edit, without the program's
// own words in it. When even the undo fails, the message says so.
TEST_F(FailingWindow, AnEditThatFailsPartWayLeavesTheDocumentAsItWas)
{
    for (const bool undoFails : {false, true}) {
        SCOPED_TRACE(undoFails ? "the undo fails too" : "the undo takes the step back");
        open(docmodel::documentOf({{EParFormat::kText, "abc"}}));
        EParagraph* p = docmodel::paragraphAt(document(), 0);
        view_->setSelection(p->positionToInsertion(3), true);
        QKeyEvent key(QEvent::KeyPress, Qt::Key_D, Qt::NoModifier, QStringLiteral("d"));
        QApplication::sendEvent(view_, &key);
        ASSERT_EQ(view_->getUndoStack()->count(), 1);
        window_->setCurrentFile(QString());
        const QByteArray before = docmodel::bodyBytes(document());
        shown.clear();

        EXPECT_ANY_THROW(view_->postCommand(new TypesThenFails(selection(), undoFails)));
        settleFailures();

        EXPECT_EQ(view_->getUndoStack()->count(), 1);
        EXPECT_EQ(view_->getUndoStack()->index(), 1);
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_TRUE(shown[0].what.contains("\"Typing twice\" could not be carried out."))
            << shown[0].what.toStdString();
        EXPECT_FALSE(shown[0].text().contains("_M_range_check")) << shown[0].text().toStdString();
        EXPECT_TRUE(shown[0].detail.contains("_M_range_check"));
        if (undoFails) {
            EXPECT_FALSE(shown[0].unchanged);
            EXPECT_FALSE(shown[0].text().contains("Nothing was changed"));
            continue;
        }
        EXPECT_EQ(docmodel::bodyBytes(document()).toHex().toStdString(), before.toHex().toStdString());
        EXPECT_FALSE(document()->isModified());
        EXPECT_FALSE(window_->isWindowModified());
        EXPECT_TRUE(shown[0].unchanged);
        EXPECT_TRUE(shown[0].text().contains("Nothing was changed."));
        // The edit before it is undone as usual.
        view_->getUndoStack()->undo();
        EXPECT_EQ(view_->getUndoStack()->index(), 0);
        EXPECT_NE(docmodel::bodyBytes(document()), before);
    }
}

// A paint that always fails costs one message, not one per paint: its block
// shows a marker from then on and is not asked again, and the blocks around
// it are drawn.
TEST_F(FailingWindow, APartWhosePaintFailsIsShownAsAMarkerWithOneMessage)
{
    std::unique_ptr<EDocument> d = docmodel::documentOf({{EParFormat::kText, "Before the fault"}});
    auto* broken = new UnpaintableParagraph;
    d->getFlow()->appendElement(broken);
    auto* after = new EParagraph(EParFormat::kText);
    d->getFlow()->appendElement(after);
    after->appendPlainText(QStringLiteral("After the fault"));
    open(std::move(d));
    window_->show();
    view_->repaint();
    settleFailures();
    // The paint that failed found the block that fails; it is not asked again.
    const int asked = broken->paints;
    EXPECT_GE(asked, 1);
    for (int i = 0; i < 27; ++i) {
        view_->repaint();
        settleFailures();
    }
    EXPECT_EQ(broken->paints, asked);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].what.toStdString(), "Part of the document could not be drawn.");
    EXPECT_FALSE(shown[0].text().contains("_M_range_check"));

    const QImage image = view_->grab().toImage();
    const QRect marker = broken->getCoreLocation();
    ASSERT_TRUE(marker.isValid());
    EXPECT_EQ(QColor(image.pixel(marker.center())), QColor(0xE4, 0xE4, 0xE4));
    auto inkIn = [&](const QRect& r) {
        int ink = 0;
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                ink += qGray(image.pixel(x, y)) < 80 ? 1 : 0;
        return ink;
    };
    EXPECT_GT(inkIn(docmodel::paragraphAt(view_->getDocument(), 0)->getCoreLocation() & image.rect()), 20);
    EXPECT_GT(inkIn(after->getCoreLocation() & image.rect()), 20);
}

// Any widget's paint, through the delivery every event takes: the first
// failure is reported, the widget is painted as a marker from then on, and
// a failure of a later action is reported again.
TEST_F(FailureMessages, AWidgetWhosePaintFailsIsAskedOnceAndReportedOnce)
{
    struct Unpaintable : QWidget {
        int paints = 0;
        void paintEvent(QPaintEvent*) override
        {
            ++paints;
            throw std::out_of_range(kRangeCheck);
        }
    } widget;
    widget.resize(50, 50);
    for (int i = 0; i < 28; ++i) {
        QPaintEvent paint(widget.rect());
        QFailureReport::instance().deliver(&widget, &paint,
                                           [&] { return QApplication::sendEvent(&widget, &paint); });
    }
    settleFailures();
    EXPECT_EQ(widget.paints, 1);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].what.toStdString(), "Part of the window could not be drawn.");

    QKeyEvent key(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    QFailureReport::instance().deliver(&widget, &key, []() -> bool { throw std::bad_alloc(); });
    settleFailures();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[1].what.toStdString(), "The key you pressed could not be carried out.");
    EXPECT_EQ(shown[1].detail.toStdString(), "There was not enough memory.");
}

// Whatever a handler throws ends at the delivery: the event counts as not
// handled, and the message's detail line tells the cause in the program's
// words where it has any.
TEST_F(FailureMessages, WhatAHandlerThrowsBecomesOneMessageWithADetailLine)
{
    struct Case {
        std::function<bool()> deliver;
        bool handled;
        int messages;
        const char* detail;
    };
    const Case cases[] = {
        {[] { return true; }, true, 0, ""},
        {[]() -> bool { throw std::runtime_error("reply too large"); }, false, 1, "reply too large"},
        {[]() -> bool { throw std::bad_alloc(); }, false, 1, "There was not enough memory."},
        {[]() -> bool { throw 42; }, false, 1, ""},
    };
    QObject receiver;
    QEvent timer(QEvent::Timer);
    for (const Case& c : cases) {
        shown.clear();
        EXPECT_EQ(QFailureReport::instance().deliver(&receiver, &timer, c.deliver), c.handled);
        settleFailures();
        ASSERT_EQ(int(shown.size()), c.messages);
        if (c.messages)
            EXPECT_EQ(shown[0].detail.toStdString(), c.detail);
    }
}

// One failure that several deliveries see (a handler inside a handler)
// makes one message, in the words of the first.
TEST_F(FailureMessages, OneActionFailingAtSeveralDepthsMakesOneMessage)
{
    QObject receiver;
    QEvent timer(QEvent::Timer);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(1, 1), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    EXPECT_FALSE(QFailureReport::instance().deliver(&receiver, &release, [&]() -> bool {
        QFailureReport::instance().deliver(&receiver, &timer, []() -> bool { throw 42; });
        throw std::runtime_error("reply too large");
    }));
    settleFailures();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].what.toStdString(), "A task the program was carrying out could not be finished.");
    EXPECT_TRUE(shown[0].detail.isEmpty());
    EXPECT_TRUE(QFailureReport::instance().deliver(&receiver, &timer, [] { return true; }));
    settleFailures();
    EXPECT_EQ(shown.size(), 1u);
}

// A save that fails with something other than a write error leaves the file
// as it was and gives the cursor back.
TEST_F(FailingWindow, ASaveThatFailsGivesTheCursorBack)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("kept.tvdc");
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("the earlier save");
    }
    std::unique_ptr<EDocument> d = docmodel::documentOf({{EParFormat::kText, "Text"}});
    d->getFlow()->appendElement(new UnwritableParagraph);
    open(std::move(d));
    ASSERT_EQ(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_ANY_THROW(window_->saveFile(path));
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("the earlier save"));
}

// A file flow that fails with something the window does not expect (a
// reader or writer stopped by a fault of the program) gives the wait cursor
// back, and the user reads one message for it: the report's, naming the
// command, and no second one from the window. An open that fails keeps the
// document shown before it.
TEST_F(FailingWindow, AFailedOpenOrExportGivesTheCursorBackWithOneMessage)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString stored = dir.filePath("stored.tvdc");
    {
        std::unique_ptr<EDocument> d = docmodel::documentOf({{EParFormat::kText, "Stored text"}});
        QString reason;
        ASSERT_TRUE(TDocumentFile::save(stored, d.get(), ESlideShow(), EWebExportPrefs(), &reason))
            << reason.toStdString();
    }
    AnsweringPrompts prompts;
    QTarvolinWindowPrompts::install(&prompts);
    struct Flow {
        const char* name;
        const char* command;
        std::function<void(QTarvolinWindow*)> run;
    } const flows[] = {
        {"open", "Open...", [&](QTarvolinWindow* w) { w->loadFile(stored); }},
        {"LaTeX", "LaTeX...", [](QTarvolinWindow* w) { w->exportTeX(); }},
        {"HTML", "HTML...", [](QTarvolinWindow* w) { w->exportHTML(); }},
    };
    for (const Flow& flow : flows) {
        SCOPED_TRACE(flow.name);
        std::unique_ptr<EDocument> d = docmodel::documentOf({{EParFormat::kText, "Shown text"}});
        d->getFlow()->appendElement(new UnexportableParagraph);
        open(std::move(d));
        const QByteArray shownBefore = docmodel::bodyBytes(document());
        prompts.answer = dir.filePath(QStringLiteral("out-%1").arg(flow.name));
        prompts.warnings.clear();
        shown.clear();
        TEditorFactory::registerMaker(gTagPara, []() -> EElement* { return new UnreadableParagraph; });
        ASSERT_EQ(QGuiApplication::overrideCursor(), nullptr);

        QAction command(QString::fromLatin1(flow.command));
        QEvent chosen(QEvent::Shortcut);
        EXPECT_FALSE(QFailureReport::instance().deliver(&command, &chosen, [&] {
            flow.run(window_.get());
            return true;
        }));
        TStartup::registerElementClasses();
        settleFailures();

        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
        while (QGuiApplication::overrideCursor())
            QGuiApplication::restoreOverrideCursor();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].what.toStdString(),
                  "\"" + std::string(flow.command) + "\" could not be carried out.");
        EXPECT_TRUE(shown[0].detail.contains("_M_range_check"));
        EXPECT_TRUE(prompts.warnings.empty());
        EXPECT_EQ(docmodel::bodyBytes(document()), shownBefore);
    }
    QTarvolinWindowPrompts::install(nullptr);
}
