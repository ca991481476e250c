// What the screen shows while the user types faster than the view paints:
// after the events settle, the window's pixels on screen must be what a fresh
// rendering of the view draws, including lines that made the view grow and
// scroll, and the layout drawn must be the one the document read anew gets.
#include "../document/DocModelSupport.h"
#include "ScreenPixels.h"
#include "app/QTarvolinWidget.h"
#include "app/QTarvolinWindow.h"
#include "app/TStartup.h"
#include "calculation/CalculationSetup.h"
#include "document/EActionRegistry.h"
#include "document/EDocument.h"
#include "document/EEditorSelection.h"
#include "document/EInlineModel.h"
#include "document/EParParRange.h"
#include "document/EParagraph.h"
#include "document/ESelection.h"
#include "document/EStructComp.h"
#include "document/ETextFlow.h"
#include "document/ETextLayout.h"
#include "export/EWebExportPrefs.h"
#include "features/ESlideShow.h"
#include "framework/TCommandIds.h"
#include "math/ECalculationPlaceholder.h"
#include "mathmodel/ScriptNode.h"
#include "parsers/PLineParser.h"
#include "tests/support/TestPaths.h"

#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QPaintEvent>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QUndoStack>
#include <functional>
#include <gtest/gtest.h>

using namespace screenpixels;

namespace {

// A paint can only be as right as the layout it draws, and a fresh rendering
// of the view draws the same layout: the view's layout is also compared with
// that of its document saved, read anew and laid out whole on the same screen.
// Answers the first block that stands or draws otherwise, or an empty string.
std::string layoutUnlikeReadAnew(QTarvolinWidget* view)
{
    EDocument* kept = view->getDocument();
    std::unique_ptr<EDocument> fresh = docmodel::readBody(docmodel::bodyBytes(kept));
    fresh->computeLayout(static_cast<const QPaintDevice*>(view));
    const std::vector<EDocBlock*>& was = kept->getFlow()->getBlocks();
    const std::vector<EDocBlock*>& now = fresh->getFlow()->getBlocks();
    if (was.size() != now.size())
        return std::to_string(was.size()) + " blocks, read anew " + std::to_string(now.size());
    for (size_t i = 0; i < was.size(); ++i) {
        const std::string which = "block " + std::to_string(i);
        if (was[i]->getOrigin() != now[i]->getOrigin() || was[i]->getHeight() != now[i]->getHeight())
            return which + " stands at " + std::to_string(was[i]->getOrigin().y()) + ", "
                   + std::to_string(was[i]->getHeight()) + " high; read anew at "
                   + std::to_string(now[i]->getOrigin().y()) + ", " + std::to_string(now[i]->getHeight());
        // Units let go far from the view are left so.
        if (!was[i]->isParagraph() || static_cast<EParagraph*>(was[i])->unitsDropped())
            continue;
        std::vector<QRect> wasUnits;
        std::vector<QRect> nowUnits;
        for (const ETextLayout* unit : static_cast<EParagraph*>(was[i])->getLayouts())
            wasUnits.push_back(unit->getExtendedLocation());
        for (const ETextLayout* unit : static_cast<EParagraph*>(now[i])->getLayouts())
            nowUnits.push_back(unit->getExtendedLocation());
        if (wasUnits != nowUnits)
            return which + " draws " + std::to_string(wasUnits.size()) + " units, read anew "
                   + std::to_string(nowUnits.size()) + " (or the same elsewhere)";
    }
    return std::string();
}

// Everything the view painted while it was installed.
class PaintRecorder : public QObject {
public:
    explicit PaintRecorder(QWidget* view) : view_(view) { view_->installEventFilter(this); }
    ~PaintRecorder() override { view_->removeEventFilter(this); }
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            painted += static_cast<QPaintEvent*>(event)->region();
        return false;
    }
    QRegion painted;

private:
    QWidget* view_;
};

long long area(const QRegion& region)
{
    long long sum = 0;
    for (const QRect& r : region)
        sum += static_cast<long long>(r.width()) * r.height();
    return sum;
}

