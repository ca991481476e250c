// The steps of an edit run and the history they make. A step is one thing
// the user does (a key, a click, a menu command, Undo), drawn from the run's
// choices; after each, the document is laid out as the view lays it out and
// checked (EditOracles.h). Each command a step makes is kept with the region
// of the body it changed, told by the selection it was made on, and what it
// holds (EditRunJudge.h); an Undo or Redo is compared with the body worked out
// from the one it found and its command (EditRunHistory.h), never with what an
// earlier Undo or Redo left. A calculation goes to the run's engine (EditRunEngine.h), which
// answers at once or at a later step, so that the user edits while it runs.
#include "EditRun.h"
#include "EditRunEngine.h"
#include "EditRunHistory.h"
#include "EditRunJudge.h"

#include "../document/DocModelSupport.h"
#include "app/QTarvolinWidget.h"
#include "calculation/AMShowResultAction.h"
#include "calculation/CalculationSetup.h"
#include "calculation/GGateway.h"
#include "calculation/MathCompMaker.h"
#include "calculation/MathRuleFilter.h"
#include "document/EActionRegistry.h"
#include "document/EBlockSpanRange.h"
#include "document/ECompList.h"
#include "document/EDocBlock.h"
#include "document/EEditorSelection.h"
#include "document/EGraphics.h"
#include "document/EParParRange.h"
#include "document/EStructComp.h"
#include "document/EStyleDictionary.h"
#include "document/ETextFlowInsertion.h"
#include "document/ETextInsertion.h"
#include "document/ETextRange.h"
#include "document/SpaceLayout.h"
#include "document/WordLayout.h"
#include "framework/TClipboard.h"
#include "framework/TCommandIds.h"
#include "framework/TResolver.h"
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
#include <QKeySequence>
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
#include <deque>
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
    UndoWhileWaiting,
    TypeBesidePlaceholder,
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
                                  "PlaceholderEdit",
                                  "UndoWhileWaiting",
                                  "TypeBesidePlaceholder"};

// The first version: typing and Undo come twice as often as the rest. The
// second appends calculations answered later, edits of their placeholders
// while they wait, answers, Undo and Redo, so that a run often undoes and
// redoes around an answer that came late. The third appends two Undos made
// while the engine works, followed by an answer (a failure may then come to
// a step that is not the next to be undone or redone), and typing right
// beside a waiting placeholder, whose answer then stands beside the typing.
const Step kSteps[] = {
    Step::TypeAt, Step::TypeAt, Step::TypeAtSelection, Step::BackspaceAtStart, Step::BackspaceAt,
    Step::BackspaceAtSelection, Step::ReturnAt, Step::CopyAndPaste, Step::Cut, Step::DeleteRange, Step::Kind,
    Step::Element, Step::IntoList, Step::Calculate, Step::EngineAnswers, Step::Undo, Step::Undo, Step::Redo,
    Step::Move, Step::Click, Step::Drag, Step::PasteText, Step::Scroll, Step::Paint, Step::Style,
    Step::SelectAll,
    // The second version.
    Step::CalculateLater, Step::CalculateLater, Step::PlaceholderEdit, Step::PlaceholderEdit,
    Step::PlaceholderEdit, Step::EngineAnswers, Step::Undo, Step::Redo, Step::Redo,
    // The third version.
    Step::UndoWhileWaiting, Step::UndoWhileWaiting, Step::TypeBesidePlaceholder, Step::TypeBesidePlaceholder};
const int kStepsOfVersion[] = {26, 35, countOf(kSteps)};
static_assert(sizeof(kStepsOfVersion) / sizeof(kStepsOfVersion[0]) == kNewestVersion + 1,
              "every version has its count of steps");

constexpr int kViewWidth = 700;
constexpr int kViewHeight = 500;

} // namespace

// A calculation's placeholder in the document: its container, its place
// there, and the paragraph it lies in.
struct PlaceholderAt {
    ETextContainer* container;
    int at;
    int paragraph;
};

// A calculation the run posted: its placeholder, the answer planned for it,
// whether that answer lays anything in, and the step that posted it in words.
struct Posted {
    ECalculationPlaceholder::Handle placeholder;
    int answer;
    bool shown;
    std::string what;
};

class Run {
public:
    Run(Choices choices, uint8_t flags) : choices_(choices), flags_(flags), version_(versionOf(flags)) {}
    ~Run();
    // False when the engine does not open.
    bool startView();
    // The document of the paragraphs, and with the run's formulas in the
    // third and fifth.
    void startDocument(const std::vector<std::pair<EParFormat::ParKind, QString>>& paragraphs,
                       bool withFormulas = false);
    Outcome go(int steps);

