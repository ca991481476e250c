// A document opened, edited through commands, laid out, exported and saved
// with no widget at all: a view made of plain objects stands where the
// window's view would be, so the model must reach its view only through the
// view interface and report changes only to its listener.
#include "../document/DocModelSupport.h"
#include "../support/TestPaths.h"
#include "app/TDocumentFile.h"
#include "document/EDocumentListener.h"
#include "document/EEditorSelection.h"
#include "document/EParagraph.h"
#include "document/ESelection.h"
#include "document/ETextFlow.h"
#include "document/TextStream.h"
#include "export/EHTMLFileStream.h"
#include "export/ETeXStream.h"
#include "framework/TEventHandlerStack.h"
#include "framework/TTarvolinCommand.h"
#include "framework/TView.h"
#include "math/ECalculationPlaceholder.h"
#include "math/MConstructs.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QUndoStack>
#include <QWidget>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// Counts the changes the document reports.
class CountingListener : public EDocumentListener {
public:
    void documentModified(EDocument* document) override
    {
        ++count;
        last = document;
    }
    int count = 0;
    EDocument* last = nullptr;
};

// The view contract kept in plain members: it owns the document and an undo
// stack, runs commands as the window's view does and records what the model
// asked of it.
class HeadlessView : public TView {
public:
    HeadlessView(std::unique_ptr<EDocument> document, EDocumentListener* listener)
        : document_(std::move(document))
    {
        document_->setView(this);
        document_->setListener(listener);
    }
    ~HeadlessView() override
    {
        setSelection(boost::shared_ptr<ESelection>(), true);
        undo.clear();
        document_.reset();
    }

    EDocument* getDocument() const override { return document_.get(); }
    boost::shared_ptr<ESelection> getSelection() const override { return selection_; }
    void setSelection(const boost::shared_ptr<ESelection>& selection, bool final) override
    {
        if (selection_)
            selection_->remove(this);
        selection_ = selection;
        if (selection_)
            selection_->install(this, final);
    }
    void postCommand(TTarvolinCommand* command) override
    {
        if (!command)
            return;
        if (command->canUndo()) {
            undo.push(command);
            return;
        }
        command->redo();
        delete command;
    }
    void setStatusMessage(const QString& text) override { messages.push_back(text); }
    void setScrollHint(const QPoint&) override {}
    void invalidate(const QRegion&) override { ++repaints; }
    TEventHandlerStack& handlerStack(Stack which) override { return stacks_[int(which)]; }
    void updatePalettes() override {}
    void clearPaletteRequests() override {}
    QWidget* dialogParent() const override { return nullptr; }

    // A key as the window's view hands it on: to the key stack, whose answer
    // is posted.
    void key(int code, const QString& text = QString())
    {
        postCommand(stacks_[int(Stack::Key)].reactToKey(code, text, false, false));
    }
    void type(const QString& text)
    {
        for (QChar c : text)
            key(c.isLetter() ? Qt::Key_A + (c.toUpper().unicode() - 'A') : Qt::Key_Space, QString(c));
    }

    QUndoStack undo;
    std::vector<QString> messages;
    int repaints = 0;

private:
    std::unique_ptr<EDocument> document_;
    boost::shared_ptr<ESelection> selection_;
    TEventHandlerStack stacks_[4];
};

EParagraph* paragraphAt(EDocument* d, int i)
{
    return static_cast<EParagraph*>(d->getFlow()->getElement(i));
}

std::vector<QString> texts(EDocument* d)
{
    std::vector<QString> out;
    for (EParagraph* p : d->getFlow()->getAllParagraphs())
        out.push_back(p->stringForm());
    return out;
}

struct Exports {
    QByteArray tex;
    QByteArray html;
    QString text;
};

Exports exportsOf(EDocument* d)
{
    Exports e;
    ETeXStream tex;
    d->exportToTeX(&tex);
    e.tex = tex.text();
    EHTMLFileStream html(nullptr, QString(), QString(), QString());
    d->writeToHTML(&html);
    e.html = html.text();
    TextStream text;
    d->writeToText(&text);
    e.text = text.getText();
    return e;
}

class HeadlessEdit : public ::testing::Test {
protected:
    void SetUp() override
    {
        docmodel::startModel();
        MConstructs::registerMakers();
    }
};

