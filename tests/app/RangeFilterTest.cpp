// A settled range in an equation, while an engine is open, parses the whole
// paragraph: a syntax error shows in the window's status bar, a good equation
// gets the calculation core's rule filter for exactly as long as the range is
// installed. The engine and the filter are doubles here; the node arena must
// not grow however often a range is installed.
#include "../document/DocModelSupport.h"
#include "app/QTarvolinWidget.h"
#include "app/QTarvolinWindow.h"
#include "calculation/GGateway.h"
#include "document/ECompList.h"
#include "document/EParagraph.h"
#include "document/ETextFlow.h"
#include "document/ETextRange.h"
#include "document/MathFilter.h"
#include "math/ECalculationPlaceholder.h"
#include "math/Exponent.h"
#include "math/MConstructs.h"
#include "mathmodel/ScriptNode.h"
#include "mathmodel/ScriptObject.h"

#include <QStatusBar>
#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace {

using K = EParFormat;

// Open means the engine accepts computations, which is also when the node
// arena runs.
class TestGateway : public GGateway {
public:
    static void install(bool open) { setInstance(new TestGateway(open)); }
    static void uninstall() { setInstance(nullptr); }

    QString engineName() const override { return QStringLiteral("Test"); }
    bool isOpen() const override { return arena_ != nullptr; }
    bool open(TView*) override
    {
        arena_.reset(new ScriptEnable);
        return true;
    }
    void close() override { arena_.reset(); }

private:
    explicit TestGateway(bool open)
    {
        if (open)
            arena_.reset(new ScriptEnable);
    }
    std::unique_ptr<ScriptEnable> arena_;
};

struct FilterLog {
    int made = 0;
    int activated = 0;
    int deactivated = 0;
    int deleted = 0;
    TView* view = nullptr;
    ETextContainer* container = nullptr;
    int from = -1;
    int to = -1;
    bool keptWhenActivated = false;
};

FilterLog gLog;

class LoggingFilter : public MathFilter {
public:
    LoggingFilter(ScriptObject* equation, ETextContainer* container, int from, int to)
        : MathFilter(equation, container, from, to)
    {
        ++gLog.made;
        gLog.container = container;
        gLog.from = from;
        gLog.to = to;
    }
    ~LoggingFilter() override
    {
        ++gLog.deleted;
        if (ScriptNode::isActive())
            getEquation()->free();
    }
    void activate(TView* view) override
    {
        ++gLog.activated;
        gLog.view = view;
        gLog.keptWhenActivated = getEquation()->isKept();
    }
    void deactivate(TView* view) override
    {
        ++gLog.deactivated;
        EXPECT_EQ(view, gLog.view);
    }

    static MathFilter* make(ScriptObject* equation, ETextContainer* container, int from, int to)
    {
        return new LoggingFilter(equation, container, from, to);
    }
};

class RangeFilter : public ::testing::Test {
protected:
    void SetUp() override
    {
        docmodel::startModel();
        MConstructs::registerMakers();
        // The window picks its engine from the settings when it is made, so
        // the test engine comes in after it.
        window_.reset(new QTarvolinWindow);
        gLog = FilterLog();
    }
    void TearDown() override
    {
        view()->setSelection(ESelectionPtr(), true);
        MathFilter::setMaker(nullptr);
        TestGateway::uninstall();
        window_.reset();
    }

    QTarvolinWidget* view() const { return window_->getView(); }
    EParagraph* par(int i) const
    {
        return static_cast<EParagraph*>(view()->getDocument()->getFlow()->getElement(i));
    }
    QString status() const { return window_->statusBar()->currentMessage(); }

