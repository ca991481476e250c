// Front of the Maxima output grammar: one parser per answer.
#include "calculation/maxima/PMaximaParser.h"

#include "calculation/maxima/MaximaAllowList.h"
#include "calculation/maxima/PMaximaGrammar.h"
#include "mathmodel/ScriptLiteralObject.h"
#include "mathmodel/ScriptString.h"

PMaximaParser::PMaximaParser(const std::string& answer) : text_(answer) {}

ScriptNode* PMaximaParser::doParse()
{
    PMaximaGrammar grammar(text_);
    ScriptNode* tree = grammar.parseAll();
    failed_ = tree == nullptr;
    if (tree)
        return tree;
    // Shown as Maxima printed it, in the user's spelling of the names.
    return new ScriptLiteralObject(new ScriptString(MaximaAllowList::userNamesIn(text_)), false, false);
}
