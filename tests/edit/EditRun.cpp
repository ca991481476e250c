// The steps of an edit run and the history they make. A step is one thing
// the user does (a key, a click, a menu command, Undo), drawn from the run's
// choices; after each, the document is laid out as the view lays it out and
// checked (EditOracles.h), and the saved body is kept for the undo oracle.
// A calculation goes to the run's engine (EditRunEngine.h), which answers at
// once or at a later step, so that the user edits while it runs.
#include "EditRun.h"
#include "EditRunEngine.h"

#include "../document/DocModelSupport.h"
#include "app/QTarvolinWidget.h"
#include "calculation/CalculationSetup.h"
#include "calculation/GGateway.h"
#include "calculation/MathCompMaker.h"
#include "calculation/MathRuleFilter.h"
#include "document/EActionRegistry.h"
#include "document/ECompList.h"
#include "document/EDocBlock.h"
#include "document/EEditorSelection.h"
#include "document/EGraphics.h"
#include "document/EParParRange.h"
#include "document/EStructComp.h"
#include "document/ETextRange.h"
#include "document/SpaceLayout.h"
#include "document/WordLayout.h"
#include "framework/TClipboard.h"
#include "framework/TCommandIds.h"
#include "math/ECalculationPlaceholder.h"
#include "math/MConstructs.h"
#include "mathmodel/ScriptNode.h"
#include "parsers/PLineParser.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QElapsedTimer>
#include <QImage>
#include <QKeyEvent>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QStringList>
#include <QThread>
#include <QUndoStack>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <random>
#include <sstream>

namespace editrun {

int Choices::next()
{
    return at_ < size_ ? data_[at_++] : (at_++, 0);
}

int Choices::pick(int n)
{
    if (n <= 1)
        return 0;
    int value = next();
    if (n > 256)
        value |= next() << 8;
    return value % n;
}

int versionOf(uint8_t flags)
{
    const int version = flags >> kVersionShift;
    return version <= kNewestVersion ? version : 0;
}

std::vector<uint8_t> fixedRunInput(uint32_t seed, bool tall, int steps, size_t choiceBytes, int version)
{
    const int flags = (tall ? kTall | kOnScreen : 0) | version << kVersionShift;
    std::vector<uint8_t> input = {uint8_t(flags), uint8_t(steps & 0xff), uint8_t((steps >> 8) & 0xff)};
    std::mt19937 random(seed);
    while (input.size() < kHeaderBytes + choiceBytes) {
        const uint32_t number = random();
        for (int k = 0; k < 4 && input.size() < kHeaderBytes + choiceBytes; ++k)
            input.push_back(uint8_t(number >> (8 * k)));
    }
    return input;
}

void startUp()
{
    static bool started = false;
    if (started)
        return;
    docmodel::startModel();
    MConstructs::registerMakers();
    CalculationSetup::registerAll();
    started = true;
}

namespace {

template <typename T, size_t n>
constexpr int countOf(const T (&)[n])
{
    return int(n);
}

const char* const kWords[] = {"a", "word", " ", "more text ", "x", "longer words that wrap ", "q.",
                              // Combining accents, as pasted text has them, and typed onto letters.
                              "e\u0301", "cafe\u0301 cre\u0300me", "x\u0302+y\u20d7", "\u0308"};

const char* const kInner[] = {"", "n", "x+1", "ab c", "2"};

const int kKinds[] = {CommandId::FormatTitle,         CommandId::FormatSection,
                      CommandId::FormatHeading,       CommandId::FormatParagraph,
                      CommandId::FormatEnumerated,    CommandId::FormatSubEnumerated,
                      CommandId::FormatItemized,      CommandId::FormatSubItemized,
                      CommandId::FormatPlainEquation, CommandId::FormatNumberedEquation,
                      CommandId::FormatSourceCode};

// The constructs that come without a dialog.
const int kElements[] = {CommandId::Fraction,  CommandId::Exponent,        CommandId::Subscript,
                         CommandId::Radical,   CommandId::Group,           CommandId::AbsoluteValue,
                         CommandId::Summation, CommandId::Integral,        CommandId::Limit,
                         CommandId::Prime,     CommandId::TotalDerivative, CommandId::PartialDerivative};

const int kStyles[] = {CommandId::StylePlain, CommandId::StyleItalic, CommandId::StyleBold,
                       CommandId::StyleMath, CommandId::StyleTypewriter};

struct MoveKey {
    int key;
    const char* name;
};
const MoveKey kMoves[] = {
    {Qt::Key_Left, "Left"},     {Qt::Key_Right, "Right"}, {Qt::Key_Up, "Up"},
    {Qt::Key_Down, "Down"},     {Qt::Key_Home, "Home"},   {Qt::Key_End, "End"},
    {Qt::Key_Delete, "Delete"}, {Qt::Key_Tab, "Tab"},     {Qt::Key_PageDown, "Page Down"},
    {Qt::Key_PageUp, "Page Up"}};

// Text another program put on the clipboard.
QString pastedText(int which)
{
    switch (which) {
    case 0: return QStringLiteral("Cre\u0300me bru\u0302le\u0301e, a\u0308 and n\u0303");
    case 1: {
        QStringList lines;
        for (int i = 1; i <= 40; ++i)
            lines << QStringLiteral(
                         "pasted paragraph %1 with words enough to wrap onto a second line of the page")
                         .arg(i);
        return lines.join(QLatin1Char('\n'));
    }
    case 2: return QStringLiteral("\u0301 a mark with no letter before it");
    case 3: return QStringLiteral("tab\tseparated\tcolumns\r\nand a second line");
    default: return QStringLiteral("x\u20d7 + y\u0302 = z\u0304\u0301");
    }
}
constexpr int kPastedTexts = 5;

enum class Step {
    TypeAt,
    TypeAtSelection,
    BackspaceAtStart,
    BackspaceAt,
    BackspaceAtSelection,
    ReturnAt,
    CopyAndPaste,
    Cut,
    DeleteRange,
    Kind,
    Element,
    IntoList,
    Calculate,
    EngineAnswers,
    Undo,
    Redo,
    Move,
    Click,
    Drag,
    PasteText,
    Scroll,
    Paint,
    Style,
    SelectAll,
    CalculateLater,
    PlaceholderEdit,
};

const char* const kStepNames[] = {"TypeAt",
                                  "TypeAtSelection",
                                  "BackspaceAtStart",
                                  "BackspaceAt",
                                  "BackspaceAtSelection",
                                  "ReturnAt",
                                  "CopyAndPaste",
                                  "Cut",
                                  "DeleteRange",
                                  "Kind",
                                  "Element",
                                  "IntoList",
                                  "Calculate",
                                  "EngineAnswers",
                                  "Undo",
                                  "Redo",
                                  "Move",
                                  "Click",
                                  "Drag",
                                  "PasteText",
                                  "Scroll",
                                  "Paint",
                                  "Style",
                                  "SelectAll",
                                  "CalculateLater",
                                  "PlaceholderEdit"};

// The first version: typing and Undo come twice as often as the rest. The
// second appends calculations answered later, edits of their placeholders
// while they wait, answers, Undo and Redo, so that a run often undoes and
// redoes around an answer that came late.
const Step kSteps[] = {
    Step::TypeAt, Step::TypeAt, Step::TypeAtSelection, Step::BackspaceAtStart, Step::BackspaceAt,
    Step::BackspaceAtSelection, Step::ReturnAt, Step::CopyAndPaste, Step::Cut, Step::DeleteRange, Step::Kind,
    Step::Element, Step::IntoList, Step::Calculate, Step::EngineAnswers, Step::Undo, Step::Undo, Step::Redo,
    Step::Move, Step::Click, Step::Drag, Step::PasteText, Step::Scroll, Step::Paint, Step::Style,
    Step::SelectAll,
    // The second version.
    Step::CalculateLater, Step::CalculateLater, Step::PlaceholderEdit, Step::PlaceholderEdit,
    Step::PlaceholderEdit, Step::EngineAnswers, Step::Undo, Step::Redo, Step::Redo};
const int kStepsOfVersion[] = {26, countOf(kSteps)};
static_assert(sizeof(kStepsOfVersion) / sizeof(kStepsOfVersion[0]) == kNewestVersion + 1,
              "every version has its count of steps");

Tally gTally;

constexpr int kViewWidth = 700;
constexpr int kViewHeight = 500;

// With TARVOLIN_EDIT_RUN_TRACE set, every step is told on the standard error
// once done, and every undo and redo of the passes over the history before
// it runs, so that a run that crashes shows how it got there.
void trace(const std::string& what)
{
    static const bool tracing = !qEnvironmentVariableIsEmpty("TARVOLIN_EDIT_RUN_TRACE");
    if (tracing) {
        std::fputs((what + "\n").c_str(), stderr);
        std::fflush(stderr);
    }
}

// What the run knows of the saved body at a place of the history, and where
// that came from: the step that made it, a change outside the history
// carried to it, or an Undo or Redo that found it there first.
enum class Origin { Nothing, Made, Carried, Learned, LearnedInPass };
struct Kept {
    Origin origin = Origin::Nothing;
    // The body as seen there; empty where it was carried and not seen since.
    QByteArray body;
    // Its blocks, read when first needed; a carried body has only these.
    std::vector<SavedBlock> blocks;
    bool blocksRead = false;
    // A change of kind or style keeps the text: where the body is not known
    // for it, the text of its blocks still is. Where the body is known, its
    // text came from here; Nothing then means from where the body came.
    Origin textOrigin = Origin::Nothing;
    std::vector<QString> texts;
};

Origin textOriginOf(const Kept& kept)
{
    return kept.textOrigin != Origin::Nothing ? kept.textOrigin : kept.origin;
}

// What a command did when the step that made it ran: the saved bodies
// before and after it. An Undo or Redo of it must make the same change to
// whatever body it finds, where the changes outside the history since then
// lie apart from what the command changed.
struct Done {
    QByteArray before;
    QByteArray after;
    bool known = false;
    // The count of changes outside the history when it was kept: typing
    // merged into the command later extends it only where none came between.
    long outsideAt = 0;
    // What the command's Undo took out is not what it put in: a change
    // outside the history touched it while it was done (an answer laid in
    // its placeholder, a style set on typed characters), so that what its
    // Redo brings back is not known from it alone.
    bool changedWhileDone = false;
    // Kept by the step that made the command or by its last Redo: a Redo
    // makes again what the last one made from the same body, where the
    // change an Undo took back need not be what a Redo of a command that
    // makes its change anew makes (makesAnew).
    bool fromRedo = true;
};

// The body an Undo or Redo must leave: blocks, and, where the command and a
// change outside the history both changed one paragraph, that paragraph's
// parts (blockParts) in place of its bytes.
struct Expected {
    std::vector<SavedBlock> blocks;
    int partsOf = -1;
    std::vector<QByteArray> parts;
    // Worked out from the very body the command changed: nothing outside
    // the history came between. Elsewhere where the command's change lies
    // is read from the bodies alone, and a part it put in that equals the
    // one beside or before it (a paragraph pasted above its copy, numbered
    // anew) can make it seem to lie elsewhere: there the text decides.
    bool sure = false;
};

std::string expectedDifference(const QByteArray& now, const Expected& expected);

// A calculation's placeholder in the document: its container, its place
// there, and the paragraph it lies in.
struct PlaceholderAt {
    ETextContainer* container;
    int at;
    int paragraph;
};

class Run {
public:
    Run(Choices& choices, uint8_t flags) : choices_(choices), flags_(flags), version_(versionOf(flags)) {}
    ~Run();
    Outcome go(int steps);

private:
    int pick(int n) { return choices_.pick(n); }

