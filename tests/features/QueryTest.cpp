// Queries: the box around the question mark, the stored prompt, matching
// forms, and clicks: the typed answer takes the query's own place (inside a
// fraction too) and undoes, a cancelled answer leaves it, Control-click
// edits the prompt, a release outside does nothing.
#include "../edit/EditSupport.h"

#include "features/EFeatureCommands.h"
#include "features/EQuery.h"

#include "document/TextStream.h"
#include "framework/TCommandIds.h"
#include "math/Fraction.h"
#include "mathmodel/ScriptNode.h"

#include <QInputDialog>
#include <QTimer>

using namespace edittest;

namespace {

// The dialog runs its own event loop and blocks the caller, so this is called before the click
// that opens it: the zero-delay timer fires inside that loop. The timer fires once; if no input
// dialog is active at that moment it does nothing, and label and shown keep their values. Both
// pointers are kept until then, so what they point to must outlive the wait.
void answerNextInput(const QString& text, bool accept, QString* label = nullptr, QString* shown = nullptr)
{
    QTimer::singleShot(0, [=] {
        auto* dialog = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        if (label)
            *label = dialog->labelText();
        // Read before setTextValue() below overwrites the text the dialog opened with.
        if (shown)
            *shown = dialog->textValue();
        dialog->setTextValue(text);
        if (accept)
            dialog->accept();
        else
            dialog->reject();
    });
}

class QueryView : public EditView {
protected:
    void SetUp() override
    {
        EditView::SetUp();
        ScriptNode::init();
        EFeatureCommands::registerTable();
    }
    // Presses at the centre of the query's box, moves with the button held and releases at centre
    // plus offset; a zero offset is a plain click. The centre is read once at the start, because
    // an accepted answer takes q out of its paragraph while the events are handled.
    void click(EQuery* q, Qt::KeyboardModifiers mods = Qt::NoModifier, QPoint offset = QPoint())
    {
        const QPoint c = q->getCoreLocation().center();
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(c), Qt::LeftButton, Qt::LeftButton, mods);
        QApplication::sendEvent(view.get(), &press);
        QMouseEvent move(QEvent::MouseMove, QPointF(c + offset), Qt::LeftButton, Qt::LeftButton, mods);
        QApplication::sendEvent(view.get(), &move);
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(c + offset), Qt::LeftButton, Qt::NoButton,
                            mods);
        QApplication::sendEvent(view.get(), &release);
        layout();
    }
    // Paragraph 0: "a", the query, "b".
    EQuery* placeQuery(const QString& prompt)
    {
        // One empty paragraph is the starting point, so the query always lands at index 1, between
        // "a" at 0 and "b" at 2.
        setParagraphs({{K::kDisplayed, ""}});
        view->setSelection(boost::shared_ptr<ESelection>(), true);
        auto* q = new EQuery(prompt);
        par(0)->appendMathText("a");
        par(0)->appendComponent(q);
        par(0)->appendMathText("b");
        // The layout has to follow the change, since click() takes its point from the location the
        // layout gives the query.
        par(0)->markChanged(true);
        layout();
        return q;
    }
};

} // namespace

TEST(QueryForms, PromptStoredAndEveryOutputIsAQuestionMark)
{
    for (const QString& prompt : {QString(), QStringLiteral("Value of n?")}) {
        EQuery q(prompt);
        QBuffer buffer;
        buffer.open(QIODevice::ReadWrite);
        {
            TOutStream out(&buffer);
            q.writeTo(&out);
            out.flush();
        }
        // Two bytes per UTF-16 unit: the empty prompt gives 8 bytes, and the 11 characters of
        // "Value of n?" give 4 + 4 + 22 = 30.
        EXPECT_EQ(buffer.data().size(), 4 + 4 + 2 * prompt.size()); // version, count, units
        buffer.seek(0);
        TInStream in(&buffer, true);
        EQuery read;
        read.readFrom(&in);
        EXPECT_EQ(read.getPrompt(), prompt);
        TextStream text;
        q.writeToText(&text);
        EXPECT_EQ(text.getText(), "?");
    }
}

TEST_F(QueryView, TheBoxIsFivePixelsWiderAndTwoHigherThanTheMark)
{
    EQuery* q = placeQuery("p");
    docmodel::ImageContext context;
    context.g()->setStyle(0);
    const QRect t = context.g()->textFrame("?");
    // QRect::right() is left + width - 1, so right - left is one less than the width: a frame from
    // 0 to 6 expects a box 11 wide.
    EXPECT_EQ(q->getCoreWidth(), t.right() - t.left() + 5);
    // The ascent is a signed y with up being negative, so two pixels higher means two less: a top
    // of -9 expects -11.
    EXPECT_EQ(q->getCoreAscent(), t.top() - 2);
    EXPECT_EQ(q->getCoreDescent(), t.bottom() + 2);
}