// Paragraphs of text, every fifth a displayed equation (when asked for);
// with long blocks, paragraph 2 and the equation 4 wrap over several rows.
std::unique_ptr<EDocument> makeDocument(int paragraphs, bool withEquations, bool longBlocks = false)
{
    std::unique_ptr<EDocument> document(new EDocument(EDocumentPrefs(), new ETextFlow(nullptr, 100.0f)));
    ETextFlow* flow = document->getFlow();
    flow->setParent(document.get());
    for (int i = 0; i < paragraphs; ++i) {
        const bool equation = withEquations && i % 5 == 4;
        auto* p = new EParagraph(equation ? EParFormat::kEquation : EParFormat::kText);
        flow->appendElement(p);
        const bool wrapped = longBlocks && (i == 2 || i == 4);
        if (equation)
            p->appendMathText(QStringLiteral("x^2+%1y-z").arg(i)
                              + (wrapped ? QStringLiteral("+a b+c d+e f+g h").repeated(12) : QString())
                              + QStringLiteral("=0"));
        else
            p->appendPlainText(QStringLiteral("Paragraph %1 holds a short line of text.").arg(i)
                               + (wrapped
                                      ? QStringLiteral(" It goes on over more rows of the page.").repeated(12)
                                      : QString()));
    }
    return document;
}

void press(QWidget* view, int key, const QString& text, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QKeyEvent event(QEvent::KeyPress, key, modifiers, text);
    QApplication::sendEvent(view, &event);
}

// A main window holding a document with equations on screen, the caret
// stopped in its drawn phase so that a fresh rendering draws it alike.
class EquationsOnScreen : public ::testing::Test {
protected:
    void SetUp() override { view_ = showWindow(window_, QSize(600, 480)); }

    // Long blocks wrap within the page's width, narrower than a wide window.
    void open(bool withEquations, bool longBlocks = false, bool wide = false)
    {
        window_->resize(longBlocks || wide ? QSize(960, 640) : QSize(600, 480));
        view_->replaceDocument(makeDocument(40, withEquations, longBlocks), std::make_unique<ESlideShow>(),
                               std::make_unique<EWebExportPrefs>());
        settle();
    }

    EParagraph* paragraph(int index) const
    {
        return view_->getDocument()->getFlow()->getSerialParagraph(unsigned(index));
    }

    void putCaret(int index, bool atEnd, int position = -1)
    {
        EParagraph* p = paragraph(index);
        ASSERT_NE(p, nullptr);
        view_->setSelection(p->positionToInsertion(position >= 0 ? position
                                                   : atEnd       ? p->getCount()
                                                                 : 0),
                            true);
        settle();
    }

    // An exponent typed after the paragraph's first character, the caret
    // left in it.
    void putCaretInNewExponent(int index)
    {
        putCaret(index, false, 1);
        view_->getActionRegistry()->actionTriggered(int(CommandId::Exponent));
        settle();
        press(view_, Qt::Key_2, QStringLiteral("2"));
        settle();
        EParagraph* p = paragraph(index);
        ASSERT_NE(dynamic_cast<EStructComp*>(p->getComponent(1)), nullptr) << "no exponent was made";
    }

    std::unique_ptr<QTarvolinWindow> window_;
    QTarvolinWidget* view_ = nullptr;
};

} // namespace

