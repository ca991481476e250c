// Reads the whole text of a rule file into the rule set, statement by
// statement in file order. Text that is not a statement is an error with its
// line and column; the statements read before it are then in the rule set,
// and the caller (GRuleFile) takes them out again so no engine starts
// half-loaded.
#pragma once

#include <cstddef>
#include <string>

class GRuleSet;

class PRuleParser {
public:
    explicit PRuleParser(const std::string& text);

    // Needs the node arena with its keyword atoms; sweeps every node nobody
    // keeps at the end. True when the whole text was read.
    bool doParse();
    bool doParse(GRuleSet* rules);

    // Where reading stopped for good, 1-based; 0 when there was no error.
    int errorLine() const { return errorLine_; }
    int errorColumn() const { return errorColumn_; }
    // A sentence for the user, without the file's name.
    const std::string& errorMessage() const { return errorMessage_; }

private:
    std::string text_;
    int errorLine_ = 0;
    int errorColumn_ = 0;
    std::string errorMessage_;
};
