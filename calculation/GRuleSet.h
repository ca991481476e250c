// The process-wide set of what an engine's rule file declares: evaluate,
// shuffle and drop rules in file order, the engine's start-up commands and the
// definitions evaluated once when the engine opens. The rule-file reader
// appends to the public lists; the rule menu and the drag tracker ask which
// rules match, and the rule commands apply them.
#pragma once

#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

class GDropRule;
class GEvalRule;
class GShuffleRule;
class ScriptNode;

class GRuleSet {
public:
    static GRuleSet* getInstance();
    // Deletes the set with its rules; the next getInstance makes an empty one.
    static void shutDown();

    ~GRuleSet();
    GRuleSet(const GRuleSet&) = delete;
    GRuleSet& operator=(const GRuleSet&) = delete;

    // Deletes every rule and empties every list; declaration trees keep their
    // keep mark (the name registry holds what they defined).
    void clearAll();

    // The matching evaluate rules, in file order, with the whole equation as
    // the rule language's "context" while they are matched.
    void evaluateEval(ScriptNode* selected, ScriptNode* whole, std::vector<GEvalRule*>& out);
    ScriptNode* doEval(ScriptNode* selected, ScriptNode* whole, GEvalRule* rule);
    void evaluateShuffle(ScriptNode* node, std::vector<GShuffleRule*>& out);
    ScriptNode* doShuffle(ScriptNode* node, GShuffleRule* rule);
    void evaluateDrop(ScriptNode* mover, ScriptNode* target, std::vector<GDropRule*>& out);
    ScriptNode* doDrop(ScriptNode* mover, ScriptNode* target, GDropRule* rule);

    // Evaluates every definition once, in order, with no engine.
    void doDeclarations();

    // One registration line per declaration and rule, as JSON for a web page.
    void exportAll(std::ostream& out) const;

    bool isEmpty() const;

    // Owned rules; the lists are filled in rule-file order.
    std::vector<std::unique_ptr<GEvalRule>> evalRules;
    std::vector<std::unique_ptr<GShuffleRule>> shuffleRules;
    std::vector<std::unique_ptr<GDropRule>> dropRules;
    std::vector<std::string> startupCommands;
    std::vector<ScriptNode*> declarations;

private:
    GRuleSet();

    // The whole expression while evaluate rules are matched or applied.
    ScriptNode* context_ = nullptr;

    static GRuleSet* instance_;
};