// Every kind of edit, in text and in an equation, with equations on screen:
// after the edit's paints the screen must be what a fresh rendering of the
// whole view draws, so the paints covered every pixel that changed.
TEST_F(EquationsOnScreen, EveryEditRepaintsEveryPixelItChanged)
{
    struct Edit {
        const char* name;
        int paragraph; // 4, 9, ... are equations
        bool atEnd;
        std::function<void(QTarvolinWidget*)> run;
        // The view is scrolled a little (the caret stays on screen) between
        // the whole paint and the edit: the edit's paints must still cover
        // what it changed, and be no whole-view paint.
        bool scrolledFirst = false;
        // Paragraphs 2 and 4 wrap over several rows, whose unchanged ones
        // need no paint.
        bool longBlocks = false;
        // The caret at this position instead of an end; -2: in an exponent
        // made on the first row.
        int position = -1;
    };
    const auto key = [](int code, const char* text) {
        return [code, text](QTarvolinWidget* view) { press(view, code, QString::fromLatin1(text)); };
    };
    const std::vector<Edit> edits = {
        {"letter in text", 7, true, key(Qt::Key_K, "k")},
        {"letter in an equation", 9, true, key(Qt::Key_K, "k")},
        {"letter at the start of text", 7, false, key(Qt::Key_K, "k")},
        {"letter at the start of an equation", 4, false, key(Qt::Key_K, "k")},
        {"space in text", 3, true, key(Qt::Key_Space, " ")},
        {"backspace in text", 7, true, key(Qt::Key_Backspace, "\b")},
        {"backspace in an equation", 9, true, key(Qt::Key_Backspace, "\b")},
        {"delete in text", 7, false, key(Qt::Key_Delete, "\x7f")},
        {"delete in an equation", 9, false, key(Qt::Key_Delete, "\x7f")},
        {"return in text", 6, true, key(Qt::Key_Return, "\r")},
        {"return in an equation", 9, true, key(Qt::Key_Return, "\r")},
        {"backspace joining text", 7, false, key(Qt::Key_Backspace, "\b")},
        {"backspace joining an equation", 10, false, key(Qt::Key_Backspace, "\b")},
        {"a word typed into text", 2, true,
         [](QTarvolinWidget* view) {
             for (const char c : std::string("wrapping words"))
                 press(view, c == ' ' ? Qt::Key_Space : Qt::Key_A + (c - 'a'), QString(QChar(c)));
         }},
        {"undo of a letter in an equation", 9, true,
         [](QTarvolinWidget* view) {
             press(view, Qt::Key_Q, QStringLiteral("q"));
             settle();
             view->getUndoStack()->undo();
         }},
        {"letter in text after a scroll", 7, true, key(Qt::Key_K, "k"), true},
        {"letter in an equation after a scroll", 9, true, key(Qt::Key_K, "k"), true},
        {"backspace in text after a scroll", 7, true, key(Qt::Key_Backspace, "\b"), true},
        {"letter at the end of long text", 2, true, key(Qt::Key_K, "k"), false, true},
        {"letter at the end of a long equation", 4, true, key(Qt::Key_K, "k"), false, true},
        {"letter at the start of a long equation", 4, false, key(Qt::Key_K, "k"), false, true},
        {"letter in the middle of long text", 2, false, key(Qt::Key_K, "k"), false, true, 120},
        {"letter in the middle of a long equation", 4, false, key(Qt::Key_K, "k"), false, true, 40},
        {"backspace in the middle of a long equation", 4, false, key(Qt::Key_Backspace, "\b"), false, true,
         40},
        {"delete at the start of long text", 2, false, key(Qt::Key_Delete, "\x7f"), false, true},
        {"return in the middle of a long equation", 4, false, key(Qt::Key_Return, "\r"), false, true, 40},
        {"return in the middle of long text", 2, false, key(Qt::Key_Return, "\r"), false, true, 120},
        {"letter in the exponent on a long equation's first row", 4, false, key(Qt::Key_3, "3"), false, true,
         -2},
        {"backspace at the end of a long equation", 4, true, key(Qt::Key_Backspace, "\b"), false, true},
        {"undo of a letter at the start of a long equation", 4, false,
         [](QTarvolinWidget* view) {
             press(view, Qt::Key_Q, QStringLiteral("q"));
             settle();
             view->getUndoStack()->undo();
         },
         false, true},
        // Every later equation's number changes where it stands.
        {"text made a numbered equation above others", 7, true,
         [](QTarvolinWidget* view) {
             view->getActionRegistry()->actionTriggered(int(CommandId::FormatNumberedEquation));
         },
         false, true},
        {"a word typed at the end of long text", 2, true,
         [](QTarvolinWidget* view) {
             for (const char c : std::string(" wrapping onto a row of its own"))
                 press(view, c == ' ' ? Qt::Key_Space : Qt::Key_A + (c - 'a'), QString(QChar(c)));
         },
         false, true},
    };
    for (const Edit& edit : edits) {
        SCOPED_TRACE(edit.name);
        open(true, edit.longBlocks);
        if (edit.position == -2)
            putCaretInNewExponent(edit.paragraph);
        else
            putCaret(edit.paragraph, edit.atEnd, edit.position);
        // The caret is no part of the comparison, where it was nor where it
        // went.
        const QRegion caretBefore = view_->getSelection()->regionForm().boundingRect().adjusted(-3, -3, 3, 3);
        // The screen starts from a whole paint: what follows is the edit's.
        view_->repaint();
        settle();
        ASSERT_EQ(stalePixels(*window_, view_, caretBefore), 0)
            << "stale within " << lastStale.left() << "," << lastStale.top() << " .. " << lastStale.right()
            << "," << lastStale.bottom() << "; caret " << caretBefore.boundingRect().left() << ","
            << caretBefore.boundingRect().top() << " .. " << caretBefore.boundingRect().right() << ","
            << caretBefore.boundingRect().bottom();
        QRegion caretShown = caretBefore;
        if (edit.scrolledFirst) {
            QScrollBar* bar = window_->findChild<QScrollArea*>()->verticalScrollBar();
            bar->setValue(bar->value() + 24);
            settle();
            caretShown = view_->getSelection()->regionForm().boundingRect().adjusted(-3, -3, 3, 3);
            ASSERT_TRUE(view_->visibleRegion().boundingRect().contains(caretShown.boundingRect()));
            ASSERT_EQ(stalePixels(*window_, view_, caretShown), 0);
        }
        PaintRecorder recorder(view_);
        edit.run(view_);
        settle();
        if (edit.scrolledFirst) {
            const QRegion visible = view_->visibleRegion().boundingRect();
            EXPECT_FALSE(recorder.painted.isEmpty());
            EXPECT_LT(area(recorder.painted & visible), area(visible) / 2)
                << "painted " << recorder.painted.boundingRect().top() << ".."
                << recorder.painted.boundingRect().bottom() << " of " << visible.boundingRect().top() << ".."
                << visible.boundingRect().bottom();
        }
        const QRegion caretAfter = view_->getSelection()->regionForm().boundingRect().adjusted(-3, -3, 3, 3);
        ASSERT_EQ(stalePixels(*window_, view_, caretShown + caretAfter), 0)
            << "stale within " << lastStale.left() << "," << lastStale.top() << " .. " << lastStale.right()
            << "," << lastStale.bottom() << "; caret " << caretAfter.boundingRect().top() << ".."
            << caretAfter.boundingRect().bottom();
        EXPECT_EQ(layoutUnlikeReadAnew(view_), "");
    }
}

