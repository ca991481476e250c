// The parse driver: one grammar per parse, the sweep afterwards, and the
// position of a syntax error turned into a line and a column.
#include "calculation/PRuleParser.h"

#include "calculation/GRuleSet.h"
#include "calculation/PRuleGrammar.h"
#include "mathmodel/ScriptNode.h"

PRuleParser::PRuleParser(const std::string& text) : text_(text) {}

bool PRuleParser::doParse()
{
    return doParse(GRuleSet::getInstance());
}

bool PRuleParser::doParse(GRuleSet* rules)
{
    errorLine_ = errorColumn_ = 0;
    errorMessage_.clear();
    bool complete = false;
    {
        // The grammar's memo tables hold plain node pointers; this block destroys them before the
        // sweep.
        PRuleGrammar grammar(text_, rules);
        complete = grammar.ruleFile();
        if (!complete) {
            const std::size_t at = std::max(grammar.farthest(), grammar.position());
            errorLine_ = 1;
            std::size_t lineStart = 0;
            for (std::size_t i = 0; i < at && i < text_.size(); ++i) {
                if (text_[i] == '\n') {
                    ++errorLine_;
                    lineStart = i + 1;
                }
            }
            errorColumn_ = static_cast<int>(at - lineStart) + 1;
            errorMessage_ = "line " + std::to_string(errorLine_) + ", column " + std::to_string(errorColumn_)
                            + (grammar.depthExceeded() ? ": the rule is nested too deeply"
                                                       : ": this is not a valid rule statement");
        }
    }
    // Runs after success and failure alike, since backtracking leaves abandoned nodes in both
    // cases.
    ScriptNode::cleanUp();
    return complete;
}
