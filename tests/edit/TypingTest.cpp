// Typing, deleting, breaking and joining paragraphs through the keys, with
// Undo and Redo restoring exactly what was there.
#include "EditSupport.h"

#include "document/AEBreakParagraph.h"
#include "document/EBlockSpanRange.h"
#include "document/EParFormat.h"
#include "document/ETextInsertion.h"
#include "framework/TCommandIds.h"

#include <functional>

using namespace edittest;

namespace {

int caretPosition(EEditorSelection* s)
{
    auto* c = dynamic_cast<ETextInsertion*>(s);
    return c && !s->isExtended() ? c->getPosition() : -1;
}

} // namespace

TEST_F(EditView, TypingKeyByKeyIsOneUndoStep)
{
    setParagraphs({{K::kText, "x"}});
    caret(0, 1);
    type("abc");
    EXPECT_EQ(text(0), "xabc");
    ASSERT_EQ(undo()->count(), 1);
    EXPECT_EQ(undo()->undoText(), "Typing");
    undoOnce();
    EXPECT_EQ(text(0), "x");
    EXPECT_EQ(caretPosition(selection()), 1);
    redoOnce();
    EXPECT_EQ(text(0), "xabc");
    EXPECT_EQ(caretPosition(selection()), 4);
}

TEST_F(EditView, TypingElsewhereWithoutAMoveStepIsANewStep)
{
    setParagraphs({{K::kText, "hello"}});
    caret(0, 5);
    type("a");
    // A click puts the caret elsewhere without an undo step of its own.
    caret(0, 0);
    type("b");
    EXPECT_EQ(text(0), "bhelloa");
    EXPECT_EQ(undo()->count(), 2);
    undoOnce();
    EXPECT_EQ(text(0), "helloa");
}

TEST_F(EditView, TypingOverARangeIsNotMergedIntoThePreviousRun)
{
    setParagraphs({{K::kText, "abcd"}});
    caret(0, 4);
    type("e");
    range(0, 0, 2);
    type("X");
    EXPECT_EQ(text(0), "Xcde");
    EXPECT_EQ(undo()->count(), 2);
    undoOnce();
    EXPECT_EQ(text(0), "abcde");
    ASSERT_TRUE(selection()->isExtended());
    EXPECT_EQ(selection()->textForm(), "ab");
}

TEST_F(EditView, BackspaceDeletesJoinsOrBeeps)
{
    setParagraphs({{K::kText, "one"}, {K::kHeading, "two"}});
    caret(1, 2);
    key(Qt::Key_Backspace);
    EXPECT_EQ(text(1), "to");

    caret(1, 0);
    key(Qt::Key_Backspace);
    ASSERT_EQ(blocks(), 1);
    EXPECT_EQ(text(0), "oneto");
    EXPECT_EQ(par(0)->getParKind(), K::kHeading);
    EXPECT_EQ(caretPosition(selection()), 3);

    undoOnce();
    ASSERT_EQ(blocks(), 2);
    EXPECT_EQ(texts(), (std::vector<QString>{"one", "to"}));
    EXPECT_EQ(par(0)->getParKind(), K::kText);
    EXPECT_EQ(par(1)->getParKind(), K::kHeading);

    // At the very start of the document nothing is deleted and no step added.
    const int steps = undo()->count();
    caret(0, 0);
    key(Qt::Key_Backspace);
    EXPECT_EQ(texts(), (std::vector<QString>{"one", "to"}));
    EXPECT_EQ(undo()->count(), steps);
}