// Right after a document opens, with the events settled, the screen is what
// a fresh rendering draws: the paints that laid the new document out left no
// pixel of the old one or of a half-done layout behind.
TEST_F(EquationsOnScreen, AnOpenedDocumentIsPaintedWhole)
{
    struct Case {
        const char* name;
        int paragraphs;
        bool withEquations;
        int scrollBefore; // the old document scrolled this far down first
        int caretBefore;  // the old document's caret at the end of this paragraph
    };
    const Case cases[] = {
        {"text only", 40, false, 0, -1},
        {"with equations", 40, true, 0, -1},
        {"short, over a long one scrolled down", 3, true, 200, -1},
        {"long, over a long one scrolled down", 40, true, 300, -1},
        {"short text", 2, false, 0, -1},
        {"over a caret in text", 40, true, 0, 7},
        {"over a caret in an equation", 40, true, 0, 9},
        {"short, over a caret further down", 3, false, 0, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.caretBefore >= 0) {
            open(true);
            putCaret(c.caretBefore, true);
        }
        if (c.scrollBefore) {
            QScrollBar* bar = window_->findChild<QScrollArea*>()->verticalScrollBar();
            bar->setValue(bar->value() + c.scrollBefore);
            settle();
        }
        view_->replaceDocument(makeDocument(c.paragraphs, c.withEquations), std::make_unique<ESlideShow>(),
                               std::make_unique<EWebExportPrefs>());
        settle();
        const QRegion caret = view_->getSelection()
                                  ? view_->getSelection()->regionForm().boundingRect().adjusted(-3, -3, 3, 3)
                                  : QRegion();
        EXPECT_EQ(stalePixels(*window_, view_, caret), 0)
            << "stale within " << lastStale.left() << "," << lastStale.top() << " .. " << lastStale.right()
            << "," << lastStale.bottom();
    }
}