    EDocument* doc() const { return view_->getDocument(); }
    ETextFlow* flow() const { return doc()->getFlow(); }
    int blocks() const { return flow()->getCount(); }
    EParagraph* par(int i) const { return dynamic_cast<EParagraph*>(flow()->getElement(i)); }
    QUndoStack* undo() const { return view_->getUndoStack(); }

    // False when the engine does not open.
    bool startView();
    static void forgetOtherRuns();
    void startDocument();
    void layout();
    void setSelection(const boost::shared_ptr<ESelection>& selection)
    {
        view_->setSelection(selection, true);
    }
    void key(int code, const QString& text = QString(), Qt::KeyboardModifiers mods = Qt::NoModifier);
    void type(const QString& s);
    void command(int id);
    void mouse(QEvent::Type type, const QPoint& point);
    void formula(EParagraph* p, const char* text);

    // A paragraph's index, or -1 when the block drawn is none.
    int anyParagraph();
    int anyPosition(int p) { return pick(par(p)->getCount() + 1); }
    std::string caretAnywhere();
    std::string anyRange();
    QPoint anyPoint();
    std::vector<ETextContainer*> lists() const;

    std::string step();
    std::string calculate(bool later);
    std::vector<PlaceholderAt> placeholders() const;
    std::string editPlaceholder();
    std::string letEngineAnswer(bool all);
    // The calculations the engine holds answer, oldest first, until count
    // are left; false when the engine does not answer.
    bool answerUntil(int count);
    void closeMessages();

    std::string check(int stepIndex);
    // The body is the document's as saved now.
    std::string noteState(const std::string& action, const QByteArray& now);
    // What an Undo or Redo of the command at a place of the history must
    // leave, from the body it found; false where that cannot be worked out.
    bool expectedAfterMove(size_t at, bool back, Expected* expected);
    bool expectedTextAfterMove(size_t at, bool back, std::vector<QString>* texts);
    void keepDone(size_t changed, size_t count, size_t index, const QByteArray& now);
    const std::vector<SavedBlock>& blocksOfBody(const QByteArray& body);
    bool sameContentPutIn(const Done& done, const QByteArray& undone, const QByteArray& wasDone);
    bool mayHoldAPlaceholder(const Done& done, bool takenOut);
    // Makes a change that is no undo step, and carries it to the bodies
    // kept at the other places of the history.
    void outside(const std::function<void()>& change, bool answer = false);
    void carryOutsideChange(const QByteArray& before, const QByteArray& after, bool answer);
    const std::vector<SavedBlock>& blocksOf(Kept& kept);
    // What the run knew of the body there is gone; with keepText, its text
    // stays known.
    void forget(Kept& kept, bool keepText);
    std::string undoAndRedoAll();
    std::string stepName(int index) const;
    std::string fault(const std::string& what) const;