    void setParagraph(K::ParKind kind, const QString& text)
    {
        view()->setSelection(ESelectionPtr(), true);
        ETextFlow* flow = view()->getDocument()->getFlow();
        while (flow->getCount() > 0)
            flow->removeElement(0)->free();
        auto* p = new EParagraph(kind);
        flow->appendElement(p);
        p->appendPlainText(text);
        docmodel::layOut(view()->getDocument());
        window_->statusBar()->clearMessage();
    }
    ESelectionPtr select(int from, int to, bool settled = true)
    {
        ESelectionPtr s = from == to ? ESelectionPtr(par(0)->positionToInsertion(from))
                                     : ESelectionPtr(par(0)->rangeToSelection(from, to));
        view()->setSelection(s, settled);
        return s;
    }
    MathFilter* filterOf(const ESelectionPtr& s) const
    {
        auto* r = dynamic_cast<ETextRange*>(s.get());
        return r ? r->getFilter() : nullptr;
    }

    // An equation pasted with a character that keeps it from parsing, and
    // what the status bar says of it once selected.
    struct StoppedParse {
        const char* name;
        QString text;
        std::string status;
    };
    // Selects each case's text as the only equation, with the calculation
    // core in place: the status bar names what stopped the parse, no filter
    // is offered, none is made, and the document keeps the characters as
    // pasted. The core stays installed for what the test does next.
    template <std::size_t N>
    void expectStoppedParses(const StoppedParse (&cases)[N])
    {
        TestGateway::install(true);
        MathFilter::setMaker(&LoggingFilter::make);
        for (const StoppedParse& c : cases) {
            SCOPED_TRACE(c.name);
            setParagraph(K::kEquation, c.text);
            ESelectionPtr s = select(0, 1);
            EXPECT_EQ(status().toStdString(), c.status);
            EXPECT_EQ(filterOf(s), nullptr);
            EXPECT_EQ(par(0)->getComponentCount(), c.text.size()) << "the characters stay as pasted";
        }
        EXPECT_EQ(gLog.made, 0);
    }

    std::unique_ptr<QTarvolinWindow> window_;
};

TEST_F(RangeFilter, SyntaxErrorInEitherEquationKindShowsInTheStatusBar)
{
    struct Case {
        K::ParKind kind;
        const char* text;
    };
    const Case cases[] = {
        {K::kEquation, "a+"}, {K::kEquation, "x)"}, {K::kDisplayed, "a+"}, {K::kDisplayed, "(x"}};
    TestGateway::install(true);
    // Even with a filter maker present, a failed parse makes no filter.
    MathFilter::setMaker(&LoggingFilter::make);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        setParagraph(c.kind, c.text);
        ESelectionPtr s = select(0, 1);
        EXPECT_EQ(status(), "Syntax Error");
        EXPECT_EQ(filterOf(s), nullptr);
        EXPECT_EQ(view()->getSelection(), s) << "the range stays selected";
    }
    EXPECT_EQ(gLog.made, 0);
}

// Text pasted from the web may hold characters the screen does not show: a
// formula one of them keeps from parsing names it and where it stands, so
// that the user can find it and delete it. The document keeps it as pasted.
TEST_F(RangeFilter, AnInvisibleCharacterThatStopsTheParseIsNamed)
{
    const QString zwsp(QChar(0x200B)), shy(QChar(0x00AD)), zwj(QChar(0x200D)), joiner(QChar(0x2060)),
        bom(QChar(0xFEFF));
    const StoppedParse cases[] = {
        {"after each name, as pasted", "f" + zwsp + " + f" + zwsp,
         "Syntax Error: an invisible character U+200B after f"},
        {"inside a name", "s" + shy + "in x", "Syntax Error: an invisible character U+00AD after s"},
        {"after a longer name", "abc" + zwj + "+1", "Syntax Error: an invisible character U+200D after abc"},
        {"after an operator and a space", "x + " + joiner + "y",
         "Syntax Error: an invisible character U+2060 after +"},
        {"at the start", bom + "x = 1", "Syntax Error: an invisible character U+FEFF before x"},
        {"alone", zwsp, "Syntax Error: an invisible character U+200B"},
        {"a typed error says no more", "a+", "Syntax Error"},
    };
    expectStoppedParses(cases);

    // In a construct's slot, where it stands in the slot.
    setParagraph(K::kEquation, "x");
    par(0)->appendComponent(new Exponent(new ECompList("2" + zwsp)));
    par(0)->markChanged(true);
    docmodel::layOut(view()->getDocument());
    select(0, 1);
    EXPECT_EQ(status().toStdString(), "Syntax Error: an invisible character U+200B after 2");

    // The same formula typed: no error, and the rules are offered.
    setParagraph(K::kEquation, "f + f");
    ESelectionPtr typed = select(0, 1);
    EXPECT_EQ(status(), "");
    EXPECT_NE(filterOf(typed), nullptr);
}