// The same for documents read from files, each in a window of its own.
TEST(ViewRepaint, AFileOpenedIntoANewWindowIsPaintedWhole)
{
    EInlineModel::startUp();
    TStartup::registerElementClasses();
    const QDir data(tarvolinTestDataPath(QString()));
    for (const QString& name :
         {QStringLiteral("docstruct_paragraphs.tvdc"), QStringLiteral("docstruct_section.tvdc"),
          QStringLiteral("docstruct_labels.tvdc"), QStringLiteral("features_link.tvdc"),
          QStringLiteral("features_html.tvdc")})
        for (const bool emptyPaintedFirst : {false, true}) {
            SCOPED_TRACE(name.toStdString() + (emptyPaintedFirst ? ", into a window that painted" : ""));
            QTarvolinWindow window;
            window.setAttribute(Qt::WA_DeleteOnClose, false);
            window.resize(600, 480);
            window.show();
            QTarvolinWidget* view = window.getView();
            view->stopBlinking();
            // A file named at start-up reaches the first window after it has
            // painted its empty document.
            if (emptyPaintedFirst)
                settle();
            window.loadFile(data.filePath(name));
            settle();
            const QRegion caret =
                view->getSelection()
                    ? view->getSelection()->regionForm().boundingRect().adjusted(-3, -3, 3, 3)
                    : QRegion();
            EXPECT_EQ(stalePixels(window, view, caret), 0)
                << "stale within " << lastStale.left() << "," << lastStale.top() << " .. "
                << lastStale.right() << "," << lastStale.bottom();
        }
}