// Backspace on an empty range (a rule's range over an empty equation, say):
// Redo does what the first run did, whatever Undo left the step holding.
TEST_F(EditView, BackspaceOnAnEmptyRangeRedoesWhatItDid)
{
    struct Case {
        const char* name;
        std::vector<std::pair<K::ParKind, QString>> paragraphs;
        int paragraph;
        int at;
    };
    const Case cases[] = {
        {"empty equation after text", {{K::kText, "abcde"}, {K::kDisplayed, ""}}, 1, 0},
        {"start of a text paragraph", {{K::kText, "one"}, {K::kText, "two"}}, 1, 0},
        {"inside a paragraph", {{K::kText, "one"}, {K::kText, "two"}}, 1, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setParagraphs(c.paragraphs);
        const QByteArray before = docmodel::bodyBytes(doc());
        range(c.paragraph, c.at, c.at);
        key(Qt::Key_Backspace);
        const QByteArray after = docmodel::bodyBytes(doc());
        const std::vector<QString> afterTexts = texts();
        while (undo()->canUndo())
            undoOnce();
        EXPECT_EQ(docmodel::bodyBytes(doc()), before);
        while (undo()->canRedo())
            redoOnce();
        EXPECT_EQ(texts(), afterTexts);
        EXPECT_EQ(docmodel::bodyBytes(doc()), after);
    }
}

TEST_F(EditView, ReturnBreaksWithTheSuccessorKind)
{
    struct Case {
        K::ParKind kind;
        QString text;
        int at;
        K::ParKind next;
        QString head;
        QString tail;
    };
    const QString tab(QChar(9));
    const Case cases[] = {
        {K::kHeading, "Title here", 5, K::kText, "Title", " here"},
        {K::kEnumeration, "first", 5, K::kEnumeration, "first", ""},
        {K::kText, "ab", 0, K::kText, "", "ab"},
        {K::kCode, tab + tab + "x", 3, K::kCode, tab + tab + "x", tab + tab},
    };
    for (const Case& c : cases) {
        setParagraphs({{c.kind, c.text}});
        caret(0, c.at);
        key(Qt::Key_Return);
        ASSERT_EQ(blocks(), 2) << c.text.toStdString();
        EXPECT_EQ(text(0), c.head);
        EXPECT_EQ(text(1), c.tail);
        EXPECT_EQ(par(1)->getParKind(), c.next);
        undoOnce();
        ASSERT_EQ(blocks(), 1);
        EXPECT_EQ(text(0), c.text);
        redoOnce();
        ASSERT_EQ(blocks(), 2);
        EXPECT_EQ(text(1), c.tail) << "redo gives the same paragraph again";
    }
}

TEST_F(EditView, MovesAreTypingStepsAndCrossParagraphs)
{
    setParagraphs({{K::kText, "ab"}, {K::kText, "cd"}});
    caret(0, 2);
    key(Qt::Key_Right);
    ASSERT_FALSE(selection()->isExtended());
    EXPECT_EQ(selection()->getContainer(), par(1));
    EXPECT_EQ(undo()->undoText(), "Typing");
    undoOnce();
    EXPECT_EQ(selection()->getContainer(), par(0));
    EXPECT_EQ(caretPosition(selection()), 2);

    key(Qt::Key_Right, QString(), Qt::ShiftModifier);
    key(Qt::Key_Right, QString(), Qt::ShiftModifier);
    ASSERT_TRUE(selection()->isExtended());
    // Typing over a range across the break joins the paragraphs at the seam.
    type("X");
    ASSERT_EQ(blocks(), 1);
    EXPECT_EQ(text(0), "abXd");
    undoOnce();
    EXPECT_EQ(texts(), (std::vector<QString>{"ab", "cd"}));

    caret(1, 0);
    key(Qt::Key_Home);
    EXPECT_EQ(caretPosition(selection()), 0);
    key(Qt::Key_End);
    EXPECT_EQ(caretPosition(selection()), 2);
    key(Qt::Key_Up);
    EXPECT_EQ(selection()->getContainer(), par(0));
}

TEST_F(EditView, DoubleClickSelectsTheWord)
{
    setParagraphs({{K::kText, "one two  three"}});
    const struct {
        int at;
        QString word;
    } cases[] = {{5, "two"}, {0, "one"}, {14, "three"}, {7, " "}};
    for (const auto& c : cases) {
        caret(0, c.at);
        view->postCommand(view->getSelection()->reactToDoubleClick(view.get(), QPoint()));
        EXPECT_EQ(selection()->textForm(), c.word) << c.at;
    }
}

// A paragraph outside any flow (a piece of a payload) has nowhere to put a
// new paragraph: Return there deletes the range it was given and nothing
// else, and Undo, however often repeated, brings the range back.
TEST_F(EditView, ReturnOutsideAFlowOnlyDeletesAndUndoRestores)
{
    auto* loose = new EParagraph(K::kText);
    loose->appendPlainText("hello");
    AEBreakParagraph command(loose->rangeToSelection(1, 3), K::kText);
    for (int round = 0; round < 2; ++round) {
        command.redo();
        EXPECT_EQ(loose->stringForm(), "hlo");
        command.undo();
        EXPECT_EQ(loose->stringForm(), "hello");
    }
    loose->free();
}

// A key held with Control, Alt or Meta is a command or nothing: the text the
// platform reports with it (Alt+Z reports "z") is never typed, at the caret
// or over a selection, which stays as it was. Shift, the keypad and AltGr
// (X11's modifier of its own, which composes characters) type.
TEST_F(EditView, OnlyKeysWithoutACommandModifierType)
{
    const Qt::KeyboardModifiers none = Qt::NoModifier;
    const Qt::KeyboardModifiers shift = Qt::ShiftModifier;
    const Qt::KeyboardModifiers control = Qt::ControlModifier;
    const Qt::KeyboardModifiers alt = Qt::AltModifier;
    const Qt::KeyboardModifiers altGr = Qt::GroupSwitchModifier;
    const struct {
        const char* what;
        int key;
        Qt::KeyboardModifiers modifiers;
        QString text;
        QString typed; // empty: the document stays as it was
    } cases[] = {
        {"z", Qt::Key_Z, none, "z", "z"},
        {"Shift+Z", Qt::Key_Z, shift, "Z", "Z"},
        {"keypad 7", Qt::Key_7, Qt::KeypadModifier, "7", "7"},
        {"AltGr+Q", Qt::Key_At, altGr, "@", "@"},
        {"AltGr+Shift+O", Qt::Key_Ooblique, altGr | shift, QString(QChar(0xd8)), QString(QChar(0xd8))},
        {"Alt+Z", Qt::Key_Z, alt, "z", ""},
        {"Alt+Q", Qt::Key_Q, alt, "q", ""},
        {"Alt+Shift+F", Qt::Key_F, alt | shift, "F", ""},
        {"Alt+keypad 5", Qt::Key_5, alt | Qt::KeypadModifier, "5", ""},
        {"Control+=", Qt::Key_Equal, control, "=", ""},
        {"Control+Shift+1", Qt::Key_Exclam, control | shift, "!", ""},
        {"Control+Alt+Z", Qt::Key_Z, control | alt, "z", ""},
        {"Meta+S", Qt::Key_S, Qt::MetaModifier, "s", ""},
        {"Tab", Qt::Key_Tab, none, "\t", "\t"},
        {"Control+Tab", Qt::Key_Tab, control, "\t", ""},
        {"Alt+Tab", Qt::Key_Tab, alt, "\t", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        setParagraphs({{K::kText, "S=5/6"}});
        caret(0, 5);
        key(c.key, c.text, c.modifiers);
        EXPECT_EQ(texts(), (std::vector<QString>{"S=5/6" + c.typed})) << "at the caret";
        EXPECT_EQ(undo()->count(), c.typed.isEmpty() ? 0 : 1);

        range(0, 2, 5);
        key(c.key, c.text, c.modifiers);
        if (c.typed.isEmpty()) {
            EXPECT_EQ(texts(), (std::vector<QString>{"S=5/6"})) << "over a selection";
            ASSERT_NE(selection(), nullptr);
            EXPECT_EQ(selection()->textForm(), "5/6") << "the selection stands";
        } else {
            EXPECT_EQ(texts(), (std::vector<QString>{"S=" + c.typed + c.typed})) << "over a selection";
        }
    }
}

// The same over whole paragraphs: a stray Alt+F over a title and the
// paragraph after it, selected by Select All or from one to the other,
// leaves both, while the keys that are commands with Control still act.
TEST_F(EditView, CommandModifiersOverWholeParagraphsTypeNothing)
{
    const struct {
        const char* what;
        std::function<void()> select;
    } selections[] = {
        {"Select All", [this] { command(CommandId::SelectAll); }},
        {"from the title's start to the paragraph's end",
         [this] {
             view->setSelection(EBlockSpanRange::make(flow(), EBlockSpanRange::End::inParagraph(par(0), 0),
                                                      EBlockSpanRange::End::inParagraph(par(1), 5)),
                                true);
         }},
    };
    for (const auto& s : selections) {
        SCOPED_TRACE(s.what);
        setParagraphs({{K::kHeading, "Fractions"}, {K::kText, "S=5/6"}});
        s.select();
        const QByteArray before = docmodel::bodyBytes(doc());
        const int steps = undo()->count();
        key(Qt::Key_F, "f", Qt::AltModifier);
        key(Qt::Key_Z, "z", Qt::AltModifier | Qt::ShiftModifier);
        key(Qt::Key_Tab, "\t", Qt::ControlModifier);
        EXPECT_EQ(docmodel::bodyBytes(doc()), before);
        EXPECT_EQ(undo()->count(), steps);
    }

    caret(1, 5);
    key(Qt::Key_Return, "\r", Qt::ControlModifier);
    EXPECT_EQ(texts(), (std::vector<QString>{"Fractions", "S=5/6", ""})) << "Control+Return breaks";
}