    Choices& choices_;
    uint8_t flags_;
    int version_;
    std::unique_ptr<QScrollArea> area_;
    std::unique_ptr<QTarvolinWidget> ownView_;
    QTarvolinWidget* view_ = nullptr;
    RunEngine* engine_ = nullptr;
    // Calculations posted whose answer the run holds back.
    int held_ = 0;
    // The rule the next rule menu chooses.
    int menuChoice_ = -1;
    // What the run knows of the saved body at each index of the undo stack.
    std::vector<Kept> states_;
    // The saved body the last check saw, and the layout of the document
    // read anew from it.
    QByteArray bytes_;
    FreshLayout fresh_;
    // The command at each place of the undo history and the step that made
    // it, for a report.
    std::vector<const QUndoCommand*> commands_;
    std::vector<std::string> madeBy_;
    // A change outside the undo history changed the history too, so that
    // nothing is carried; the step moved in the history.
    bool outsideHistory_ = false;
    bool movedInHistory_ = false;
    // Below this place of the history, a change outside it touched what a
    // step had put in. Undo takes such a step's content out with the change;
    // Redo of typing or a paste makes it anew, without the change. Once a
    // Redo starts below it, what the history brings back above is learned
    // again.
    size_t floor_ = 0;
    // The same for a change that changed the text (an answer laid in).
    size_t textFloor_ = 0;
    // Where the Redo being noted started from, or -1.
    int redoFrom_ = -1;
    // What the last move was compared with.
    bool lastMoveDerived_ = false;
    Origin lastMoveOrigin_ = Origin::Nothing;
    Origin lastMoveTextOrigin_ = Origin::Nothing;
    // What each command of the history did when a step made it, and the
    // body and place the last note saw.
    std::vector<Done> done_;
    QByteArray lastBody_;
    size_t lastIndex_ = 0;
    // Changes outside the history so far.
    long outsideCount_ = 0;
    // The blocks of the bodies the last moves worked with.
    std::vector<std::pair<QByteArray, std::vector<SavedBlock>>> blocksSeen_;
    // The passes over the history at the end run.
    bool inPasses_ = false;
    QStringList recent_;
    int stepsDone_ = 0;
};

Run::~Run()
{
    MathRuleFilter::setMenuRunner([](TView*, const QStringList&, const QPoint&) { return -1; });
    if (view_) {
        // The selection's rule filter and the undo steps hold parts of the
        // engine's node arena, which goes with the engine.
        view_->setSelection(boost::shared_ptr<ESelection>(), true);
        view_->getUndoStack()->clear();
    }
    GGateway::setEngine(QStringLiteral("None"));
    closeMessages();
    area_.reset();
    ownView_.reset();
    closeMessages();
    // What the run kept for itself goes with it, so that a leak check
    // finds as much memory taken as before the run.
    forgetOtherRuns();
}

void Run::forgetOtherRuns()
{
    QGuiApplication::clipboard()->setText(QString());
    TClipboard::getInstance()->checkClipboard();
    WordLayout::clearMeasureCache();
    SpaceLayout::clearMeasureCache();
}

bool Run::startView()
{
    // Nothing of another run may reach this one: not its clipboard, and not
    // the measurements it kept, which a layout takes instead of measuring.
    forgetOtherRuns();
    engine_ = RunEngine::install();
    ownView_.reset(new QTarvolinWidget(nullptr));
    view_ = ownView_.get();
    view_->stopBlinking();
    // The run lays the document out itself, as a paint would; a paint of the
    // view's own, on a context of the screen's, must not come between.
    view_->setUpdatesEnabled(false);
    view_->resize(kViewWidth, kViewHeight);
    if (flags_ & kOnScreen) {
        // A view on the screen keeps units only near what it shows; the
        // document read anew has no view and keeps them over thousands of
        // rows more, nearly always all of them.
        area_.reset(new QScrollArea);
        area_->resize(kViewWidth + 20, kViewHeight);
        area_->setWidget(ownView_.release());
        view_->setScrollArea(area_.get());
        area_->show();
    }
    const bool opened = engine_->open(view_);
    MathRuleFilter::setMenuRunner([this](TView*, const QStringList& entries, const QPoint&) {
        return menuChoice_ < entries.size() ? menuChoice_ : -1;
    });
    return opened;
}

void Run::formula(EParagraph* p, const char* text)
{
    PLineParser parser(text);
    MathCompMaker::build(parser.doParse(), p);
    p->markChanged(true);
}

// A title, text that wraps, formulas, an empty paragraph, code, a list;
// a tall document also reaches past the rows a layout keeps units in.
void Run::startDocument()
{
    using K = EParFormat;
    const QString wrapping = QStringLiteral("Some text before the formulas, long enough to wrap onto a "
                                            "second line of the page when it is laid out.");
    std::vector<std::pair<K::ParKind, QString>> paragraphs = {
        {K::kTitle, "A short title"}, {K::kText, wrapping},
        {K::kDisplayed, ""},          {K::kText, ""},
        {K::kEquation, ""},           {K::kCode, "int main"},
        {K::kCode, "return 0"},       {K::kEnumeration, "an item"},
        {K::kText, "Closing words."}};
    if (flags_ & kTall)
        for (int i = 0; i < 80; ++i)
            paragraphs.emplace_back(i % 3 == 0 ? K::kCode : K::kText,
                                    i % 2 ? wrapping + " " + wrapping + " " + wrapping : "Short one.");
    // The selection of the empty document goes before its paragraph does.
    setSelection(boost::shared_ptr<ESelection>());
    while (flow()->getCount() > 0)
        flow()->removeElement(0)->free();
    for (const auto& entry : paragraphs) {
        auto* p = new EParagraph(entry.first);
        flow()->appendElement(p);
        if (!entry.second.isEmpty())
            p->appendPlainText(entry.second);
    }
    formula(par(2), "(x^2+1)/(2*y)+sqrt(z)");
    formula(par(4), "a=b/c");
    layout();
    setSelection(par(0)->positionToInsertion(0));
    layout();
    undo()->clear();
}

void Run::layout()
{
    layOut(doc());
    if (area_)
        view_->resize(kViewWidth, std::max(kViewHeight, doc()->layoutSize().height()));
}

void Run::key(int code, const QString& text, Qt::KeyboardModifiers mods)
{
    QKeyEvent event(QEvent::KeyPress, code, mods, text);
    QApplication::sendEvent(view_, &event);
    layout();
}

void Run::type(const QString& s)
{
    for (QChar c : s)
        key(c.isLetter() ? Qt::Key_A + (c.toUpper().unicode() - 'A') : Qt::Key_Space, QString(c));
}

void Run::command(int id)
{
    view_->getActionRegistry()->actionTriggered(id);
    layout();
}

void Run::mouse(QEvent::Type type, const QPoint& point)
{
    const Qt::MouseButtons buttons = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, QPointF(point), Qt::LeftButton, buttons, Qt::NoModifier);
    QApplication::sendEvent(view_, &event);
}

int Run::anyParagraph()
{
    const int p = pick(blocks());
    return par(p) ? p : -1;
}

std::string Run::caretAnywhere()
{
    const int p = anyParagraph();
    if (p < 0)
        return "no paragraph";
    const int at = anyPosition(p);
    setSelection(par(p)->positionToInsertion(at));
    return "paragraph " + std::to_string(p) + " at " + std::to_string(at);
}

// A range within a paragraph or across several; empty when there is none.
std::string Run::anyRange()
{
    const int p = anyParagraph();
    if (p < 0)
        return std::string();
    int q = std::min(blocks() - 1, p + pick(3));
    if (!par(q))
        q = p;
    int a = anyPosition(p);
    int b = anyPosition(q);
    if (p == q) {
        if (par(p)->getCount() == 0)
            return std::string();
        if (a == b)
            b = a < par(p)->getCount() ? a + 1 : a - 1;
        setSelection(par(p)->rangeToSelection(std::min(a, b), std::max(a, b)));
    } else {
        setSelection(boost::shared_ptr<ESelection>(new EParParRange(par(p), a, par(q), b)));
    }
    return "paragraph " + std::to_string(p) + " at " + std::to_string(a) + " to paragraph "
           + std::to_string(q) + " at " + std::to_string(b);
}

// A point over a block, or just beside the text.
QPoint Run::anyPoint()
{
    const int b = pick(blocks());
    const QRect box = flow()->getElement(b)->getExtendedLocation();
    return QPoint(pick(kViewWidth), box.top() + pick(std::max(1, box.height())));
}

// Every component list inside the paragraphs' structures, outermost first.
std::vector<ETextContainer*> Run::lists() const
{
    std::vector<ETextContainer*> out;
    std::function<void(ETextContainer*)> walk = [&](ETextContainer* c) {
        for (ETextComp* component : c->getElements())
            if (auto* structure = dynamic_cast<EStructComp*>(component))
                for (int l = 0; l < structure->getComponentListCount(); ++l)
                    if (ECompList* list = structure->getComponentList(l)) {
                        out.push_back(list);
                        walk(list);
                    }
    };
    for (int i = 0; i < blocks(); ++i)
        if (EParagraph* p = par(i))
            walk(p);
    return out;
}

void Run::closeMessages()
{
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* box = qobject_cast<QMessageBox*>(widget))
            box->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

bool Run::answerUntil(int count)
{
    QElapsedTimer clock;
    clock.start();
    // The limit only ends a wait for what never comes; the engine answers
    // at once once let go.
    while (engine_->pendingCalculations() > count) {
        if (clock.elapsed() > 120000)
            return false;
        QApplication::processEvents(QEventLoop::AllEvents, 20);
        if (engine_->pendingCalculations() > count)
            QThread::yieldCurrentThread();
    }
    closeMessages();
    layout();
    return true;
}

std::string Run::letEngineAnswer(bool all)
{
    if (held_ == 0)
        return "no calculation waits";
    const int answered = all ? held_ : 1;
    bool done = false;
    outside(
        [&] {
            engine_->letGo(answered);
            held_ -= answered;
            done = answerUntil(held_);
        },
        true);
    if (!done)
        return std::string();
    return all ? "the engine answers every calculation" : "the engine answers its oldest calculation";
}

// A rule chosen from the menu of a range in an equation, as the user
// chooses it; the engine answers at once or is held until a later step.
// A calculation meant to be answered later works on a whole equation, which
// always has a rule menu, and makes an equation below a paragraph when the
// document has none.
std::string Run::calculate(bool later)
{
    std::vector<int> equations;
    for (int i = 0; i < blocks(); ++i)
        if (par(i) && par(i)->isEquation() && (!later || par(i)->getCount() > 0))
            equations.push_back(i);
    std::string made;
    if (equations.empty() && later) {
        const int below = anyParagraph();
        if (below < 0)
            return "no equation to calculate in";
        setSelection(par(below)->positionToInsertion(par(below)->getCount()));
        key(Qt::Key_Return, "\r");
        noteState("Return below paragraph " + std::to_string(below), docmodel::bodyBytes(doc()));
        outside([&] { command(CommandId::FormatNumberedEquation); });
        type(QStringLiteral("x^2+1"));
        made = "an equation made below paragraph " + std::to_string(below) + ", then ";
        noteState(made + "x^2+1 typed in it", docmodel::bodyBytes(doc()));
        for (int i = 0; i < blocks(); ++i)
            if (par(i) && par(i)->isEquation() && par(i)->getCount() > 0)
                equations.push_back(i);
    }
    if (equations.empty())
        return made + "no equation to calculate in";
    const int p = equations[size_t(pick(int(equations.size())))];
    const int count = par(p)->getCount();
    int from = later ? 0 : pick(count + 1);
    int to = later ? count : pick(count + 1);
    if (from > to)
        std::swap(from, to);
    if (from == to)
        from = 0, to = count;
    setSelection(par(p)->rangeToSelection(from, to));
    menuChoice_ = pick(4);
    const int answer = pick(answerCount() + 1) - 1;
    const bool hold = later || pick(2) == 1;
    std::ostringstream out;
    out << made << "rule " << menuChoice_ << " on paragraph " << p << " at " << from << ".." << to
        << ", answered with " << answerText(answer) << (hold ? " later" : " at once");
    auto* range = dynamic_cast<ETextRange*>(view_->getSelection().get());
    if (!range || !range->getFilter()) {
        out << ": no rule menu";
        return out.str();
    }
    const int pending = engine_->pendingCalculations();
    engine_->plan(answer);
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5), view_->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(view_, &event);
    layout();
    if (engine_->pendingCalculations() == pending) {
        engine_->unplan();
        out << ": nothing posted";
        return out.str();
    }
    ++held_;
    ++gTally.calculationsPosted;
    if (!hold) {
        // The body with the placeholder is the one the calculation's undo
        // step made; the answer then comes outside the history.
        noteState(out.str(), docmodel::bodyBytes(doc()));
        if (letEngineAnswer(true).empty())
            return std::string();
    }
    return out.str();
}

std::vector<PlaceholderAt> Run::placeholders() const
{
    std::vector<PlaceholderAt> out;
    std::function<void(ETextContainer*, int)> walk = [&](ETextContainer* c, int paragraph) {
        for (int i = 0; i < c->getCount(); ++i) {
            ETextComp* component = c->getComponent(i);
            if (dynamic_cast<ECalculationPlaceholder*>(component))
                out.push_back({c, i, paragraph});
            else if (auto* structure = dynamic_cast<EStructComp*>(component))
                for (int l = 0; l < structure->getComponentListCount(); ++l)
                    if (ECompList* list = structure->getComponentList(l))
                        walk(list, paragraph);
        }
    };
    for (int i = 0; i < blocks(); ++i)
        if (EParagraph* p = par(i))
            walk(p, i);
    return out;
}