// A key repaints the rows of the block it changed and of the caret, never the
// whole view: with equations on screen as without them, in text and in an
// equation alike.
TEST_F(EquationsOnScreen, AKeyRepaintsOnlyTheRowsOfItsBlock)
{
    struct Case {
        const char* name;
        bool withEquations;
        int paragraph;
        bool wide; // the window wider than the page
    };
    const Case cases[] = {
        {"text, no equations", false, 7, false},
        {"text, equations on screen", true, 7, false},
        {"in an equation", true, 9, false},
        {"text, a window wider than the page", true, 7, true},
        {"in an equation, a window wider than the page", true, 9, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        open(c.withEquations, false, c.wide);
        putCaret(c.paragraph, true);
        const QRect visible = view_->visibleRegion().boundingRect();
        for (int k = 0; k < 5; ++k) {
            PaintRecorder recorder(view_);
            press(view_, Qt::Key_K, QStringLiteral("k"));
            settle();
            const QRect block = paragraph(c.paragraph)->getExtendedLocation();
            const QRect rows(visible.left(), block.top() - 8, visible.width(), block.height() + 16);
            EXPECT_FALSE(recorder.painted.isEmpty());
            EXPECT_EQ(area(recorder.painted - rows), 0)
                << "painted " << area(recorder.painted) << " pixels of " << area(QRegion(visible))
                << ", bounds " << recorder.painted.boundingRect().top() << ".."
                << recorder.painted.boundingRect().bottom() << " for the block's rows " << rows.top() << ".."
                << rows.bottom();
        }
    }
}

// In a block that wraps over several rows, a key repaints the rows whose
// content changed, not the rows before them: typing at the end of a long
// paragraph or equation leaves its first rows alone.
TEST_F(EquationsOnScreen, AKeyAtTheEndOfALongBlockLeavesItsFirstRowsAlone)
{
    struct Case {
        const char* name;
        int paragraph;
    };
    const Case cases[] = {{"long text", 2}, {"long equation", 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        open(true, true);
        putCaret(c.paragraph, true);
        const QRect before = paragraph(c.paragraph)->getExtendedLocation();
        ASSERT_GT(before.height(), 3 * view_->getSelection()->regionForm().boundingRect().height())
            << "the block should wrap over several rows";
        for (int k = 0; k < 3; ++k) {
            PaintRecorder recorder(view_);
            press(view_, Qt::Key_K, QStringLiteral("k"));
            settle();
            const QRect block = paragraph(c.paragraph)->getExtendedLocation();
            ASSERT_FALSE(recorder.painted.isEmpty());
            EXPECT_GT(recorder.painted.boundingRect().top(), block.top() + block.height() / 2)
                << "painted " << recorder.painted.boundingRect().top() << ".."
                << recorder.painted.boundingRect().bottom() << " of the block's " << block.top() << ".."
                << block.bottom();
        }
    }
}

// Bursts of keys arrive between paints; some add a paragraph below the last
// visible line, so one paint lays out, grows the view and scrolls it.
TEST(ViewRepaint, FastTypingLeavesNothingStaleOnScreen)
{
    EInlineModel::startUp();
    TStartup::registerElementClasses();
    QTarvolinWindow window;
    window.resize(500, 350);
    window.show();
    settle();
    QTarvolinWidget* view = window.getView();
    view->stopBlinking(); // the caret stays drawn, as a fresh rendering draws it
    view->setFocus();

    const QString text = QStringLiteral("the quick brown fox jumps over the lazy dog and again ");
    int k = 0;
    for (int round = 0; round < 200; ++round) {
        SCOPED_TRACE(round);
        const int burst = 1 + round % 7;
        for (int j = 0; j < burst; ++j, ++k) {
            const bool newParagraph = k % 23 == 22;
            const QChar c = text[k % text.size()];
            const int code = newParagraph   ? Qt::Key_Return
                             : c.isLetter() ? Qt::Key_A + (c.unicode() - 'a')
                                            : Qt::Key_Space;
            QKeyEvent press(QEvent::KeyPress, code, Qt::NoModifier,
                            newParagraph ? QStringLiteral("\r") : QString(c));
            QApplication::sendEvent(view, &press);
        }
        settle();
        ASSERT_EQ(stalePixels(window, view), 0)
            << "stale within " << lastStale.left() << "," << lastStale.top() << " .. " << lastStale.right()
            << "," << lastStale.bottom();
    }
}

// A key typed between a paint and the work that follows it (the caret's new
// region is read there) leaves the document waiting for its layout at that
// moment. Keys typed after must still reach the screen: the view may not
// stop repainting until something else paints it.
TEST(ViewRepaint, KeysTypedBetweenAPaintAndItsFollowUpStillReachTheScreen)
{
    EInlineModel::startUp();
    TStartup::registerElementClasses();
    QTarvolinWindow window;
    window.resize(500, 350);
    window.show();
    settle();
    QTarvolinWidget* view = window.getView();
    view->stopBlinking();
    view->setFocus();

    auto type = [&](QChar c) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_A + (c.unicode() - 'a'), Qt::NoModifier, QString(c));
        QApplication::sendEvent(view, &press);
    };
    type('f');
    settle();
    for (int round = 0; round < 5; ++round) {
        SCOPED_TRACE(round);
        type('i');
        view->repaint(); // lays out; the follow-up is queued
        type('r');       // before the follow-up runs
        settle();
        type('s');
        type('t');
        settle();
        ASSERT_EQ(stalePixels(window, view), 0)
            << "stale within " << lastStale.left() << "," << lastStale.top() << " .. " << lastStale.right()
            << "," << lastStale.bottom();
    }
}