// A letter pasted with a combining mark after it looks like one accented
// letter; the formula it keeps from parsing names the mark and the letter
// it is drawn on. The document keeps it as pasted.
TEST_F(RangeFilter, ACombiningMarkThatStopsTheParseIsNamed)
{
    const StoppedParse cases[] = {
        {"an arrow over a factor", QStringLiteral("2v") + QChar(0x20D7),
         "Syntax Error: a combining mark U+20D7 after v"},
        {"an acute over a term", QStringLiteral("k") + QChar(0x0301) + QStringLiteral("+1"),
         "Syntax Error: a combining mark U+0301 after k"},
    };
    expectStoppedParses(cases);
}

// A student types '*' for a product, or "**" for a power, as a calculator
// takes them; the status bar names the sign and what to write instead, with
// "Syntax Error" still first.
TEST_F(RangeFilter, ATypedStarThatStopsTheParseIsNamed)
{
    const std::string product =
        "; write a product with its factors side by side (2x, x sin(x)) or with a middle dot (2\u00B73)";
    const std::string power = "; write a power with ^ (x^2)";
    const StoppedParse cases[] = {
        {"before a function", QStringLiteral("x*sin(x)"), "Syntax Error: * after x" + product},
        {"after a number", QStringLiteral("2*x"), "Syntax Error: * after 2" + product},
        {"between spaces", QStringLiteral("a * b"), "Syntax Error: * after a" + product},
        {"doubled, for a power", QStringLiteral("x**2"), "Syntax Error: ** after x" + power},
        {"in an equation", QStringLiteral("y = 3*x"), "Syntax Error: * after 3" + product},
        {"with another error after it", QStringLiteral("2*x +"), "Syntax Error: * after 2" + product},
        {"with another error before it", QStringLiteral("(x * 2"), "Syntax Error: * after x" + product},
    };
    expectStoppedParses(cases);

    // Written as the message says, the formulas parse and offer the rules.
    for (const char* written : {"x sin(x)", "2x", "x^2"}) {
        SCOPED_TRACE(written);
        setParagraph(K::kEquation, QString::fromLatin1(written));
        ESelectionPtr s = select(0, 1);
        EXPECT_EQ(status(), "");
        EXPECT_NE(filterOf(s), nullptr);
    }
}

// A drag's rule command selects the new paragraph that holds only its
// pending answer: that is no equation typed wrong.
TEST_F(RangeFilter, APendingAnswerIsNoSyntaxError)
{
    TestGateway::install(true);
    MathFilter::setMaker(&LoggingFilter::make);
    setParagraph(K::kDisplayed, "");
    par(0)->appendElement(new ECalculationPlaceholder());
    par(0)->markChanged(true);
    docmodel::layOut(view()->getDocument());
    ESelectionPtr s = select(0, 1);
    EXPECT_EQ(status(), "");
    EXPECT_EQ(filterOf(s), nullptr);
    EXPECT_EQ(gLog.made, 0);
}

