// Runs the document-math grammar over a whole container. Anything short of a
// complete reading is a syntax error at the first component not read: math
// that parses only in part must not be handed to the rules as if it were the
// whole equation.
#include "parsers/PMathParser.h"

#include <memory>

#include "document/ECompList.h"
#include "document/ESlotParser.h"
#include "mathmodel/PComponentIterator.h"
#include "mathmodel/ScriptNode.h"
#include "mathmodel/ScriptPosition.h"
#include "mathmodel/ScriptString.h"
#include "mathmodel/ScriptSymbolObject.h"
#include "parsers/PMathGrammar.h"

namespace qi = boost::spirit::qi;

std::vector<ScriptNode*> PMathParser::errors_;
int PMathParser::nesting_ = 0;
const char* PMathParser::stackBase_ = nullptr;

PMathParser::PMathParser(ETextContainer* container, bool topLevel) : container_(container), topLevel_(topLevel)
{
    if (topLevel)
        errors_.clear();
}

ScriptNode* PMathParser::doParse()
{
    ScriptNode* result = parseContainer(container_, topLevel_, Expression);
    // Only the outermost parse may sweep: a parse running inside another (a
    // construct that parses a slot while the paragraph is being parsed) would
    // delete the nodes the enclosing parse is still building.
    if (topLevel_ && nesting_ == 0) {
        result->validate();
        ScriptNode::cleanUp();
        // The sweep has deleted every other error symbol; keep none dangling.
        if (errors_.size() > 1)
            errors_.resize(1);
    }
    return result;
}

ScriptNode* PMathParser::recordError(const PComponentIterator& at, const PComponentIterator& end)
{
    ScriptNode* error = new ScriptSymbolObject(new ScriptPosition(at, end), new ScriptString("Error"));
    errors_.push_back(error);
    return error;
}

ScriptNode* PMathParser::parseContainer(ETextContainer* container, bool topLevel, StartRule start)
{
    PComponentIterator begin(container, 0);
    PComponentIterator end = PComponentIterator::endOf(container);
    ScriptNode* result = nullptr;

    char stackProbe = 0;
    if (nesting_ == 0)
        stackBase_ = &stackProbe;
    if (nesting_ >= maxDepth_
        || kx_parse::stackUsed(stackBase_) > kx_parse::depth_state<PComponentIterator>::stackBudget) {
        result = recordError(begin, end);
    } else {
        ++nesting_;
        // On the heap: slots nest parsers inside parsers, and the stack is
        // kept for the recursion itself.
        std::unique_ptr<PMathGrammar> grammar(new PMathGrammar(
            start == SubscriptPair ? PMathGrammar::SubscriptPairStart
                                   : start == Limit ? PMathGrammar::LimitStart : PMathGrammar::ExpressionStart,
            &nesting_, maxDepth_, stackBase_));
        PComponentIterator first = begin;
        ScriptNode* tree = nullptr;
        bool ok = qi::phrase_parse(first, end, *grammar, kx_parse::pmath_space_parser(), tree);
        --nesting_;
        if (grammar->depth.exceeded) {
            result = recordError(grammar->depth.refusedAt, end);
        } else if (!ok) {
            first = begin;
            while (first != end && kx_parse::isMathSpace(kx_parse::valueAt(first)))
                ++first;
            result = recordError(first, end);
        } else if (first != end) {
            result = recordError(first, end);
        } else {
            result = tree;
        }
    }

    if (topLevel && !errors_.empty())
        result = errors_.front();
    return result;
}

PMathSubscriptParser::PMathSubscriptParser(ETextContainer* container, bool topLevel)
    : container_(container), topLevel_(topLevel)
{
    if (topLevel)
        PMathParser::errors_.clear();
}

ScriptNode* PMathSubscriptParser::doParse()
{
    return PMathParser::parseContainer(container_, topLevel_, PMathParser::SubscriptPair);
}

PMathLimitParser::PMathLimitParser(ETextContainer* container, bool topLevel)
    : container_(container), topLevel_(topLevel)
{
    if (topLevel)
        PMathParser::errors_.clear();
}

ScriptNode* PMathLimitParser::doParse()
{
    return PMathParser::parseContainer(container_, topLevel_, PMathParser::Limit);
}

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