// What the user does to a calculation's placeholder while the calculation
// runs: deletes it with what stands beside it, types over it, cuts it, wraps
// it in a construct, takes it out with Backspace or moves it to a paragraph
// of its own with Return. With no placeholder in the document, a calculation
// is posted to be answered later.
std::string Run::editPlaceholder()
{
    const std::vector<PlaceholderAt> all = placeholders();
    if (all.empty())
        return "no placeholder, so " + calculate(true);
    ++gTally.placeholderEdits;
    const PlaceholderAt one = all[size_t(pick(int(all.size())))];
    ETextContainer* c = one.container;
    const int at = one.at;
    const int from = at - pick(std::min(at, 3) + 1);
    const int to = at + 1 + pick(std::min(c->getCount() - at - 1, 3) + 1);
    std::ostringstream out;
    out << "the placeholder at " << at << " of "
        << (c == par(one.paragraph) ? "paragraph " : "a list in paragraph ") << one.paragraph;
    switch (pick(6)) {
    case 0:
        setSelection(c->rangeToSelection(from, to));
        key(Qt::Key_Backspace);
        out << ", Backspace over " << from << ".." << to;
        break;
    case 1: {
        const char* word = kWords[pick(countOf(kWords))];
        setSelection(c->rangeToSelection(at, at + 1));
        type(QString::fromUtf8(word));
        out << ", typed over with \"" << word << "\"";
        break;
    }
    case 2:
        setSelection(c->rangeToSelection(from, to));
        command(CommandId::Cut);
        out << ", cut with " << from << ".." << to;
        break;
    case 3: {
        const int element = kElements[pick(countOf(kElements))];
        setSelection(c->rangeToSelection(from, to));
        command(element);
        out << ", " << from << ".." << to << " made element " << element;
        break;
    }
    case 4:
        setSelection(c->positionToInsertion(at + 1));
        key(Qt::Key_Backspace);
        out << ", Backspace after it";
        break;
    default: {
        const bool before = pick(2) == 0;
        setSelection(c->positionToInsertion(before ? at : at + 1));
        key(Qt::Key_Return, "\r");
        out << ", Return " << (before ? "before" : "after") << " it";
        break;
    }
    }
    return out.str();
}

std::string Run::step()
{
    std::ostringstream out;
    switch (kSteps[pick(kStepsOfVersion[version_])]) {
    case Step::TypeAt: {
        const std::string where = caretAnywhere();
        const char* word = kWords[pick(countOf(kWords))];
        type(QString::fromUtf8(word));
        return "typing \"" + std::string(word) + "\" in " + where;
    }
    case Step::TypeAtSelection: {
        const char* word = kWords[pick(countOf(kWords))];
        type(QString::fromUtf8(word));
        return "typing \"" + std::string(word) + "\" at the selection";
    }
    case Step::BackspaceAtStart: {
        const int p = anyParagraph();
        if (p < 0)
            return "no paragraph";
        setSelection(par(p)->positionToInsertion(0));
        key(Qt::Key_Backspace);
        return "Backspace at the start of paragraph " + std::to_string(p);
    }
    case Step::BackspaceAt: {
        const std::string where = caretAnywhere();
        key(Qt::Key_Backspace);
        return "Backspace in " + where;
    }
    case Step::BackspaceAtSelection: key(Qt::Key_Backspace); return "Backspace at the selection";
    case Step::ReturnAt: {
        const std::string where = caretAnywhere();
        key(Qt::Key_Return, "\r");
        return "Return in " + where;
    }
    case Step::CopyAndPaste: {
        const std::string copied = anyRange();
        if (copied.empty())
            return "nothing to copy";
        command(CommandId::Copy);
        const std::string where = pick(4) == 0 ? anyRange() : caretAnywhere();
        command(CommandId::Paste);
        return "copy of " + copied + ", pasted in " + where;
    }
    case Step::Cut: {
        const std::string cut = anyRange();
        if (cut.empty())
            return "nothing to cut";
        command(CommandId::Cut);
        return "cut of " + cut;
    }
    case Step::DeleteRange: {
        const std::string removed = anyRange();
        if (removed.empty())
            return "nothing to delete";
        key(Qt::Key_Backspace);
        return "Backspace over " + removed;
    }
    case Step::Kind: {
        const std::string where = pick(3) == 0 ? anyRange() : caretAnywhere();
        const int kind = kKinds[pick(countOf(kKinds))];
        outside([&] { command(kind); });
        return "kind " + std::to_string(kind) + " for " + (where.empty() ? "the selection" : where);
    }
    case Step::Element: {
        const std::string where = pick(2) == 0 ? anyRange() : caretAnywhere();
        const int element = kElements[pick(countOf(kElements))];
        const char* inner = kInner[pick(countOf(kInner))];
        command(element);
        noteState("element " + std::to_string(element), docmodel::bodyBytes(doc()));
        type(QString::fromUtf8(inner));
        return "element " + std::to_string(element) + " at " + (where.empty() ? "the selection" : where)
               + ", \"" + inner + "\" typed in it";
    }
    case Step::IntoList: {
        const std::vector<ETextContainer*> all = lists();
        if (all.empty())
            return "no list to go into";
        const int which = pick(int(all.size()));
        ETextContainer* list = all[size_t(which)];
        const int at = pick(list->getCount() + 1);
        setSelection(list->positionToInsertion(at));
        layout();
        out << "caret in list " << which << " at " << at;
        switch (pick(3)) {
        case 0: {
            const char* inner = kInner[pick(countOf(kInner))];
            type(QString::fromUtf8(inner));
            out << ", \"" << inner << "\" typed";
            break;
        }
        case 1:
            key(Qt::Key_Backspace);
            out << ", Backspace";
            break;
        default: break;
        }
        return out.str();
    }
    case Step::Calculate: return calculate(false);
    case Step::CalculateLater: return calculate(true);
    case Step::PlaceholderEdit: return editPlaceholder();
    case Step::EngineAnswers: {
        const bool waiting = held_ > 0;
        std::string done = letEngineAnswer(false);
        if (waiting && !done.empty())
            ++gTally.answeredLater;
        return done;
    }
    case Step::Undo:
        undo()->undo();
        layout();
        movedInHistory_ = true;
        return "Undo";
    case Step::Redo:
        redoFrom_ = undo()->index();
        undo()->redo();
        layout();
        movedInHistory_ = true;
        return "Redo";
    case Step::Move: {
        const MoveKey& move = kMoves[pick(countOf(kMoves))];
        const bool shift = pick(2) == 1;
        key(move.key, move.key == Qt::Key_Tab ? QStringLiteral("\t") : QString(),
            shift ? Qt::ShiftModifier : Qt::NoModifier);
        return std::string(shift ? "Shift+" : "") + move.name;
    }
    case Step::Click: {
        const QPoint point = anyPoint();
        mouse(QEvent::MouseButtonPress, point);
        mouse(QEvent::MouseButtonRelease, point);
        layout();
        out << "click at " << point.x() << "," << point.y();
        return out.str();
    }
    case Step::Drag: {
        const QPoint from = anyPoint();
        const QPoint to = anyPoint();
        mouse(QEvent::MouseButtonPress, from);
        mouse(QEvent::MouseMove, (from + to) / 2);
        mouse(QEvent::MouseMove, to);
        mouse(QEvent::MouseButtonRelease, to);
        layout();
        out << "drag from " << from.x() << "," << from.y() << " to " << to.x() << "," << to.y();
        return out.str();
    }
    case Step::PasteText: {
        const int which = pick(kPastedTexts);
        const std::string where = pick(3) == 0 ? anyRange() : caretAnywhere();
        QGuiApplication::clipboard()->setText(pastedText(which));
        TClipboard::getInstance()->checkClipboard();
        view_->checkClipboard();
        command(CommandId::Paste);
        return "text " + std::to_string(which) + " of another program pasted in "
               + (where.empty() ? "the selection" : where);
    }
    case Step::Scroll: {
        const int eighth = pick(9);
        if (!area_)
            return "no scrolling off the screen";
        QScrollBar* bar = area_->verticalScrollBar();
        bar->setValue(bar->maximum() * eighth / 8);
        layout();
        return "scrolled to " + std::to_string(eighth) + " eighths";
    }
    case Step::Paint: {
        const int b = pick(blocks());
        const int top = flow()->getElement(b)->getExtendedLocation().top();
        // A screenful from the block's top, on the page of the layouts.
        QImage screen(kViewWidth, kViewHeight, QImage::Format_ARGB32_Premultiplied);
        // The view paints on a page it has filled; what the document leaves
        // blank must not be read from memory nobody wrote.
        screen.fill(Qt::white);
        screen.setDotsPerMeterX(2835);
        screen.setDotsPerMeterY(2835);
        {
            QPainter painter(&screen);
            painter.translate(0, -top);
            EGraphics g(&screen, &painter, 12, 1.0, 504);
            doc()->draw(&g, QRect(0, top, kViewWidth, kViewHeight));
        }
        layout();
        return "paint from block " + std::to_string(b);
    }
    case Step::Style: {
        const std::string where = anyRange();
        const int style = kStyles[pick(countOf(kStyles))];
        if (where.empty())
            return "nothing to style";
        outside([&] { command(style); });
        return "style " + std::to_string(style) + " for " + where;
    }
    case Step::SelectAll: {
        command(CommandId::SelectAll);
        switch (pick(3)) {
        case 0: type(QStringLiteral("all")); return "Select All, typed over";
        case 1: key(Qt::Key_Backspace); return "Select All, Backspace";
        default: command(CommandId::Copy); return "Select All, Copy";
        }
    }
    }
    return "nothing";
}

