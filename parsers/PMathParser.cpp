// Runs the document-math grammar over a whole container. Anything short of a
// complete reading is a syntax error at the first component not read: math
// that parses only in part must not be handed to the rules as if it were the
// whole equation.
#include "parsers/PMathParser.h"

#include <algorithm>
#include <memory>

#include "document/ECompList.h"
#include "document/ESlotParser.h"
#include "document/ETextComp.h"
#include "mathmodel/PComponentIterator.h"
#include "mathmodel/ScriptNode.h"
#include "mathmodel/ScriptNodeStoreScope.h"
#include "mathmodel/ScriptObject.h"
#include "mathmodel/ScriptPosition.h"
#include "mathmodel/ScriptString.h"
#include "mathmodel/ScriptSymbolObject.h"
#include "parsers/PMathGrammar.h"
#include "parsers/PParseDepth.h"

namespace qi = boost::spirit::qi;

namespace {

// The parse running on this thread, which parsers made by its constructs join.
// Only a link: the state itself lives in the parser that owns it.
thread_local PMathParseState* runningParse = nullptr;

// Makes a parse the running one for its extent, exceptions included.
class RunningParse {
public:
    explicit RunningParse(PMathParseState* state) : previous_(runningParse) { runningParse = state; }
    ~RunningParse() { runningParse = previous_; }
    RunningParse(const RunningParse&) = delete;
    RunningParse& operator=(const RunningParse&) = delete;

private:
    PMathParseState* previous_;
};

} // namespace

PMathParser::PMathParser(ETextContainer* container, bool topLevel, ScriptNodeRegistry* store)
    : PMathParser(container, topLevel, store, Expression)
{}

PMathParser::PMathParser(ETextContainer* container, bool topLevel, ScriptNodeRegistry* store, StartRule start)
    : container_(container), topLevel_(topLevel), start_(start),
      enclosing_(topLevel || store ? nullptr : runningParse)
{
    own_.store = store;
}

ScriptNode* PMathParser::doParse()
{
    if (enclosing_)
        return parseContainer(*enclosing_);

    // A parse of its own still continues the depth and the stack of a parse
    // it runs inside (a construct that parses a slot at top level): the stack
    // they use is one.
    PMathParseState* outer = runningParse;
    own_.errors.clear();
    own_.nesting = outer ? outer->nesting : 0;

    ScriptNodeStoreScope store(own_.store);
    ScriptNode* result = nullptr;
    // The outermost parse moves to the parses' own stack, where the depth
    // limit is reached long before the stack runs out in any build.
    kx_parse::runOnOwnStack([&] {
        char stackProbe = 0;
        own_.stackBase = outer ? outer->stackBase : &stackProbe;
        RunningParse running(&own_);
        result = parseContainer(own_);
    });
    // The cache lets the grammar meet a structure in several alternatives and
    // take one tree for it; it serves this parse only. Its tree goes to a
    // caller that keeps it and frees it later, and a second parse that found
    // the same nodes in the cache (a sweep refused while the evaluator thread
    // works leaves the cache filled) would hand them to a second holder: the
    // first one's free would unmark them under it, and a sweep take them.
    if (!outer)
        ScriptObject::clearParseCache(ScriptNode::currentRegistry());
    // A parse inside another leaves keeping to the outermost one, whose
    // caller frees the whole tree at once; its errors are the enclosing
    // parse's errors too, or the tree it returns would pass for sound.
    if (outer)
        outer->errors.insert(outer->errors.end(), own_.errors.begin(), own_.errors.end());
    else if (topLevel_)
        kx_parse::runOnOwnStack([result] { result->validate(); });
    return result;
}

void PMathParser::sweep()
{
    if (runningParse)
        return;
    PMathParseState& shared = state();
    // Read the marks before the sweep deletes the unmarked symbols.
    shared.errors.erase(std::remove_if(shared.errors.begin(), shared.errors.end(),
                                       [](ScriptNode* error) { return !error->isKept(); }),
                        shared.errors.end());
    ScriptNodeStoreScope store(shared.store);
    ScriptNode::cleanUp();
}