// Typing at the end of the document, its last row at the foot of the view: a
// line that fills the page's width and wraps goes on in a row below the view,
// and the view follows the caret there and along the row's right end, so what
// is typed stays in sight.
TEST_F(EquationsOnScreen, TypingOntoARowBelowTheViewKeepsTheCaretInSight)
{
    struct Case {
        const char* name;
        bool withEquations; // the last of the 40 paragraphs is then an equation
    };
    const Case cases[] = {{"text", false}, {"an equation", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        open(c.withEquations);
        putCaret(39, true);
        QScrollBar* bar = window_->findChild<QScrollArea*>()->verticalScrollBar();
        ASSERT_GT(bar->maximum(), 0);
        bar->setValue(bar->maximum());
        settle();
        int rowTop = view_->getSelection()->regionForm().boundingRect().top();
        int newRows = 0;
        for (int k = 0; k < 400 && newRows < 2; ++k) {
            const bool space = k % 6 == 5;
            press(view_, space ? Qt::Key_Space : Qt::Key_K,
                  space ? QStringLiteral(" ") : QStringLiteral("k"));
            settle();
            const QRect caret = view_->getSelection()->regionForm().boundingRect();
            if (caret.top() > rowTop) {
                ++newRows;
                rowTop = caret.top();
            }
            const QRect shown = view_->visibleRegion().boundingRect();
            ASSERT_TRUE(shown.contains(caret))
                << "key " << k << ": the caret at " << caret.left() << "," << caret.top() << " .. "
                << caret.right() << "," << caret.bottom() << ", in sight " << shown.left() << ","
                << shown.top() << " .. " << shown.right() << "," << shown.bottom();
        }
        EXPECT_EQ(newRows, 2) << "the line should have wrapped twice";
        EXPECT_EQ(stalePixels(*window_, view_), 0);
    }
}

// A key typed while the caret is scrolled out of sight brings the view back
// to it, with what was typed drawn.
TEST_F(EquationsOnScreen, AKeyTypedWithTheCaretOutOfSightScrollsBackToIt)
{
    struct Case {
        const char* name;
        int paragraph;
    };
    const Case cases[] = {{"text", 38}, {"an equation", 39}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        open(true);
        putCaret(c.paragraph, true);
        QScrollBar* bar = window_->findChild<QScrollArea*>()->verticalScrollBar();
        ASSERT_GT(bar->value(), 0);
        bar->setValue(0);
        settle();
        ASSERT_FALSE(view_->visibleRegion().intersects(view_->getSelection()->regionForm()));
        press(view_, Qt::Key_K, QStringLiteral("k"));
        settle();
        const QRect caret = view_->getSelection()->regionForm().boundingRect();
        const QRect shown = view_->visibleRegion().boundingRect();
        EXPECT_TRUE(shown.contains(caret)) << "the caret at " << caret.top() << ".." << caret.bottom()
                                           << ", in sight " << shown.top() << ".." << shown.bottom();
        EXPECT_EQ(stalePixels(*window_, view_), 0);
    }
}

// A calculation's answer is laid in through no key or click of the user's,
// and nothing else may paint for a long while: with a range selected nothing
// blinks. Whatever is selected, once the events settle the screen shows the
// answer as a fresh rendering draws it.
TEST_F(EquationsOnScreen, AnAnswerLaidInShowsWhateverIsSelected)
{
    ScriptEnable nodes;
    CalculationSetup::registerAll();
    struct Case {
        const char* name;
        // Selects, given the paragraph that holds the placeholder alone.
        std::function<void(QTarvolinWidget*, EParagraph*)> select;
    };
    const Case cases[] = {
        {"Select All",
         [](QTarvolinWidget* view, EParagraph*) {
             view->getActionRegistry()->actionTriggered(int(CommandId::SelectAll));
         }},
        {"a range over the paragraph break above",
         [this](QTarvolinWidget* view, EParagraph* below) {
             EParagraph* above = paragraph(9);
             view->setSelection(
                 boost::shared_ptr<ESelection>(new EParParRange(above, above->getCount(), below, 1)), true);
         }},
        {"the placeholder alone",
         [](QTarvolinWidget* view, EParagraph* below) {
             view->setSelection(below->rangeToSelection(0, 1), true);
         }},
        {"a caret in another paragraph",
         [this](QTarvolinWidget* view, EParagraph*) {
             view->setSelection(paragraph(7)->positionToInsertion(2), true);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        open(true);
        auto* below = new EParagraph(EParFormat::kDisplayed);
        auto* placeholder = new ECalculationPlaceholder(view_);
        below->appendComponent(placeholder);
        ETextFlow* flow = view_->getDocument()->getFlow();
        flow->insertElement(flow->indexOf(paragraph(9)) + 1, below);
        below->markChanged(true);
        c.select(view_, below);
        settle();
        // A caret is no part of the comparison; a range is.
        const QRegion caret = view_->getSelection()->isExtended()
                                  ? QRegion()
                                  : view_->getSelection()->regionForm().boundingRect().adjusted(-3, -3, 3, 3);
        view_->repaint();
        settle();
        ASSERT_EQ(stalePixels(*window_, view_, caret), 0);
        placeholder->handle().calculationDone(PLineParser("p/q+r/s+1234567*x").doParse());
        settle();
        ASSERT_GT(below->getCount(), 1) << "the answer was not laid in";
        EXPECT_EQ(stalePixels(*window_, view_, caret), 0)
            << "stale within " << lastStale.left() << "," << lastStale.top() << " .. " << lastStale.right()
            << "," << lastStale.bottom();
    }
}