// Keeps the saved body at the history's place the step left, and the step
// that made each command. A step back or forth in the history must bring
// back the body known at that place. The bodies above a place whose command
// changed belong to a history that is gone.
std::string Run::noteState(const std::string& action, const QByteArray& now)
{
    const size_t index = size_t(undo()->index());
    const size_t count = size_t(undo()->count());
    const bool moved = movedInHistory_;
    std::string found;
    size_t changed = count;
    for (size_t i = 0; i < count; ++i)
        if (i >= commands_.size() || commands_[i] != undo()->command(int(i))) {
            changed = i;
            break;
        }
    if (outsideHistory_) {
        trace("  a change outside the history changed it");
        for (Kept& kept : states_)
            forget(kept, false);
        floor_ = index;
        textFloor_ = index;
    } else if (redoFrom_ >= 0 && size_t(redoFrom_) < floor_) {
        // The content this Redo makes anew may lack a change outside the
        // history: every body above the place it started from is learned
        // again, and so is the one above any lower place a Redo starts from.
        const bool keepText = size_t(redoFrom_) >= textFloor_;
        for (size_t i = size_t(redoFrom_) + 1; i < states_.size(); ++i)
            forget(states_[i], keepText);
        floor_ = size_t(redoFrom_);
        textFloor_ = std::min(textFloor_, floor_);
    }
    redoFrom_ = -1;
    if (moved) {
        ++gTally.moves;
        const Origin origin = index < states_.size() ? states_[index].origin : Origin::Nothing;
        switch (origin) {
        case Origin::Made: ++gTally.againstMade; break;
        case Origin::Carried: ++gTally.againstCarried; break;
        case Origin::Learned: ++gTally.againstLearned; break;
        case Origin::LearnedInPass: ++gTally.againstLearnedInPass; break;
        case Origin::Nothing: break;
        }
        const Origin textOrigin = index < states_.size() ? textOriginOf(states_[index]) : Origin::Nothing;
        // Besides the body known there, or where none is, the change its
        // command made when a step made it, taken back or made again on the
        // body this move found.
        const bool back = action == "Undo";
        Expected expected;
        if (lastIndex_ == index) {
            // Nothing to undo or redo: the body stays.
            expected.blocks = blocksOfBody(lastBody_);
            expected.sure = true;
            lastMoveDerived_ = true;
        } else {
            lastMoveDerived_ = (back ? lastIndex_ == index + 1 : lastIndex_ + 1 == index)
                               && expectedAfterMove(back ? index : index - 1, back, &expected);
        }
        lastMoveOrigin_ = origin;
        lastMoveTextOrigin_ = textOrigin;
        if (lastMoveDerived_) {
            ++gTally.againstDerived;
            std::string difference = expectedDifference(now, expected);
            std::vector<QString> texts;
            if (!difference.empty() && !expected.sure) {
                ++gTally.derivedUnsure;
                if (!expectedTextAfterMove(back ? index : index - 1, back, &texts)
                    || textDifference(editrun::blocksOf(now), texts).empty())
                    difference.clear();
            }
            if (!difference.empty())
                found = action + " to step " + std::to_string(index) + " (" + action + " of "
                        + stepName(back ? int(index) : int(index) - 1) + "): " + difference
                        + " (the body the move found, with the change the command made when a step made it "
                        + (back ? "taken back)" : "made again)");
        }
        // Where the body cannot be worked out, the text can, wherever the
        // answers laid in since lie apart from the command's change: a kind
        // or a style leaves the text as it is, whichever paragraph a join's
        // Undo keeps, and a Redo of typing makes the same text anew.
        std::vector<QString> expectedTexts;
        const bool derivedText = !lastMoveDerived_ && lastIndex_ != index
                                 && (back ? lastIndex_ == index + 1 : lastIndex_ + 1 == index)
                                 && expectedTextAfterMove(back ? index : index - 1, back, &expectedTexts);
        if (derivedText) {
            const std::string difference = textDifference(editrun::blocksOf(now), expectedTexts);
            if (!difference.empty())
                found =
                    action + " to step " + std::to_string(index) + " (" + action + " of "
                    + stepName(back ? int(index) : int(index) - 1) + "): " + difference
                    + " (the text the move found, with the change the command made to it when a step made it "
                    + (back ? "taken back)" : "made again)");
        }
        if (origin == Origin::Nothing && lastMoveDerived_) {
            ++gTally.derivedOnly;
        } else if (origin == Origin::Nothing) {
            if (textOrigin == Origin::Made || textOrigin == Origin::Carried)
                ++gTally.againstText;
            else if (derivedText)
                ++gTally.againstDerivedText;
            else if (textOrigin != Origin::Nothing)
                ++gTally.againstTextLearned;
            else
                ++gTally.againstNothing;
        }
        if ((origin == Origin::Learned || origin == Origin::LearnedInPass) && !lastMoveDerived_)
            ++gTally.onlyAgainstLearned;
        if (origin == Origin::Nothing && textOrigin != Origin::Nothing) {
            const std::string difference = textDifference(editrun::blocksOf(now), states_[index].texts);
            if (!difference.empty())
                found = action + " to step " + std::to_string(index) + " (" + action + " of "
                        + stepName(action == "Undo" ? int(index) : int(index) - 1) + "): " + difference
                        + " (the text seen there; kinds or styles changed outside the history since)";
        }
        if (origin != Origin::Nothing) {
            const Kept& expected = states_[index];
            const std::string difference = expected.body.isEmpty() ? blocksDifference(now, expected.blocks)
                                                                   : bodyDifference(now, expected.body);
            if (!difference.empty())
                found = action + " to step " + std::to_string(index) + " (" + action + " of "
                        + stepName(action == "Undo" ? int(index) : int(index) - 1) + "): " + difference
                        + (origin == Origin::Carried ? " (the body seen there, with the changes outside the "
                                                       "history made since)"
                                                     : "");
        }
    }
    outsideHistory_ = false;
    movedInHistory_ = false;
    done_.resize(count);
    for (size_t i = changed; i < count; ++i)
        done_[i] = Done();
    if (!moved) {
        keepDone(changed, count, index, now);
    } else if (action == "Undo" ? lastIndex_ == index + 1 : lastIndex_ + 1 == index) {
        // The command's next Undo or Redo works from what this move left
        // and took: the change a Redo makes anew is what the next Redo
        // makes. An Undo keeps what a change outside the history made to
        // the command's content while it was done, which the next Redo may
        // not bring back (a Redo of typing makes its characters anew,
        // without a style set on them since).
        const bool back = action == "Undo";
        const size_t at = back ? index : index - 1;
        if (at < done_.size()) {
            const bool changed = back
                                 && (!done_[at].known || done_[at].changedWhileDone
                                     || !sameContentPutIn(done_[at], now, lastBody_));
            trace("  what command " + std::to_string(at) + " did is kept anew"
                  + (changed ? ", its Redo unsure" : ""));
            done_[at] =
                Done{back ? now : lastBody_, back ? lastBody_ : now, true, outsideCount_, changed, !back};
        }
    }
    lastBody_ = now;
    lastIndex_ = index;
    states_.resize(count + 1);
    for (size_t i = changed + 1; i <= count; ++i)
        forget(states_[i], false);
    trace("  noted at " + std::to_string(index) + " of " + std::to_string(count) + (moved ? " moved" : "")
          + ", origin before " + std::to_string(int(states_[index].origin)) + ", text "
          + std::to_string(int(textOriginOf(states_[index]))));
    Kept& here = states_[index];
    const Origin origin = !moved                           ? Origin::Made
                          : here.origin != Origin::Nothing ? here.origin
                          : inPasses_                      ? Origin::LearnedInPass
                                                           : Origin::Learned;
    const Origin textOrigin = moved ? textOriginOf(here) : Origin::Nothing;
    here = Kept();
    here.origin = origin;
    here.textOrigin = textOrigin;
    here.body = now;
    commands_.resize(count);
    madeBy_.resize(count);
    for (size_t i = changed; i < count; ++i) {
        commands_[i] = undo()->command(int(i));
        madeBy_[i] = action;
    }
    return found;
}

void Run::outside(const std::function<void()>& change, bool answer)
{
    const QByteArray before = docmodel::bodyBytes(doc());
    const int count = undo()->count();
    const int index = undo()->index();
    const QUndoCommand* top = index > 0 ? undo()->command(index - 1) : nullptr;
    change();
    // The next command starts from the body as the change left it.
    const QByteArray after = docmodel::bodyBytes(doc());
    ++outsideCount_;
    lastBody_ = after;
    lastIndex_ = size_t(undo()->index());
    if (undo()->count() != count || undo()->index() != index
        || (index > 0 && undo()->command(index - 1) != top)) {
        outsideHistory_ = true;
        return;
    }
    carryOutsideChange(before, after, answer);
}

void Run::forget(Kept& kept, bool keepText)
{
    if (kept.origin != Origin::Nothing)
        ++gTally.lost;
    if (!keepText) {
        kept = Kept();
        return;
    }
    if (kept.origin == Origin::Nothing)
        return;
    std::vector<QString> texts;
    for (const SavedBlock& block : blocksOf(kept))
        texts.push_back(block.text);
    const Origin textOrigin = textOriginOf(kept);
    kept = Kept();
    kept.textOrigin = textOrigin;
    kept.texts = texts;
}

const std::vector<SavedBlock>& Run::blocksOf(Kept& kept)
{
    if (!kept.blocksRead) {
        kept.blocks = editrun::blocksOf(kept.body);
        kept.blocksRead = true;
    }
    return kept.blocks;
}

bool sameBytes(const SavedBlock& a, const SavedBlock& b)
{
    return a.bytes == b.bytes;
}