    // What a story does: a step of its own, then the oracles as after a drawn
    // step; the first fault, or an empty string.
    std::string play(const std::string& name, const std::function<void()>& act);
    std::string end();
    void caretAt(int paragraph, int position) { setSelection(par(paragraph)->positionToInsertion(position)); }
    void rangeAt(int paragraph, int from, int to)
    {
        setSelection(par(paragraph)->rangeToSelection(from, to));
    }
    void spanAt(int p, int a, int q, int b)
    {
        setSelection(boost::shared_ptr<ESelection>(new EParParRange(par(p), a, par(q), b)));
    }
    void key(int code, const QString& text = QString(), Qt::KeyboardModifiers mods = Qt::NoModifier);
    void type(const QString& s);
    void command(int id);
    void changeOutside(int id)
    {
        outside([&] { command(id); });
    }
    std::string postCalculation(int paragraph, int from, int to, int rule, int answer, bool hold);
    std::string letEngineAnswer(bool all);
    void undoOnce();
    void redoOnce();
    void layHeldAnswersWith(Story::HeldAnswerLayer layer) { heldLayer_ = std::move(layer); }

private:
    int pick(int n) { return choices_.pick(n); }

    EDocument* doc() const { return view_->getDocument(); }
    ETextFlow* flow() const { return doc()->getFlow(); }
    int blocks() const { return flow()->getCount(); }
    EParagraph* par(int i) const { return dynamic_cast<EParagraph*>(flow()->getElement(i)); }
    QUndoStack* undo() const { return view_->getUndoStack(); }

    static void forgetOtherRuns();
    void layout();
    void setSelection(const boost::shared_ptr<ESelection>& selection)
    {
        view_->setSelection(selection, true);
    }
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
    // The first placeholder that reads "Working..." though the engine holds
    // no calculation; empty when there is none, or the engine holds one.
    std::string workingFault() const;
    // The first placeholder in the document of a calculation that answered
    // with something to lay in; empty when there is none.
    std::string answeredFault() const;
    // What the view is to lay in for the answer a placeholder held, over
    // the range of the placeholder alone.
    HeldAnswer heldAnswerAt(const EEditorSelection* range) const;
    std::string editPlaceholder();
    // The calculations the engine holds answer, oldest first, until count
    // are left; false when the engine does not answer.
    bool answerUntil(int count);
    void closeMessages();

    std::string check(int stepIndex);
    std::string noteState(const std::string& action, const QByteArray& now)
    {
        return judge_->noteState(action, now);
    }
    // A note within a step: its fault is the step's.
    void noteWithinStep(const std::string& action, const QByteArray& now);
    void outside(const std::function<void()>& change, bool answer = false)
    {
        judge_->outside(change, answer);
    }
    std::shared_ptr<const Body> tokensOf(const QByteArray& bytes) { return judge_->tokensOf(bytes); }
    RunHint hintOfSelection(bool backspace);
    void event(const RunHint& hint, const std::function<void()>& send) { judge_->event(hint, send); }
    std::string undoAndRedoAll();
    std::string stepName(int index) const { return judge_->stepName(index); }
    std::string fault(const std::string& what) const;

    Choices choices_;
    uint8_t flags_;
    int version_;
    std::unique_ptr<QScrollArea> area_;
    std::unique_ptr<QTarvolinWidget> ownView_;
    QTarvolinWidget* view_ = nullptr;
    RunEngine* engine_ = nullptr;
    // Calculations posted whose answer the run holds back, and for each,
    // oldest first, whether its answer lays anything in: not an error, nor a
    // rule's whose answer is not shown.
    int held_ = 0;
    std::deque<bool> shown_;
    // Every calculation posted, and each answer as the view builds it.
    std::vector<Posted> posted_;
    std::vector<std::unique_ptr<ECompList>> answers_;
    // What lays in a held answer, where a story makes it other than the view.
    Story::HeldAnswerLayer heldLayer_;
    // The rule the next rule menu chooses.
    int menuChoice_ = -1;
    // The saved body the last check saw, and the layout of the document
    // read anew from it.
    QByteArray bytes_;
    FreshLayout fresh_;
    std::unique_ptr<Judge> judge_;
    // The first fault a note within the step found.
    std::string stepFault_;
    QStringList recent_;
    int stepsDone_ = 0;
};