TEST_F(HeadlessEdit, OpenEditLayOutExportAndSaveWithoutAWidget)
{
    // Widgets that tests before this one in the same process left (or left to
    // a deferred delete) are theirs: only a widget made here counts.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    const QWidgetList earlier = QApplication::allWidgets();
    QString error;
    TDocumentFile::Loaded loaded = TDocumentFile::load(tarvolinTestDataPath("docstruct_labels.tvdc"), &error);
    ASSERT_TRUE(loaded.document) << error.toStdString();
    loaded.document->setModified(false);
    CountingListener listener;
    HeadlessView view(std::move(loaded.document), &listener);
    EDocument* d = view.getDocument();
    const std::vector<QString> before = texts(d);
    ASSERT_GE(before.size(), 4u);

    // Typing at the end of the section heading, a paragraph break, more text.
    EParagraph* heading = paragraphAt(d, 2);
    view.setSelection(heading->positionToInsertion(heading->getCount()), true);
    view.type("ed");
    view.key(Qt::Key_Return);
    view.type("next");
    docmodel::layOut(d);
    std::vector<QString> edited = before;
    edited[2] += "ed";
    edited.insert(edited.begin() + 3, "next");
    EXPECT_EQ(texts(d), edited);
    EXPECT_TRUE(d->isModified());
    EXPECT_GT(listener.count, 0);
    EXPECT_EQ(listener.last, d);
    EXPECT_GT(view.undo.count(), 0);

    // Undo takes every step back; redo brings them all again.
    while (view.undo.canUndo())
        view.undo.undo();
    docmodel::layOut(d);
    EXPECT_EQ(texts(d), before);
    while (view.undo.canRedo())
        view.undo.redo();
    docmodel::layOut(d);
    ASSERT_EQ(texts(d), edited);

    // The layout gives the labels their numbers, which every export carries.
    EXPECT_FALSE(d->needsLayout());
    EXPECT_TRUE(d->layoutSize().isValid());
    const Exports out = exportsOf(d);
    EXPECT_TRUE(out.tex.contains("\\section[]{{\\rm Sed}}\n\\tarvolinlabel{1}{1.1} \\par\\noindent\nnext\n"))
        << out.tex.toStdString();
    EXPECT_TRUE(out.html.contains("<p>see (1)1</p>\n")) << out.html.toStdString();
    EXPECT_TRUE(out.html.contains("<h2>1 Sed</h2>\n<p>next</p>\n")) << out.html.toStdString();
    EXPECT_EQ(out.text, "see (1)1\nE\nSed\nnext\none\nsub\n");

    // Saved and opened again, the edited document reads and exports the same.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("edited.tvdc");
    ASSERT_TRUE(TDocumentFile::save(path, d, *loaded.slides, *loaded.web, &error)) << error.toStdString();
    TDocumentFile::Loaded back = TDocumentFile::load(path, &error);
    ASSERT_TRUE(back.document) << error.toStdString();
    docmodel::layOut(back.document.get());
    EXPECT_EQ(texts(back.document.get()), edited);
    const Exports reread = exportsOf(back.document.get());
    EXPECT_EQ(reread.tex, out.tex);
    EXPECT_EQ(reread.html, out.html);
    EXPECT_EQ(reread.text, out.text);

    for (QWidget* widget : QApplication::allWidgets())
        EXPECT_TRUE(earlier.contains(widget)) << widget->metaObject()->className();
}

// What a selection asks of its view arrives through the interface: joining
// and leaving the handler stacks.
TEST_F(HeadlessEdit, SelectionsJoinAndLeaveTheViewsStacks)
{
    CountingListener listener;
    HeadlessView view(std::make_unique<EDocument>(QStringLiteral("ab")), &listener);
    EParagraph* p = paragraphAt(view.getDocument(), 0);
    view.setSelection(p->positionToInsertion(1), true);
    const boost::shared_ptr<ESelection> firstHeld = view.getSelection();
    ESelection* first = firstHeld.get();
    EXPECT_EQ(first->getView(), &view);
    EXPECT_TRUE(view.handlerStack(TView::Stack::Key).contains(first));
    EXPECT_TRUE(view.handlerStack(TView::Stack::Command).contains(first));
    EXPECT_TRUE(view.handlerStack(TView::Stack::ContextMenu).contains(first));

    view.setSelection(p->rangeToSelection(0, 2), true);
    EXPECT_FALSE(view.handlerStack(TView::Stack::Key).contains(first));
    EXPECT_TRUE(view.handlerStack(TView::Stack::Key).contains(view.getSelection().get()));
}

// A late calculation result is posted to the view that shows the
// placeholder's document; in a document no view shows, it waits.
TEST_F(HeadlessEdit, ACalculationResultGoesToTheViewOfItsDocument)
{
    struct Result : TTarvolinCommand {
        explicit Result(int* runs) : TTarvolinCommand("result"), runs(runs) {}
        void redo() override { ++*runs; }
        int id() const override { return 0; }
        bool canUndo() const override { return false; }
        int* runs;
    };
    int made = 0;
    int runs = 0;
    ECalculationPlaceholder::setResultCommandMaker(
        [&](boost::shared_ptr<EEditorSelection> range, ScriptNode*) -> TTarvolinCommand* {
            ++made;
            EXPECT_TRUE(range);
            return new Result(&runs);
        });
    CountingListener listener;
    HeadlessView view(std::make_unique<EDocument>(QStringLiteral("ab")), &listener);
    auto* shown = new ECalculationPlaceholder(&view);
    paragraphAt(view.getDocument(), 0)->appendComponent(shown);
    shown->handle().calculationDone(nullptr);
    EXPECT_EQ(runs, 1);
    EXPECT_FALSE(shown->isWorking());

    EDocument unshown(QStringLiteral("c"));
    auto* waiting = new ECalculationPlaceholder(&view);
    paragraphAt(&unshown, 0)->appendComponent(waiting);
    waiting->handle().calculationDone(nullptr);
    EXPECT_EQ(made, 1);
    EXPECT_TRUE(waiting->isWorking());
    ECalculationPlaceholder::setResultCommandMaker(nullptr);
}

} // namespace