// The blocks two lists of blocks share at their start and at their end,
// where that is sure: a block like its neighbour (two empty paragraphs) lets
// a block put in or taken out lie at either, and only what lies before or
// after every such place counts.
template <typename T, typename Same>
std::pair<size_t, size_t> sureCommonEnds(const std::vector<T>& x, const std::vector<T>& y, Same same,
                                         bool* onePlace = nullptr)
{
    if (onePlace)
        *onePlace = true;
    const size_t shorter = std::min(x.size(), y.size());
    size_t front = 0;
    while (front < shorter && same(x[front], y[front]))
        ++front;
    if (front == x.size() && front == y.size())
        return {front, 0};
    size_t back = 0;
    while (back < shorter && same(x[x.size() - 1 - back], y[y.size() - 1 - back]))
        ++back;
    if (front + back <= shorter)
        return {front, back};
    if (onePlace)
        *onePlace = false;
    return {shorter - back, shorter - front};
}

std::pair<size_t, size_t> sureCommonEnds(const std::vector<SavedBlock>& x, const std::vector<SavedBlock>& y)
{
    return sureCommonEnds(x, y, sameBytes);
}

// Where in x a change between the common ends a and b could lie: where what
// it put in equals what lies beside it, it may as well lie a place earlier
// or later (a paragraph pasted beside the one it copies), so the span is
// every place the change's window reaches sliding so.
template <typename T, typename Same>
std::pair<size_t, size_t> possibleSpan(const std::vector<T>& x, const std::vector<T>& y, size_t a, size_t b,
                                       Same same)
{
    const size_t hx0 = x.size() - b;
    const size_t hy0 = y.size() - b;
    if (hx0 == a && hy0 == a)
        return {a, a};
    size_t l = a;
    size_t hx = hx0;
    size_t hy = hy0;
    while (l > 0 && (hx == l || same(x[l - 1], x[hx - 1])) && (hy == l || same(y[l - 1], y[hy - 1]))) {
        --l;
        --hx;
        --hy;
    }
    const size_t lowest = l;
    l = a;
    hx = hx0;
    hy = hy0;
    while (hx < x.size() && hy < y.size() && (hx == l || same(x[l], x[hx]))
           && (hy == l || same(y[l], y[hy]))) {
        ++l;
        ++hx;
        ++hy;
    }
    return {lowest, hx};
}

// A change outside the history (a kind, a style, an answer laid in) stays
// when Undo and Redo go over steps that leave its blocks alone: the blocks it
// replaced are replaced at every other place of the history where the steps
// between kept them, at the same place counted from the start or from the
// end. Past the first step that changed one of them, or that took out or put
// in blocks right beside blocks the change put in, what Undo and Redo bring
// back there is not known, and the first pass learns it.
void Run::carryOutsideChange(const QByteArray& before, const QByteArray& after, bool answer)
{
    ++gTally.outsideChanges;
    if (before == after) {
        // An answer whose placeholder an Undo holds out of the document
        // lands there: what Redo brings back is not known.
        if (answer) {
            const size_t index = size_t(undo()->index());
            for (size_t k = 0; k < states_.size(); ++k)
                if (k != index)
                    forget(states_[k], false);
            floor_ = std::max(floor_, index);
            textFloor_ = std::max(textFloor_, index);
            // A command done holds what it took out, one undone what it
            // put in: where that may hold a placeholder, it may hold the
            // answer now.
            for (size_t i = 0; i < done_.size(); ++i)
                if (done_[i].known && mayHoldAPlaceholder(done_[i], i < index))
                    done_[i].known = false;
        }
        return;
    }
    const size_t index = size_t(undo()->index());
    states_.resize(std::max(states_.size(), index + 1));
    const std::vector<SavedBlock> was = editrun::blocksOf(before);
    const std::vector<SavedBlock> is = editrun::blocksOf(after);
    const std::pair<size_t, size_t> ends = sureCommonEnds(was, is);
    const size_t a = ends.first;
    const size_t b = ends.second;
    if (a == was.size() && a == is.size())
        return;
    const std::vector<SavedBlock> put(is.begin() + long(a), is.end() - long(b));
    bool keepText = was.size() == is.size();
    for (size_t i = 0; keepText && i < was.size(); ++i)
        keepText = was[i].text == is[i].text;
    trace(std::string("  a change outside the history at ") + std::to_string(index) + " of blocks "
          + std::to_string(a) + ".." + std::to_string(was.size() - b)
          + (keepText ? ", the text kept" : ", the text changed"));
    // The step that made the change may go on in the history (a paragraph
    // made an equation is typed in): the body here is the one after it.
    states_[index] = Kept();
    states_[index].origin = Origin::Made;
    states_[index].body = after;
    for (const int direction : {-1, 1}) {
        // The blocks of the place last carried to, before the change, and
        // where the change lies in them.
        std::vector<SavedBlock> next = was;
        size_t from = a;
        size_t to = was.size() - b;
        bool carrying = true;
        for (long k = long(index) + direction; k >= 0 && k < long(states_.size()); k += direction) {
            Kept& kept = states_[size_t(k)];
            if (kept.origin == Origin::Nothing) {
                if (carrying && direction < 0) {
                    floor_ = std::max(floor_, size_t(k) + 1);
                    if (!keepText)
                        textFloor_ = std::max(textFloor_, size_t(k) + 1);
                }
                carrying = false;
                if (!keepText)
                    kept = Kept();
                continue;
            }
            if (!carrying) {
                forget(kept, keepText);
                continue;
            }
            const std::vector<SavedBlock> there = blocksOf(kept);
            const std::pair<size_t, size_t> common = sureCommonEnds(there, next);
            const size_t c = common.first;
            const size_t d = common.second;
            const bool same = there.size() == next.size() && c == next.size();
            // A join or a split moves content from one paragraph to the
            // next, and its Undo puts back the paragraph that held it: the
            // change stays only on blocks at least one block away from the
            // step's.
            const size_t low = from < to ? from : std::max<size_t>(from, 1) - 1;
            const size_t high = from < to ? to : from + 1;
            const bool inFront = same || high + 1 <= c;
            const bool behind = low >= next.size() - d + 1;
            trace("  carry to " + std::to_string(k) + ": " + std::to_string(from) + ".." + std::to_string(to)
                  + " of " + std::to_string(next.size()) + ", common " + std::to_string(c) + "+"
                  + std::to_string(d) + (inFront || behind ? " carried" : " lost"));
            if (!inFront && !behind) {
                if (direction < 0) {
                    floor_ = std::max(floor_, size_t(k) + 1);
                    if (!keepText)
                        textFloor_ = std::max(textFloor_, size_t(k) + 1);
                }
                carrying = false;
                forget(kept, keepText);
                continue;
            }
            const size_t thereFrom = inFront ? from : from + there.size() - next.size();
            const size_t thereTo = inFront ? to : to + there.size() - next.size();
            std::vector<SavedBlock> carried(there.begin(), there.begin() + long(thereFrom));
            carried.insert(carried.end(), put.begin(), put.end());
            carried.insert(carried.end(), there.begin() + long(thereTo), there.end());
            next = there;
            from = thereFrom;
            to = thereTo;
            kept.body.clear();
            kept.blocks = carried;
            kept.blocksRead = true;
            kept.textOrigin = keepText ? textOriginOf(kept) : Origin::Nothing;
            if (kept.origin == Origin::Made)
                kept.origin = Origin::Carried;
            ++gTally.carried;
        }
    }
}

// A command whose Redo makes its change anew from what the document holds
// then, not from what its Undo took out: typing makes its characters in the
// style it was typed in, a join gives the joined paragraph the kind its
// second one has.
bool makesAnew(const QUndoCommand* command)
{
    return command && (command->id() == UndoId::Typing || command->id() == UndoId::Unbreak);
}

// The command changed the blocks `from` into `to`; changes outside the
// history since made `found` of `from`. Where those lie a block away from
// the command's change, wherever it could slide to (a join or a split may
// keep either paragraph), `out` is what the command makes of `found`.
template <typename T, typename Same>
bool changeApart(const std::vector<T>& from, const std::vector<T>& to, const std::vector<T>& found, Same same,
                 std::vector<T>* out)
{
    const std::pair<size_t, size_t> step = sureCommonEnds(from, to, same);
    const std::pair<size_t, size_t> outsideIt = sureCommonEnds(from, found, same);
    const size_t a = step.first;
    const size_t b = step.second;
    const size_t nf = from.size();
    const size_t nb = found.size();
    const std::pair<size_t, size_t> span = possibleSpan(from, to, a, b, same);
    const size_t low = span.first < span.second ? span.first : std::max<size_t>(span.first, 1) - 1;
    const size_t high = span.first < span.second ? span.second : span.first + 1;
    if (high + 1 <= outsideIt.first) {
        out->assign(to.begin(), to.end() - long(b));
        out->insert(out->end(), found.begin() + long(nf - b), found.end());
        return true;
    }
    if (low >= nf - outsideIt.second + 1) {
        out->assign(found.begin(), found.begin() + long(a + nb - nf));
        out->insert(out->end(), to.begin() + long(a), to.end());
        return true;
    }
    return false;
}