namespace {

// The view's command for an answer: a result, or with none the answer the
// range's placeholder holds.
TTarvolinCommand* showResult(boost::shared_ptr<EEditorSelection> range, ScriptNode* result)
{
    return new AMShowResultAction(std::move(range), result);
}

// A place in a container as seen from the paragraph that holds it: the place
// there of the component that is or holds it, and each construct's list from
// that component down to the container, by its index in its construct and
// the place in it. No paragraph where the container is in none.
struct PlaceInParagraph {
    EParagraph* paragraph = nullptr;
    int position = 0;
    std::vector<std::pair<int, int>> lists;
};

PlaceInParagraph placeInParagraph(ETextContainer* container, int position)
{
    PlaceInParagraph at;
    while (container && !dynamic_cast<EParagraph*>(container)) {
        auto* list = dynamic_cast<ECompList*>(container);
        auto* structure = list ? dynamic_cast<EStructComp*>(list->getParent()) : nullptr;
        auto* above = structure ? dynamic_cast<ETextContainer*>(structure->getParent()) : nullptr;
        if (!above)
            return at;
        at.lists.insert(at.lists.begin(), {structure->getIndexOfList(list), position});
        position = above->indexOf(structure);
        container = above;
    }
    at.paragraph = dynamic_cast<EParagraph*>(container);
    at.position = position;
    return at;
}

const std::vector<std::pair<EParFormat::ParKind, QString>>& startingParagraphs(bool tall)
{
    using K = EParFormat;
    static const QString wrapping =
        QStringLiteral("Some text before the formulas, long enough to wrap onto a "
                       "second line of the page when it is laid out.");
    static const std::vector<std::pair<K::ParKind, QString>> shortOne = {
        {K::kTitle, "A short title"}, {K::kText, wrapping},
        {K::kDisplayed, ""},          {K::kText, ""},
        {K::kEquation, ""},           {K::kCode, "int main"},
        {K::kCode, "return 0"},       {K::kEnumeration, "an item"},
        {K::kText, "Closing words."}};
    static const std::vector<std::pair<K::ParKind, QString>> tallOne = [] {
        std::vector<std::pair<K::ParKind, QString>> paragraphs = shortOne;
        for (int i = 0; i < 80; ++i)
            paragraphs.emplace_back(i % 3 == 0 ? K::kCode : K::kText,
                                    i % 2 ? wrapping + " " + wrapping + " " + wrapping : "Short one.");
        return paragraphs;
    }();
    return tall ? tallOne : shortOne;
}

} // namespace