TEST_F(RangeFilter, GoodEquationHasAFilterExactlyWhileInstalled)
{
    TestGateway::install(true);
    MathFilter::setMaker(&LoggingFilter::make);
    setParagraph(K::kEquation, "x+1");
    ESelectionPtr s = select(2, 3);

    ASSERT_NE(filterOf(s), nullptr);
    EXPECT_EQ(gLog.made, 1);
    EXPECT_EQ(gLog.activated, 1);
    EXPECT_EQ(gLog.view, view());
    EXPECT_EQ(gLog.container, par(0));
    EXPECT_EQ(gLog.from, 2);
    EXPECT_EQ(gLog.to, 3);
    EXPECT_TRUE(gLog.keptWhenActivated) << "the sweep after the parse must not take the equation";
    EXPECT_EQ(gLog.deactivated, 0);
    EXPECT_EQ(status(), "");

    select(0, 0);
    EXPECT_EQ(gLog.deactivated, 1);
    EXPECT_EQ(gLog.deleted, 1);
    EXPECT_EQ(filterOf(s), nullptr);

    // Installing the same range again (as redo does) parses again.
    view()->setSelection(s, true);
    EXPECT_EQ(gLog.made, 2);
    EXPECT_EQ(gLog.activated, 2);
    ASSERT_NE(filterOf(s), nullptr);
    // Re-installing the current selection takes the old filter off first.
    view()->setSelection(s, true);
    EXPECT_EQ(gLog.made, 3);
    EXPECT_EQ(gLog.deactivated, 2);
    EXPECT_EQ(gLog.deleted, 2);
}

TEST_F(RangeFilter, RepeatedInstallsDoNotGrowTheNodeArena)
{
    TestGateway::install(true);
    struct Case {
        const char* text;
        bool withMaker;
    };
    const Case cases[] = {{"a+", true}, {"x)", false}, {"x+1", true}, {"x+1", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        MathFilter::setMaker(c.withMaker ? &LoggingFilter::make : nullptr);
        setParagraph(K::kEquation, c.text);
        ESelectionPtr s = select(0, 2);
        select(0, 0);
        const std::size_t settledCount = ScriptNode::nodeCount();
        for (int i = 0; i < 5; ++i) {
            view()->setSelection(s, true);
            // The install sweeps what it made and does not keep; nothing is
            // left waiting for someone else's sweep.
            const std::size_t installed = ScriptNode::nodeCount();
            ScriptNode::cleanUp();
            EXPECT_EQ(ScriptNode::nodeCount(), installed);
            select(0, 0);
        }
        EXPECT_EQ(ScriptNode::nodeCount(), settledCount);
    }
}

TEST_F(RangeFilter, GoodEquationWithoutTheCalculationCoreShowsNothing)
{
    TestGateway::install(true);
    // No rule filter maker registered: the range offers nothing and says nothing.
    MathFilter::setMaker(nullptr);
    setParagraph(K::kEquation, "x+1");
    ESelectionPtr s = select(0, 3);
    EXPECT_EQ(filterOf(s), nullptr);
    EXPECT_EQ(status(), "");
}

TEST_F(RangeFilter, NothingIsParsedUnlessEveryConditionHolds)
{
    enum Gateway { NoGateway, Closed, Open };
    struct Case {
        const char* name;
        Gateway gateway;
        K::ParKind kind;
        int from;
        int to;
        bool settled;
    };
    const Case cases[] = {
        {"no engine selected", NoGateway, K::kEquation, 0, 2, true},
        {"engine not open", Closed, K::kEquation, 0, 2, true},
        {"range still being dragged", Open, K::kEquation, 0, 2, false},
        {"caret", Open, K::kEquation, 1, 1, true},
        {"text paragraph", Open, K::kText, 0, 2, true},
        {"code paragraph", Open, K::kCode, 0, 2, true},
    };
    MathFilter::setMaker(&LoggingFilter::make);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.gateway == NoGateway)
            TestGateway::uninstall();
        else
            TestGateway::install(c.gateway == Open);
        // A syntax error would show if the paragraph were parsed; a good
        // equation would make a filter.
        for (const char* text : {"a+", "x+1"}) {
            setParagraph(c.kind, text);
            select(c.from, c.to, c.settled);
            EXPECT_EQ(status(), "") << text;
        }
        view()->setSelection(ESelectionPtr(), true);
    }
    EXPECT_EQ(gLog.made, 0);
}

} // namespace