namespace {

// A character the screen shows nothing for: a format character such as a
// zero width space, a soft hyphen, a joiner or a byte order mark. The grammar
// reads none of them, so a formula holding one never parses, however much it
// looks like one that does.
bool isInvisible(const ETextComp* c)
{
    return c && c->isCharacter() && c->getCharacter().category() == QChar::Other_Format;
}

// A combining mark, as text pasted from the web spells an accented letter:
// the screen draws it on the character before it, which the grammar reads
// as that character alone.
bool isCombiningMark(const ETextComp* c)
{
    if (!c || !c->isCharacter())
        return false;
    const QChar::Category category = c->getCharacter().category();
    return category == QChar::Mark_NonSpacing || category == QChar::Mark_Enclosing
           || category == QChar::Mark_SpacingCombining;
}

// A typed '*': the grammar writes a product with its factors side by side.
bool isStar(const ETextComp* c)
{
    return c && c->isCharacter() && c->getCharacter() == QLatin1Char('*');
}

bool isBlank(const ETextComp* c)
{
    return isInvisible(c) || (c && c->isCharacter() && c->getCharacter().isSpace());
}

// What the user can see beside the component at the iterator, to find it by:
// the word (letters and digits) or the single character next to it on the
// side of step, past spaces and other invisible characters; empty where a
// structure or the container's end is next.
QString seenBeside(PComponentIterator at, int step)
{
    auto next = [step](const PComponentIterator& it) {
        return PComponentIterator(it.getContainer(), it.getIndex() + step);
    };
    at = next(at);
    while (at.getIndex() >= 0 && isBlank(at.getComponent()))
        at = next(at);
    const ETextComp* c = at.getIndex() >= 0 ? at.getComponent() : nullptr;
    if (!c || !c->isCharacter())
        return QString();
    if (!c->getCharacter().isLetterOrNumber())
        return QString(c->getCharacter());
    QString word;
    for (; at.getIndex() >= 0 && (c = at.getComponent()) && c->isCharacter()
           && c->getCharacter().isLetterOrNumber();
         at = next(at)) {
        if (step < 0)
            word.prepend(c->getCharacter());
        else
            word.append(c->getCharacter());
    }
    return word;
}

// The character the mark at the iterator is drawn on: the one before it,
// past other marks; empty when a blank, a structure or the container's start
// is there.
QString markedCharacter(PComponentIterator at)
{
    for (int i = at.getIndex() - 1; i >= 0; --i) {
        const ETextComp* c = PComponentIterator(at.getContainer(), i).getComponent();
        if (isCombiningMark(c))
            continue;
        if (!c || !c->isCharacter() || isBlank(c))
            return QString();
        return QString(c->getCharacter());
    }
    return QString();
}

} // namespace

QString PMathParser::errorMessage() const
{
    const QString plain = QStringLiteral("Syntax Error");
    const QString reason = errorReason();
    return reason.isEmpty() ? plain : plain + QStringLiteral(": ") + reason;
}