Run::~Run()
{
    MathRuleFilter::setMenuRunner([](TView*, const QStringList&, const QPoint&) { return -1; });
    ECalculationPlaceholder::setResultCommandMaker(&showResult);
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
    judge_.reset(new Judge(view_->getUndoStack(), view_->getDocument(), [this] {
        const std::string working = workingFault();
        return working.empty() ? answeredFault() : working;
    }));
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
    for (int answer = 0; opened && answer < answerCount(); ++answer) {
        answers_.emplace_back(new ECompList());
        ScriptNode* tree = GGateway::parseTextLine(QString::fromUtf8(answerText(answer)));
        MathCompMaker::build(tree, answers_.back().get());
        tree->free();
    }
    // An Undo or Redo that brings back a placeholder holding its answer has
    // the view lay the answer in before it returns: the move is judged by
    // the body it left before that, and the answer as a change of its own.
    ECalculationPlaceholder::setResultCommandMaker(
        [this](boost::shared_ptr<EEditorSelection> range, ScriptNode* result) {
            if (!result)
                judge_->heldAnswerComing(heldAnswerAt(range.get()));
            if (!result && heldLayer_)
                return heldLayer_(range);
            return showResult(std::move(range), result);
        });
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

// The run's document: a title, text that wraps, formulas, an empty
// paragraph, code, a list; a tall document also reaches past the rows a
// layout keeps units in. A story gives its own paragraphs.
void Run::startDocument(const std::vector<std::pair<EParFormat::ParKind, QString>>& paragraphs,
                        bool withFormulas)
{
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
    if (withFormulas) {
        formula(par(2), "(x^2+1)/(2*y)+sqrt(z)");
        formula(par(4), "a=b/c");
    }
    layout();
    setSelection(par(0)->positionToInsertion(0));
    layout();
    undo()->clear();
    judge_->start();
}

void Run::layout()
{
    layOut(doc());
    if (area_)
        view_->resize(kViewWidth, std::max(kViewHeight, doc()->layoutSize().height()));
}

void Run::key(int code, const QString& text, Qt::KeyboardModifiers mods)
{
    event(hintOfSelection(code == Qt::Key_Backspace), [&] {
        QKeyEvent press(QEvent::KeyPress, code, mods, text);
        QApplication::sendEvent(view_, &press);
    });
    layout();
}

void Run::type(const QString& s)
{
    for (QChar c : s)
        key(c.isLetter() ? Qt::Key_A + (c.toUpper().unicode() - 'A') : Qt::Key_Space, QString(c));
}

void Run::command(int id)
{
    event(hintOfSelection(false), [&] { view_->getActionRegistry()->actionTriggered(id); });
    layout();
}

void Run::undoOnce()
{
    judge_->prepareMove(true);
    undo()->undo();
    layout();
}

void Run::redoOnce()
{
    judge_->prepareMove(false);
    undo()->redo();
    layout();
}

void Run::mouse(QEvent::Type type, const QPoint& point)
{
    const Qt::MouseButtons buttons = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    // A drag over an equation may end in a calculation's step.
    event(RunHint(), [&] {
        QMouseEvent button(type, QPointF(point), Qt::LeftButton, buttons, Qt::NoModifier);
        QApplication::sendEvent(view_, &button);
    });
}

RunHint Run::hintOfSelection(bool backspace)
{
    RunHint hint;
    auto* editor = dynamic_cast<EEditorSelection*>(view_->getSelection().get());
    if (!editor)
        return hint;
    hint.styleFixed = gStyles && gStyles->findEntry(editor->getStyle());
    const std::shared_ptr<const Body> held = tokensOf(judge_->lastBody());
    const Body& body = *held;
    // The token of a place in a paragraph of the flow, and of a place between
    // blocks.
    const auto place = [&](EParagraph* p, int position) {
        const int k = p ? flow()->indexOf(p) : -1;
        if (k < 0 || size_t(k) >= body.blockStarts.size())
            return -1;
        return body.blockStarts[size_t(k)] + 1 + position;
    };
    const auto between = [&](int index) {
        return index >= 0 && size_t(index) < body.blockStarts.size() ? body.blockStarts[size_t(index)]
                                                                     : int(body.tokens.size());
    };
    int from = -1;
    int to = -1;
    if (auto* span = dynamic_cast<EBlockSpanRange*>(editor)) {
        const auto end = [&](const EBlockSpanRange::End& e) {
            return e.isFlow() ? between(e.position) : place(e.paragraph, e.position);
        };
        from = end(span->getStart());
        to = end(span->getEnd());
        hint.betweenBlocks = span->getStart().isFlow();
    } else if (auto* flowCaret = dynamic_cast<ETextFlowInsertion*>(editor)) {
        from = to = between(flowCaret->getNextPositionInFlow());
        hint.betweenBlocks = true;
    } else {
        ETextContainer* container = nullptr;
        int a = 0;
        int b = 0;
        const bool atCaret = dynamic_cast<ETextInsertion*>(editor) != nullptr;
        if (auto* range = dynamic_cast<ETextRange*>(editor)) {
            container = range->getContainer();
            a = range->getFrom();
            b = range->getTo();
        } else if (auto* caret = dynamic_cast<ETextInsertion*>(editor)) {
            container = caret->getContainer();
            a = b = caret->getPosition();
        }
        // In a construct's list: the construct that stands in the paragraph.
        const PlaceInParagraph at = placeInParagraph(container, a);
        EParagraph* p = at.paragraph;
        if (!p)
            return hint;
        if (!at.lists.empty()) {
            a = at.position;
            b = a + 1;
            hint.withinComponent = true;
        }
        from = place(p, a);
        to = place(p, b);
        // Backspace at a caret takes what stands before it, and at the
        // paragraph's start the break before it; over an empty range it
        // takes nothing.
        if (backspace && atCaret && from == to && from >= 0)
            --from;
    }
    if (from < 0 || to < from)
        return hint;
    hint.known = true;
    hint.at = from;
    hint.out = to - from;
    return hint;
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

// The engine answers one calculation at a time, each answer a change
// outside the history of its own: one that lands in the document and one
// that lands in a paragraph an Undo holds out of it are told apart by what
// each changed.
std::string Run::letEngineAnswer(bool all)
{
    if (held_ == 0)
        return "no calculation waits";
    const int answered = all ? held_ : 1;
    for (int i = 0; i < answered; ++i) {
        bool done = false;
        // An error lays nothing in: the placeholder shows why, or its
        // step leaves the history.
        const bool answer = shown_.empty() || shown_.front();
        if (!shown_.empty())
            shown_.pop_front();
        outside(
            [&] {
                engine_->letGo(1);
                --held_;
                done = answerUntil(held_);
            },
            answer);
        if (!done)
            return std::string();
    }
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
        noteWithinStep("Return below paragraph " + std::to_string(below), docmodel::bodyBytes(doc()));
        outside([&] { command(CommandId::FormatNumberedEquation); });
        type(QStringLiteral("x^2+1"));
        made = "an equation made below paragraph " + std::to_string(below) + ", then ";
        noteWithinStep(made + "x^2+1 typed in it", docmodel::bodyBytes(doc()));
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
    const int rule = pick(4);
    const int answer = pick(answerCount() + 1) - 1;
    const bool hold = later || pick(2) == 1;
    const std::string posted = postCalculation(p, from, to, rule, answer, hold);
    return posted.empty() ? posted : made + posted;
}

// The rule's menu on a range of a paragraph, as the user opens it; the engine
// answers with the planned answer, at once or when let go.
std::string Run::postCalculation(int p, int from, int to, int rule, int answer, bool hold)
{
    if (to < 0)
        to = par(p)->getCount();
    setSelection(par(p)->rangeToSelection(from, to));
    menuChoice_ = rule;
    std::ostringstream out;
    out << "rule " << menuChoice_ << " on paragraph " << p << " at " << from << ".." << to
        << ", answered with " << answerText(answer) << (hold ? " later" : " at once");
    auto* range = dynamic_cast<ETextRange*>(view_->getSelection().get());
    if (!range || !range->getFilter()) {
        out << ": no rule menu";
        return out.str();
    }
    // The rule puts its placeholder in a paragraph of its own below, or in
    // place of the paragraph's content.
    const std::shared_ptr<const Body> held = tokensOf(judge_->lastBody());
    const Body& body = *held;
    RunHint hint;
    hint.known = size_t(p) < body.blockStarts.size();
    if (hint.known && rule == 2) {
        hint.at = body.blockStarts[size_t(p)] + 1;
        hint.out = par(p)->getCount();
    } else if (hint.known) {
        hint.at = size_t(p) + 1 < body.blockStarts.size() ? body.blockStarts[size_t(p) + 1]
                                                          : int(body.tokens.size());
    }
    const int pending = engine_->pendingCalculations();
    const std::vector<PlaceholderAt> before = placeholders();
    engine_->plan(answer);
    event(hint, [&] {
        QContextMenuEvent menu(QContextMenuEvent::Mouse, QPoint(5, 5), view_->mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(view_, &menu);
    });
    layout();
    if (engine_->pendingCalculations() == pending) {
        engine_->unplan();
        out << ": nothing posted";
        return out.str();
    }
    ++held_;
    shown_.push_back(answer >= 0 && rule != 3);
    for (const PlaceholderAt& now : placeholders()) {
        auto* placeholder = static_cast<ECalculationPlaceholder*>(now.container->getComponent(now.at));
        const bool earlier = std::any_of(before.begin(), before.end(), [&](const PlaceholderAt& was) {
            return was.container->getComponent(was.at) == placeholder;
        });
        if (!earlier && placeholder->isWorking())
            posted_.push_back(
                Posted{placeholder->handle(), answer, shown_.back(),
                       "the calculation of step " + std::to_string(stepsDone_) + " (" + out.str() + ")"});
    }
    ++gTally.calculationsPosted;
    if (!hold) {
        // The body with the placeholder is the one the calculation's undo
        // step made; the answer then comes outside the history.
        noteWithinStep(out.str(), docmodel::bodyBytes(doc()));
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

// Each calculation ends in its answer, its failure or "Canceled", and its
// placeholder shows which wherever it was when it ended: in the document, in
// a paragraph an Undo held out of it, or deleted and kept for Undo. Once the
// engine holds none, no state a step or a pass over the history brings back
// has a placeholder reading "Working..."; a copy never does.
std::string Run::workingFault() const
{
    if (!engine_ || engine_->pendingCalculations() > 0)
        return std::string();
    ++gTally.statesWithNoCalculation;
    for (const PlaceholderAt& p : placeholders()) {
        const auto* placeholder =
            static_cast<const ECalculationPlaceholder*>(p.container->getComponent(p.at));
        if (placeholder->message() == QLatin1String("Working..."))
            return "the placeholder at " + std::to_string(p.at)
                   + (p.container == par(p.paragraph) ? " of" : " in a construct of") + " paragraph "
                   + std::to_string(p.paragraph)
                   + " reads \"Working...\" though the engine holds no calculation";
    }
    return std::string();
}

std::string Run::answeredFault() const
{
    std::vector<PlaceholderAt> all;
    bool walked = false;
    for (const Posted& calculation : posted_) {
        const ECalculationPlaceholder* placeholder = calculation.placeholder.get();
        if (!calculation.shown || !placeholder || placeholder->isWorking())
            continue;
        if (!walked)
            all = placeholders(), walked = true;
        for (const PlaceholderAt& p : all)
            if (p.container->getComponent(p.at) == placeholder)
                return "the placeholder of " + calculation.what + " stands at " + std::to_string(p.at)
                       + (p.container == par(p.paragraph) ? " of" : " in a construct of") + " paragraph "
                       + std::to_string(p.paragraph) + ", reading \"" + placeholder->message().toStdString()
                       + "\", though its calculation answered";
    }
    return std::string();
}

// The placeholder's place: the component of its paragraph that is it or
// holds it, and the lists from there down to it. What must take that
// component's place: the answer planned for the calculation, as the view
// builds it, in the placeholder's place alone.
HeldAnswer Run::heldAnswerAt(const EEditorSelection* selection) const
{
    HeldAnswer held;
    const auto* range = dynamic_cast<const ETextRange*>(selection);
    ETextContainer* container = range ? range->getContainer() : nullptr;
    const auto* placeholder =
        container ? dynamic_cast<const ECalculationPlaceholder*>(container->getComponent(range->getFrom()))
                  : nullptr;
    held.placeholder = "over a range that holds no placeholder";
    if (!placeholder)
        return held;
    const PlaceInParagraph at = placeInParagraph(container, range->getFrom());
    EParagraph* paragraph = at.paragraph;
    held.placeholder = "in no paragraph";
    if (!paragraph)
        return held;
    const std::vector<std::pair<int, int>>& lists = at.lists;
    const int position = at.position;
    held.paragraph = flow()->indexOf(paragraph);
    held.position = position;
    held.lists = lists;
    const auto posted = std::find_if(posted_.begin(), posted_.end(),
                                     [&](const Posted& p) { return p.placeholder.get() == placeholder; });
    held.placeholder =
        (posted != posted_.end() ? "of " + posted->what : std::string("of no calculation posted"))
        + (lists.empty() ? ", at " : ", in the construct at ") + std::to_string(position) + " of paragraph "
        + std::to_string(held.paragraph);
    ETextComp* outermost = paragraph->getComponent(position);
    const bool answered =
        posted != posted_.end() && posted->answer >= 0 && posted->answer < int(answers_.size());
    if (!outermost || !answered)
        return held;
    const ECompList* answer = answers_[size_t(posted->answer)].get();
    if (lists.empty()) {
        held.was = {placeholderToken()};
        held.is = tokensOfComponents(clonesOf(answer));
    } else {
        // A copy of the construct as it stands, and one with the answer in
        // place of the placeholder's copy.
        TResolver resolver;
        auto* as = static_cast<ETextComp*>(outermost->clone(&resolver));
        auto* answeredCopy = static_cast<ETextComp*>(outermost->clone(&resolver));
        resolver.resolveAll();
        held.was = tokensOfComponents({as});
        ETextComp* inner = answeredCopy;
        for (size_t k = 0; k < lists.size(); ++k) {
            auto* structure = dynamic_cast<EStructComp*>(inner);
            ECompList* list = structure ? structure->getComponentList(lists[k].first) : nullptr;
            if (!list || lists[k].second >= list->getCount()) {
                answeredCopy->free();
                return held;
            }
            if (k + 1 < lists.size()) {
                inner = list->getComponent(lists[k].second);
                continue;
            }
            list->removeElement(lists[k].second)->free();
            int into = lists[k].second;
            for (ETextComp* component : clonesOf(answer))
                list->insertElement(into++, component);
        }
        held.is = tokensOfComponents({answeredCopy});
    }
    // A rule that answers in place of a part of an equation answers with the
    // whole equation, the part replaced: what the placeholder shows of the
    // answer it holds tells whether it is the one planned.
    held.known = !held.is.empty() && answer->stringForm() == placeholder->message();
    return held;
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
        noteWithinStep("element " + std::to_string(element), docmodel::bodyBytes(doc()));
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
    case Step::UndoWhileWaiting: {
        // Each Undo is judged before the answer comes.
        undoOnce();
        noteWithinStep("Undo", docmodel::bodyBytes(doc()));
        undoOnce();
        noteWithinStep("Undo", docmodel::bodyBytes(doc()));
        const std::string answered = letEngineAnswer(false);
        return answered.empty() ? answered : "two Undos, then " + answered;
    }
    case Step::TypeBesidePlaceholder: {
        const std::vector<PlaceholderAt> all = placeholders();
        if (all.empty())
            return "no placeholder, so " + calculate(true);
        const PlaceholderAt one = all[size_t(pick(int(all.size())))];
        const bool after = pick(2) == 1;
        const char* word = kWords[pick(countOf(kWords))];
        setSelection(one.container->positionToInsertion(one.at + (after ? 1 : 0)));
        type(QString::fromUtf8(word));
        out << "typing \"" << word << "\" " << (after ? "after" : "before") << " the placeholder at "
            << one.at << " of "
            << (one.container == par(one.paragraph) ? "paragraph " : "a list in paragraph ") << one.paragraph;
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
    case Step::Undo: undoOnce(); return "Undo";
    case Step::Redo: redoOnce(); return "Redo";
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

void Run::noteWithinStep(const std::string& action, const QByteArray& now)
{
    const std::string found = noteState(action, now);
    if (stepFault_.empty() && !found.empty())
        stepFault_ = found;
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

// Undoes every step, redoes them all, and does both once more, one step at
// a time: each time the saved body must be the one worked out from the body
// the move found (noteState). The layout and the units are checked at each
// end.
std::string Run::undoAndRedoAll()
{
    const int end = undo()->index();
    for (int pass = 1; pass <= 4; ++pass) {
        const bool back = pass % 2 == 1;
        while (back ? undo()->canUndo() : undo()->canRedo()) {
            const int before = undo()->index();
            trace(std::string(back ? "Undo of " : "Redo of ") + stepName(back ? before - 1 : before));
            if (back)
                undoOnce();
            else
                redoOnce();
            if (back ? undo()->index() >= before : undo()->index() <= before)
                return std::string(back ? "Undo" : "Redo") + " at step " + std::to_string(before)
                       + " stays there";
            trace(std::string(back ? "Undo" : "Redo") + " to step " + std::to_string(undo()->index())
                  + " on pass " + std::to_string(pass));
            const long whole = gTally.movesWhole;
            std::string found = noteState(back ? "Undo" : "Redo", docmodel::bodyBytes(doc()));
            if (pass == 1 && undo()->index() == 0) {
                ++gTally.undoneToTheStart;
                if (gTally.movesWhole > whole)
                    ++gTally.startWhole;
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

std::string Run::play(const std::string& name, const std::function<void()>& act)
{
    act();
    ++gTally.steps;
    trace("step " + std::to_string(stepsDone_) + ": " + name);
    recent_.append(QString::fromStdString(name));
    std::string found = stepFault_;
    stepFault_.clear();
    // What a note finds names its step already.
    const std::string noted = found.empty() ? noteState(name, docmodel::bodyBytes(doc())) : std::string();
    if (found.empty() && noted.empty() && blocks() > 0)
        found = check(stepsDone_);
    ++stepsDone_;
    if (!noted.empty())
        return fault(noted);
    return found.empty() ? found : fault(name + ": " + found);
}

std::string Run::end()
{
    if (held_ > 0) {
        gTally.answeredLater += held_;
        if (letEngineAnswer(true).empty())
            return fault("the engine never answered the calculations held at the end");
        if (blocks() > 0) {
            std::string found = noteState("the answers held to the end", docmodel::bodyBytes(doc()));
            if (found.empty())
                found = check(7);
            if (!found.empty())
                return fault("the answers held to the end: " + found);
        }
    }
    if (blocks() == 0)
        return std::string();
    const std::string found = undoAndRedoAll();
    return found.empty() ? found : fault(found);
}

Outcome Run::go(int steps)
{
    Outcome outcome;
    if (!startView()) {
        outcome.fault = "the engine of the run did not open";
        return outcome;
    }
    startDocument(startingParagraphs(flags_ & kTall), true);
    for (int i = 0; i < steps && !choices_.exhausted() && blocks() > 0; ++i) {
        stepsDone_ = i;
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
        std::string found = stepFault_;
        stepFault_.clear();
        if (!found.empty()) {
            outcome.fault = fault("step " + std::to_string(i) + " (" + action + "): " + found);
            break;
        }
        // The history and the placeholders are judged before the layout: a
        // fault of theirs shows in the layout too, where it tells less.
        found = noteState(action, docmodel::bodyBytes(doc()));
        if (!found.empty()) {
            outcome.fault = fault("step " + std::to_string(i) + ": " + found);
            break;
        }
        if (blocks() > 0)
            found = check(i);
        if (!found.empty()) {
            outcome.fault = fault("step " + std::to_string(i) + " (" + action + "): " + found);
            break;
        }
    }
    if (outcome.fault.empty())
        outcome.fault = end();
    outcome.bytesUsed = kHeaderBytes + choices_.used();
    return outcome;
}

const Tally& tally()
{
    return gTally;
}

std::string tallyLine()
{
    const Tally& t = gTally;
    std::ostringstream out;
    out << t.runs << " runs of " << t.steps << " steps, " << t.layoutChecks << " layouts checked, "
        << t.numberings << " numberings checked; " << t.calculationsPosted << " calculations posted, "
        << t.answeredLater << " answered at a later step, " << t.placeholderEdits
        << " placeholders edited while they waited; " << t.outsideChanges << " changes outside the history, "
        << t.answersOutOfSight << " answers that landed out of sight, " << t.heldAnswersLaidIn
        << " held answers laid in by an Undo or Redo (" << t.heldAnswersWhole << " of them compared whole), "
        << t.statesWithNoCalculation
        << " states with no calculation in the engine where no placeholder read \"Working...\"; "
        << t.commands << " commands made, " << t.regionsFromSelection
        << " where their selection told the region they changed, " << t.commandsUnknown
        << " of which nothing is known; " << t.moves << " Undo and Redo moves, compared "
        << "with the body worked out whole " << t.movesWhole << ", with some tokens unknown "
        << t.movesWithStandIns << ", not compared " << t.movesNotCompared << "; " << t.undoneToTheStart
        << " runs undone to the start, the start worked out whole " << t.startWhole;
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
    Run run(Choices(data + kHeaderBytes, size - kHeaderBytes), flags);
    return run.go(steps);
}

Story::Story(const std::vector<std::pair<int, QString>>& paragraphs)
{
    startUp();
    ++gTally.runs;
    run_.reset(new Run(Choices(nullptr, 0), 0));
    if (!run_->startView()) {
        fault_ = "the engine of the run did not open";
        return;
    }
    std::vector<std::pair<EParFormat::ParKind, QString>> kinds;
    for (const auto& p : paragraphs)
        kinds.emplace_back(EParFormat::ParKind(p.first), p.second);
    run_->startDocument(kinds);
}

Story::~Story() = default;

Story& Story::caret(int paragraph, int position)
{
    if (fault_.empty())
        run_->caretAt(paragraph, position);
    return *this;
}

Story& Story::range(int paragraph, int from, int to)
{
    if (fault_.empty())
        run_->rangeAt(paragraph, from, to);
    return *this;
}

Story& Story::span(int paragraph, int from, int last, int to)
{
    if (fault_.empty())
        run_->spanAt(paragraph, from, last, to);
    return *this;
}

Story& Story::type(const QString& text)
{
    if (fault_.empty())
        fault_ = run_->play("typing \"" + text.toStdString() + "\"", [&] { run_->type(text); });
    return *this;
}

Story& Story::key(int code, const QString& text)
{
    if (fault_.empty())
        fault_ = run_->play(QKeySequence(code).toString().toStdString(), [&] { run_->key(code, text); });
    return *this;
}

Story& Story::command(int id)
{
    if (fault_.empty())
        fault_ = run_->play("command " + std::to_string(id), [&] { run_->command(id); });
    return *this;
}

Story& Story::kind(int id)
{
    if (fault_.empty())
        fault_ = run_->play("kind " + std::to_string(id), [&] { run_->changeOutside(id); });
    return *this;
}

Story& Story::style(int id)
{
    if (fault_.empty())
        fault_ = run_->play("style " + std::to_string(id), [&] { run_->changeOutside(id); });
    return *this;
}

Story& Story::calculate(int paragraph, int rule, int answer)
{
    if (fault_.empty()) {
        std::string posted;
        fault_ = run_->play("calculation in paragraph " + std::to_string(paragraph),
                            [&] { posted = run_->postCalculation(paragraph, 0, -1, rule, answer, true); });
        if (fault_.empty()
            && (posted.find("no rule menu") != std::string::npos
                || posted.find("nothing posted") != std::string::npos))
            fault_ = "the calculation in paragraph " + std::to_string(paragraph) + ": " + posted;
    }
    return *this;
}

Story& Story::answerAll()
{
    if (fault_.empty())
        fault_ = run_->play("the engine answers", [&] { run_->letEngineAnswer(true); });
    return *this;
}

Story& Story::layHeldAnswersWith(HeldAnswerLayer layer)
{
    if (fault_.empty())
        run_->layHeldAnswersWith(std::move(layer));
    return *this;
}

Story& Story::undo()
{
    if (fault_.empty())
        fault_ = run_->play("Undo", [&] { run_->undoOnce(); });
    return *this;
}

Story& Story::redo()
{
    if (fault_.empty())
        fault_ = run_->play("Redo", [&] { run_->redoOnce(); });
    return *this;
}

std::string Story::end()
{
    if (fault_.empty())
        fault_ = run_->end();
    return fault_;
}

} // namespace editrun