TEST_F(QueryView, TheAnswerTakesTheQuerysPlaceAndUndoes)
{
    EQuery* q = placeQuery("Value of n?");
    const QString before = text(0);
    QString label;
    answerNextInput("x+1", true, &label);
    click(q);
    EXPECT_EQ(label, "Value of n?");
    EXPECT_EQ(text(0), "ax + 1b");
    undoOnce();
    // Only the text is compared, not the object, and the next part places a new query instead of
    // using q again.
    EXPECT_EQ(text(0), before);

    q = placeQuery("p");
    answerNextInput("x+1", false);
    click(q);
    EXPECT_EQ(par(0)->indexOf(q), 1); // cancelled: still there
    answerNextInput("x+1", true);
    // An accepting answer is armed although no dialog should open: if one did, the query would be
    // replaced and the index check would fail.
    click(q, Qt::NoModifier, QPoint(0, 200)); // released outside: nothing asked
    // Lets the armed timer run out here, with no dialog open, so that it cannot answer a later
    // one.
    QApplication::processEvents();
    EXPECT_EQ(par(0)->indexOf(q), 1);
}

TEST_F(QueryView, InsideAFractionTheAnswerStaysInTheFraction)
{
    setParagraphs({{K::kDisplayed, ""}});
    view->setSelection(boost::shared_ptr<ESelection>(), true);
    auto* q = new EQuery("top");
    auto* f = new Fraction(new ECompList(std::vector<ETextComp*>{q}), new ECompList(QStringLiteral("2")));
    par(0)->appendComponent(f);
    par(0)->markChanged(true);
    layout();
    answerNextInput("y", true);
    click(q);
    // Still one component in the paragraph: the answer was not put beside the fraction.
    ASSERT_EQ(par(0)->getCount(), 1);
    EXPECT_EQ(f->getComponentList(0)->stringForm(), "y");
}

TEST_F(QueryView, ControlClickEditsThePrompt)
{
    EQuery* q = placeQuery("old");
    // Building the paragraph may already have marked the document, so the flag is cleared to make
    // the last check depend on the prompt edit alone.
    doc()->setModified(false);
    QString shown;
    answerNextInput("new", true, nullptr, &shown);
    click(q, Qt::ControlModifier);
    EXPECT_EQ(shown, "old");
    EXPECT_EQ(q->getPrompt(), "new");
    EXPECT_TRUE(doc()->isModified());
}

// Answers written with each operator of the one-line notation become
// mathematics in place of the query; only text that is no expression at all
// stands quoted as typed.
TEST_F(QueryView, EveryAnswerInTheNotationIsReadAsMathematics)
{
    const struct {
        const char* answer;
        bool quoted;
    } cases[] = {
        {"x+1", false},     {"x^2", false},  {"3*x", false},     {"3*x^2", false},   {"2*(x+1)", false},
        {"a * b*c", false}, {"x-1", false},  {"-x", false},      {"2x y", false},    {"x/2", false},
        {"x^-2", false},    {"n!", false},   {"f[x, y]", false}, {"sqrt[x]", false}, {"exp[x]", false},
        {"(a+b)^2", false}, {"x=1", false},  {"x<1", false},     {"x<=1", false},    {"x>1", false},
        {"x>=1", false},    {"3.14", false}, {"pi", false},      {"true", false},    {"hello, world", true},
        {"3**x", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        // Each case gets a fresh paragraph, so a quotation mark found in the text can only come
        // from this answer.
        EQuery* q = placeQuery("p");
        answerNextInput(QString::fromUtf8(c.answer), true);
        click(q);
        // The query is gone in both outcomes; an answer that cannot be read, such as "3**x", still
        // replaces it, as quoted text.
        EXPECT_EQ(par(0)->indexOf(q), -1);
        EXPECT_EQ(text(0).contains('"'), c.quoted) << text(0).toStdString();
    }
    // The written-out product reads as the product written by juxtaposition.
    answerNextInput("3*x", true);
    // The answer is armed before the query is placed, which holds only while placing and laying
    // out do not run the event loop.
    click(placeQuery("p"));
    const QString starred = text(0);
    answerNextInput("3x", true);
    click(placeQuery("p"));
    EXPECT_EQ(starred, text(0));
}