QString PMathParser::errorReason() const
{
    for (ScriptNode* error : errors()) {
        auto* symbol = dynamic_cast<ScriptObject*>(error);
        ScriptPosition* span = symbol ? symbol->getPosition() : nullptr;
        if (!span)
            continue;
        // The span runs from the first component not read to the end of its
        // container. The reading may have gone back from where it got stuck
        // to the last point it could end at ("x +" before an invisible
        // character stops at "+"), so the character is looked for in the
        // whole span; wherever it stands there, the formula cannot parse
        // while it does.
        for (PComponentIterator at = span->getStart(); at.getIndex() < span->getEnd().getIndex(); ++at) {
            const ETextComp* c = at.getComponent();
            if (isStar(c)) {
                // What other programs and calculators write for a product,
                // and doubled for a power; the grammar reads neither.
                const bool doubled =
                    isStar(PComponentIterator(at.getContainer(), at.getIndex() + 1).getComponent());
                QString text = doubled ? QStringLiteral("**") : QStringLiteral("*");
                const QString left = seenBeside(at, -1);
                const QString right = left.isEmpty() ? seenBeside(at, doubled ? 2 : 1) : QString();
                if (!left.isEmpty())
                    text += QStringLiteral(" after ") + left;
                else if (!right.isEmpty())
                    text += QStringLiteral(" before ") + right;
                return text
                       + (doubled ? QStringLiteral("; write a power with ^ (x^2)")
                                  : QString::fromUtf8("; write a product with its factors side by side (2x, "
                                                      "x sin(x)) or with a middle dot (2\u00B73)"));
            }
            const bool mark = isCombiningMark(c);
            if (!mark && !isInvisible(c))
                continue;
            QString text =
                (mark ? QStringLiteral("a combining mark U+") : QStringLiteral("an invisible character U+"))
                + QString::number(c->getCharacter().unicode(), 16).toUpper().rightJustified(4, '0');
            // A mark is found by the character it is drawn on, not by the
            // whole word.
            const QString left = mark ? markedCharacter(at) : seenBeside(at, -1);
            const QString right = left.isEmpty() ? seenBeside(at, 1) : QString();
            if (!left.isEmpty())
                text += QStringLiteral(" after ") + left;
            else if (!right.isEmpty())
                text += QStringLiteral(" before ") + right;
            return text;
        }
    }
    return QString();
}

ScriptNode* PMathParser::recordError(PMathParseState& state, const PComponentIterator& at,
                                     const PComponentIterator& end)
{
    ScriptNode* error = new ScriptSymbolObject(new ScriptPosition(at, end), new ScriptString("Error"));
    state.errors.push_back(error);
    return error;
}

ScriptNode* PMathParser::parseContainer(PMathParseState& state)
{
    PComponentIterator begin(container_, 0);
    PComponentIterator end = PComponentIterator::endOf(container_);
    ScriptNode* result = nullptr;

    if (state.nesting >= maxDepth_ || kx_parse::stackUsed(state.stackBase) > kx_parse::stackBudget()) {
        result = recordError(state, begin, end);
    } else {
        ++state.nesting;
        // On the heap: slots nest parsers inside parsers, and the stack is
        // kept for the recursion itself.
        std::unique_ptr<PMathGrammar> grammar(
            new PMathGrammar(start_ == SubscriptPair ? PMathGrammar::SubscriptPairStart
                             : start_ == Limit       ? PMathGrammar::LimitStart
                                                     : PMathGrammar::ExpressionStart,
                             &state.nesting, maxDepth_, state.stackBase));
        PComponentIterator first = begin;
        ScriptNode* tree = nullptr;
        bool ok = qi::phrase_parse(first, end, *grammar, kx_parse::pmath_space_parser(), tree);
        --state.nesting;
        if (grammar->depth.exceeded) {
            result = recordError(state, grammar->depth.refusedAt, end);
        } else if (!ok) {
            first = begin;
            while (first != end && kx_parse::isMathSpace(kx_parse::valueAt(first)))
                ++first;
            result = recordError(state, first, end);
        } else if (first != end) {
            result = recordError(state, first, end);
        } else {
            result = tree;
        }
    }

    if (topLevel_ && !state.errors.empty())
        result = state.errors.front();
    return result;
}

PMathSubscriptParser::PMathSubscriptParser(ETextContainer* container, bool topLevel,
                                           ScriptNodeRegistry* store)
    : PMathParser(container, topLevel, store, SubscriptPair)
{}

PMathLimitParser::PMathLimitParser(ETextContainer* container, bool topLevel, ScriptNodeRegistry* store)
    : PMathParser(container, topLevel, store, Limit)
{}

namespace {
// The document's groups parse their content with a parser nested in the
// running parse. Every parse runs code of this file, so installing at load
// time has the hook in place before any group is asked for its tree.
ScriptNode* parseSlot(ECompList* slot)
{
    return PMathParser(slot, false).doParse();
}
[[maybe_unused]] const bool gSlotParserInstalled = (ESlotParser::install(&parseSlot), true);
} // namespace