// What a command put in, as a step made it, against what its Undo took
// out now: the blocks between the sure common ends of the bodies before and
// after, and within one paragraph its parts.
bool Run::sameContentPutIn(const Done& done, const QByteArray& undone, const QByteArray& wasDone)
{
    const std::vector<SavedBlock> before = blocksOfBody(done.before);
    const std::vector<SavedBlock> after = blocksOfBody(done.after);
    const std::vector<SavedBlock> without = blocksOfBody(undone);
    const std::vector<SavedBlock> with = blocksOfBody(wasDone);
    const std::pair<size_t, size_t> put = sureCommonEnds(before, after);
    const std::pair<size_t, size_t> taken = sureCommonEnds(without, with);
    const size_t putCount = after.size() - put.second - put.first;
    const size_t takenCount = with.size() - taken.second - taken.first;
    if (putCount != takenCount)
        return false;
    bool same = true;
    for (size_t i = 0; same && i < putCount; ++i)
        same = after[put.first + i].bytes == with[taken.first + i].bytes;
    if (same)
        return true;
    // One paragraph changed in both: what changed among its parts.
    if (putCount != 1 || before.size() != after.size() || without.size() != with.size())
        return false;
    const auto sameBytes = [](const QByteArray& x, const QByteArray& y) { return x == y; };
    const std::vector<QByteArray> b = blockParts(done.before, int(put.first));
    const std::vector<QByteArray> a = blockParts(done.after, int(put.first));
    const std::vector<QByteArray> u = blockParts(undone, int(taken.first));
    const std::vector<QByteArray> w = blockParts(wasDone, int(taken.first));
    const std::pair<size_t, size_t> putParts = sureCommonEnds(b, a, sameBytes);
    const std::pair<size_t, size_t> takenParts = sureCommonEnds(u, w, sameBytes);
    return std::vector<QByteArray>(a.begin() + long(putParts.first), a.end() - long(putParts.second))
           == std::vector<QByteArray>(w.begin() + long(takenParts.first), w.end() - long(takenParts.second));
}

// Whether what a command took out (or put in) holds a placeholder, or an
// empty place that may be one.
bool Run::mayHoldAPlaceholder(const Done& done, bool takenOut)
{
    const std::vector<SavedBlock> before = blocksOfBody(done.before);
    const std::vector<SavedBlock> after = blocksOfBody(done.after);
    const std::pair<size_t, size_t> ends = sureCommonEnds(before, after);
    const std::vector<SavedBlock>& side = takenOut ? before : after;
    for (size_t i = ends.first; i + ends.second < side.size(); ++i)
        if (side[i].bytes.contains("Miss") || side[i].bytes.contains("Calc"))
            return true;
    return false;
}

const std::vector<SavedBlock>& Run::blocksOfBody(const QByteArray& body)
{
    for (const auto& seen : blocksSeen_)
        if (seen.first == body)
            return seen.second;
    if (blocksSeen_.size() >= 8)
        blocksSeen_.erase(blocksSeen_.begin());
    blocksSeen_.emplace_back(body, editrun::blocksOf(body));
    return blocksSeen_.back().second;
}

// A step that put one command on the place it found keeps what the command
// did; typing that went into the command on top extends it.
void Run::keepDone(size_t changed, size_t count, size_t index, const QByteArray& now)
{
    if (index != count)
        return;
    // Commands that copy or only move the selection leave the body as it
    // was: a step that makes one and then another keeps what each did.
    bool leftAlone = changed + 1 < count && changed == lastIndex_;
    for (size_t i = changed; leftAlone && i + 1 < count; ++i) {
        const int id = undo()->command(int(i))->id();
        leftAlone = id == UndoId::Copy || id == UndoId::SelectionMove;
    }
    if (leftAlone) {
        for (size_t i = changed; i + 1 < count; ++i)
            done_[i] = Done{lastBody_, lastBody_, true, outsideCount_};
        done_[count - 1] = Done{lastBody_, now, true, outsideCount_};
    } else if (changed + 1 == count && changed == lastIndex_) {
        trace("  what command " + std::to_string(changed) + " did is kept");
        done_[changed] = Done{lastBody_, now, true, outsideCount_};
    } else if (changed == count && count > 0 && lastIndex_ == index && now != lastBody_) {
        Done& top = done_[count - 1];
        if (top.known && top.outsideAt == outsideCount_)
            top.after = now;
        else
            top.known = false;
    }
}

// The command changed the blocks between its sure common ends; the changes
// outside the history since changed the body found between theirs. Where
// the two lie apart, the move must change the body found as the command
// changed the body it was made on: a block apart from the command's blocks
// by at least one (a join or a split may keep either paragraph), a part of
// one paragraph apart from the parts the command changed there, or, for an
// Undo, anything inside what the command put in (an answer laid in its
// placeholder), which the Undo takes out with it.
bool Run::expectedAfterMove(size_t at, bool back, Expected* expected)
{
    if (at >= done_.size() || !done_[at].known)
        return false;
    if (!back && (done_[at].changedWhileDone || (!done_[at].fromRedo && makesAnew(undo()->command(int(at))))))
        return false;
    const Done& done = done_[at];
    const QByteArray& fromBody = back ? done.after : done.before;
    const QByteArray& toBody = back ? done.before : done.after;
    const std::vector<SavedBlock> from = blocksOfBody(fromBody);
    const std::vector<SavedBlock> to = blocksOfBody(toBody);
    if (lastBody_ == fromBody) {
        expected->blocks = to;
        expected->sure = true;
        return true;
    }
    const std::vector<SavedBlock> found = blocksOfBody(lastBody_);
    if (changeApart(from, to, found, sameBytes, &expected->blocks))
        return true;
    const std::pair<size_t, size_t> step = sureCommonEnds(from, to);
    const size_t a = step.first;
    const size_t b = step.second;
    const size_t nf = from.size();
    const size_t nt = to.size();
    const size_t nb = found.size();
    // Both changed one paragraph, and the command nothing else: its parts.
    if (nf != nt || nf != nb || a + 1 != nf - b)
        return false;
    const int k = int(a);
    const std::vector<QByteArray> pf = blockParts(fromBody, k);
    const std::vector<QByteArray> pt = blockParts(toBody, k);
    const std::vector<QByteArray> pb = blockParts(lastBody_, k);
    const auto same = [](const QByteArray& x, const QByteArray& y) { return x == y; };
    // A character or a placeholder is changed whole (a style, an answer in
    // its place); a construct changed may hold parts the command did not put
    // in (an answer laid in a placeholder it wraps).
    const auto wholePart = [](const QByteArray& part) {
        const QByteArray tag = part.mid(4, 4);
        return tag == "CBlk" || tag == "Miss" || tag == "Calc";
    };
    bool stepInOnePlace = true;
    bool outsideInOnePlace = true;
    const std::pair<size_t, size_t> stepParts = sureCommonEnds(pf, pt, same, &stepInOnePlace);
    const std::pair<size_t, size_t> outsideParts = sureCommonEnds(pf, pb, same, &outsideInOnePlace);
    const size_t pa = stepParts.first;
    const size_t pbk = stepParts.second;
    const size_t pc = outsideParts.first;
    const size_t pd = outsideParts.second;
    const size_t mf = pf.size();
    const size_t mt = pt.size();
    const size_t mb = pb.size();
    std::vector<QByteArray> parts;
    // A part the command put in may equal the one it replaced (a typed
    // letter over the same letter) and so seem left alone: a change outside
    // the history must lie one part away from what seems changed, unless
    // it is what the paragraph is alone.
    const bool outsideOnlyWhatItIs = pc == 0 && mf - pd == 1;
    const std::pair<size_t, size_t> partSpan = possibleSpan(pf, pt, pa, pbk, same);
    if (partSpan.second + 1 <= pc) {
        parts.assign(pt.begin(), pt.end() - long(pbk));
        parts.insert(parts.end(), pb.begin() + long(mf - pbk), pb.end());
    } else if (partSpan.first >= mf - pd + (outsideOnlyWhatItIs ? 0 : 1)) {
        parts.assign(pb.begin(), pb.begin() + long(pa + mb - mf));
        parts.insert(parts.end(), pt.begin() + long(pa), pt.end());
    } else if (back && stepInOnePlace && outsideInOnePlace && pa >= 1 && pc >= pa && pd >= pbk
               && std::all_of(pf.begin() + long(pc), pf.end() - long(pd), wholePart)) {
        parts.assign(pb.begin(), pb.begin() + long(pa));
        parts.insert(parts.end(), pt.begin() + long(pa), pt.end() - long(pbk));
        parts.insert(parts.end(), pb.end() - long(pbk), pb.end());
    } else {
        return false;
    }
    expected->blocks = found;
    expected->partsOf = k;
    expected->parts = parts;
    return true;
}

// The same for the text of the blocks alone, which only an answer laid in
// changes outside the history.
bool Run::expectedTextAfterMove(size_t at, bool back, std::vector<QString>* texts)
{
    if (at >= done_.size() || !done_[at].known)
        return false;
    const Done& done = done_[at];
    const auto textsOf = [this](const QByteArray& body) {
        std::vector<QString> t;
        for (const SavedBlock& block : blocksOfBody(body))
            t.push_back(block.text);
        return t;
    };
    const std::vector<QString> from = textsOf(back ? done.after : done.before);
    const std::vector<QString> to = textsOf(back ? done.before : done.after);
    const std::vector<QString> found = textsOf(lastBody_);
    if (found == from) {
        *texts = to;
        return true;
    }
    const auto same = [](const QString& x, const QString& y) { return x == y; };
    return changeApart(from, to, found, same, texts);
}

