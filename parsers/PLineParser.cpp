// Runs the one-line grammar over a whole text and turns anything short of a
// complete reading into the error symbol with the offset of the first byte
// that was not read.
#include "parsers/PLineParser.h"

#include "mathmodel/ScriptNodeStoreScope.h"
#include "mathmodel/ScriptSymbolObject.h"
#include "parsers/PLineGrammar.h"

namespace qi = boost::spirit::qi;

PLineParser::PLineParser(const std::string& text, ScriptNodeRegistry* store, Numbers numbers)
    : text_(text), store_(store), numbers_(numbers), errorOffset_(-1)
{}

ScriptNode* PLineParser::doParse()
{
    errorOffset_ = -1;
    ScriptNodeStoreScope store(store_);
    std::string::const_iterator begin = text_.begin();
    std::string::const_iterator first = begin;
    std::string::const_iterator last = text_.end();
    ScriptNode* tree = nullptr;
    bool ok = false;
    bool exceeded = false;
    // On the parses' own stack: the depth limit decides in every build.
    kx_parse::runOnOwnStack([&] {
        char stackBase = 0;
        PLineGrammar grammar(&stackBase, numbers_ == Numbers::kBound);
        ok = qi::phrase_parse(first, last, grammar, boost::spirit::ascii::space, tree);
        exceeded = grammar.depth.exceeded;
        if (exceeded)
            errorOffset_ = static_cast<int>(grammar.depth.refusedAt - begin);
    });
    if (ok && first == last && !exceeded)
        return tree;

    // Past the depth limit errorOffset_ is where the parse refused to go
    // deeper. A failed parse gives back everything; report the first byte
    // that is no space, as the reading stopped there.
    if (!exceeded) {
        while (first != last && (*first == ' ' || (*first >= '\t' && *first <= '\r')))
            ++first;
        errorOffset_ = static_cast<int>(first - begin);
    }
    return new ScriptSymbolObject(std::string("Error"));
}