// The first block in which a body differs from the one expected after a
// move, said in words.
std::string expectedDifference(const QByteArray& now, const Expected& expected)
{
    if (expected.partsOf < 0)
        return blocksDifference(now, expected.blocks);
    const std::vector<SavedBlock> blocks = editrun::blocksOf(now);
    if (blocks.size() != expected.blocks.size())
        return std::to_string(blocks.size()) + " blocks, expected " + std::to_string(expected.blocks.size());
    for (size_t i = 0; i < blocks.size(); ++i) {
        if (int(i) == expected.partsOf) {
            const std::vector<QByteArray> parts = blockParts(now, int(i));
            if (parts == expected.parts)
                continue;
            size_t first = 0;
            while (first < parts.size() && first < expected.parts.size()
                   && parts[first] == expected.parts[first])
                ++first;
            std::unique_ptr<EDocument> a = docmodel::readBody(now);
            return "block " + std::to_string(i) + " is " + blockInWords(a->getFlow()->getElement(int(i)))
                   + ", whose parts differ from those expected from part " + std::to_string(first) + " on ("
                   + std::to_string(parts.size()) + " parts, expected "
                   + std::to_string(expected.parts.size()) + "; that part's bytes are "
                   + (first < parts.size() ? parts[first].toHex().toStdString() : std::string("none"))
                   + ", expected "
                   + (first < expected.parts.size() ? expected.parts[first].toHex().toStdString()
                                                    : std::string("none"))
                   + ")";
        }
        if (blocks[i].bytes != expected.blocks[i].bytes) {
            std::unique_ptr<EDocument> a = docmodel::readBody(now);
            std::unique_ptr<EDocument> b = docmodel::readBody(expected.blocks[i].body);
            return "block " + std::to_string(i) + " is " + blockInWords(a->getFlow()->getElement(int(i)))
                   + ", expected " + blockInWords(b->getFlow()->getElement(expected.blocks[i].at));
        }
    }
    return std::string();
}

std::string Run::fault(const std::string& what) const
{
    std::ostringstream out;
    out << what << "\n  the last steps: " << recent_.join("; ").toStdString();
    return out.str();
}

std::string Run::check(int stepIndex)
{
    const bool askDropped = stepIndex % 8 == 7;
    ++gTally.layoutChecks;
    bytes_ = docmodel::bodyBytes(doc());
    const std::string layoutFault = layoutDifference(doc(), askDropped, bytes_, &fresh_);
    if (!layoutFault.empty())
        return layoutFault;
    const std::string textFault = unitTextFault(doc(), askDropped);
    if (!textFault.empty())
        return textFault;
    return selectionFault(view_->getSelection().get(), doc());
}

// The command at a place of the undo history, for a report.
std::string Run::stepName(int index) const
{
    const QUndoCommand* c = undo()->command(index);
    if (!c)
        return "no command";
    const std::string made = size_t(index) < madeBy_.size() ? madeBy_[size_t(index)] : std::string();
    return "\"" + c->text().toStdString() + "\" (id " + std::to_string(c->id()) + "), made by " + made;
}

// Undoes every step, redoes them all, and does both once more, one step at
// a time: each time the saved body must be the one last seen at that place
// of the history (noteState). Where a change outside the history left it
// unknown, a pass learns it. The layout and the units are checked at each
// end.
std::string Run::undoAndRedoAll()
{
    const int end = undo()->index();
    inPasses_ = true;
    for (int pass = 1; pass <= 4; ++pass) {
        const bool back = pass % 2 == 1;
        while (back ? undo()->canUndo() : undo()->canRedo()) {
            const int before = undo()->index();
            trace(std::string(back ? "Undo of " : "Redo of ") + stepName(back ? before - 1 : before));
            if (back) {
                undo()->undo();
            } else {
                redoFrom_ = before;
                undo()->redo();
            }
            layout();
            if (back ? undo()->index() >= before : undo()->index() <= before)
                return std::string(back ? "Undo" : "Redo") + " at step " + std::to_string(before)
                       + " stays there";
            movedInHistory_ = true;
            trace(std::string(back ? "Undo" : "Redo") + " to step " + std::to_string(undo()->index())
                  + " on pass " + std::to_string(pass));
            std::string found = noteState(back ? "Undo" : "Redo", docmodel::bodyBytes(doc()));
            if (pass == 1 && undo()->index() == 0) {
                ++gTally.undoneToTheStart;
                if (lastMoveOrigin_ == Origin::Made)
                    ++gTally.startAgainstFirstBytes;
                else if (lastMoveOrigin_ == Origin::Carried)
                    ++gTally.startAgainstCarried;
                else if (lastMoveDerived_)
                    ++gTally.startAgainstDerived;
                else if (lastMoveTextOrigin_ == Origin::Made || lastMoveTextOrigin_ == Origin::Carried)
                    ++gTally.startAgainstFirstText;
                else
                    ++gTally.startAgainstNothing;
            }
            if (found.empty()) {
                found = selectionFault(view_->getSelection().get(), doc());
                if (!found.empty())
                    found = std::string(back ? "Undo of " : "Redo of ")
                            + stepName(back ? undo()->index() : undo()->index() - 1) + ": " + found;
            }
            if (!found.empty())
                return found + " (pass " + std::to_string(pass)
                       + " over the history, which the run left at step " + std::to_string(end) + ")";
        }
        if (back && undo()->index() != 0)
            return "Undo stops at step " + std::to_string(undo()->index());
        const std::string found = check(7);
        if (!found.empty())
            return std::string(back ? "every step undone: " : "every step redone: ") + found;
    }
    return std::string();
}

Outcome Run::go(int steps)
{
    Outcome outcome;
    if (!startView()) {
        outcome.fault = "the engine of the run did not open";
        return outcome;
    }
    startDocument();
    noteState("the start", docmodel::bodyBytes(doc()));
    for (int i = 0; i < steps && !choices_.exhausted() && blocks() > 0; ++i) {
        std::string action = step();
        ++outcome.steps;
        ++gTally.steps;
        trace("step " + std::to_string(i) + ": " + action);
        if (action.empty())
            action = "a calculation the engine never answered";
        recent_.append(QString::fromStdString(action));
        if (recent_.size() > 10)
            recent_.removeFirst();
        if (action == "a calculation the engine never answered") {
            outcome.fault = fault("step " + std::to_string(i) + ": the engine never answered");
            break;
        }
        for (int b = 0; b < blocks(); ++b)
            if (par(b) && par(b)->unitsDropped()) {
                ++outcome.stepsWithUnitsLetGo;
                break;
            }
        std::string found = blocks() > 0 ? check(i) : std::string();
        if (!found.empty()) {
            outcome.fault = fault("step " + std::to_string(i) + " (" + action + "): " + found);
            break;
        }
        found = noteState(action, blocks() > 0 ? bytes_ : docmodel::bodyBytes(doc()));
        if (!found.empty()) {
            outcome.fault = fault("step " + std::to_string(i) + ": " + found);
            break;
        }
    }
    if (outcome.fault.empty() && held_ > 0) {
        gTally.answeredLater += held_;
        if (letEngineAnswer(true).empty())
            outcome.fault = fault("the engine never answered the calculations held at the end");
        else if (blocks() > 0) {
            const std::string found = check(7);
            if (!found.empty())
                outcome.fault = fault("the answers held to the end: " + found);
            noteState("the answers held to the end", docmodel::bodyBytes(doc()));
        }
    }
    if (outcome.fault.empty() && blocks() > 0) {
        const std::string found = undoAndRedoAll();
        if (!found.empty())
            outcome.fault = fault(found);
    }
    outcome.bytesUsed = kHeaderBytes + choices_.used();
    return outcome;
}

} // namespace

const Tally& tally()
{
    return gTally;
}

std::string tallyLine()
{
    const Tally& t = gTally;
    std::ostringstream out;
    out << t.runs << " runs of " << t.steps << " steps, " << t.layoutChecks << " layouts checked; "
        << t.calculationsPosted << " calculations posted, " << t.answeredLater
        << " answered at a later step, " << t.placeholderEdits << " placeholders edited while they waited; "
        << t.outsideChanges << " changes outside the history, carried to " << t.carried
        << " bodies kept, not to " << t.lost << "; " << t.moves
        << " Undo and Redo moves, compared with the body a step made there " << t.againstMade
        << ", with one carried across changes outside the history " << t.againstCarried
        << ", with one an Undo or Redo step of the run found there " << t.againstLearned
        << ", with one an earlier pass found there " << t.againstLearnedInPass
        << ", with the body the move found changed as its command changed the body it was made on "
        << t.againstDerived << " (where no body a step made or carried there is known " << t.derivedOnly
        << "; where the bodies differed and where the change lies was not sure, so the text decided "
        << t.derivedUnsure << "), with the text a step made or carried there " << t.againstText
        << ", with the text the move found changed as its command changed the text it was made on "
        << t.againstDerivedText << ", with the text a move found there " << t.againstTextLearned
        << ", with nothing " << t.againstNothing << ", with only what a move found there "
        << t.onlyAgainstLearned << "; " << t.undoneToTheStart
        << " runs undone to the start, compared with the first bytes " << t.startAgainstFirstBytes
        << ", with them carried " << t.startAgainstCarried << ", with the changes taken back "
        << t.startAgainstDerived << ", with their text " << t.startAgainstFirstText << ", with nothing "
        << t.startAgainstNothing;
    return out.str();
}

std::vector<std::string> stepKinds(int version)
{
    std::vector<std::string> kinds;
    if (version < 0 || version > kNewestVersion)
        return kinds;
    for (int i = 0; i < kStepsOfVersion[version]; ++i)
        kinds.push_back(kStepNames[int(kSteps[i])]);
    return kinds;
}

Outcome runInput(const uint8_t* data, size_t size)
{
    startUp();
    if (size < kHeaderBytes)
        return Outcome();
    ++gTally.runs;
    const uint8_t flags = data[0];
    const int steps = std::min(kMostSteps, data[1] | data[2] << 8);
    Choices choices(data + kHeaderBytes, size - kHeaderBytes);
    Run run(choices, flags);
    Outcome outcome = run.go(steps);
    return outcome;
}

} // namespace editrun
