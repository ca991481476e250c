// The rule set's matching loops, the "context" slot of the rule language, the
// declarations' single evaluation and the JSON export of everything declared.
#include "calculation/GRuleSet.h"

#include "calculation/GRule.h"
#include "mathmodel/JSONMaker.h"
#include "mathmodel/ScriptAtom.h"
#include "mathmodel/ScriptNode.h"
#include "mathmodel/ScriptVariable.h"

#include <ostream>

GRuleSet* GRuleSet::instance_ = nullptr;

namespace {
// Sets the rule language's "context" for one matching or application, and
// clears it however that ends.
class ContextScope {
public:
    explicit ContextScope(ScriptNode* whole) { ScriptVariable::setContext(whole); }
    ~ContextScope() { ScriptVariable::setContext(nullptr); }
    ContextScope(const ContextScope&) = delete;
    ContextScope& operator=(const ContextScope&) = delete;
};

std::string json(ScriptNode* node)
{
    return JSONMaker::toJSON(node, false);
}

std::string jsonString(const std::string& text)
{
    return "\"" + JSONMaker::escape(text) + "\"";
}

// The JSON text goes inside a single-quoted script string: its backslashes and
// single quotes must survive that string's own unescaping, and a line break or
// a closing script tag must not end it early.
std::string scriptQuoted(const std::string& jsonText)
{
    std::string out;
    out.reserve(jsonText.size() + 8);
    for (char c : jsonText) {
        switch (c) {
        case '\\': out += "\\\\"; break;
        case '\'': out += "\\'"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '<': out += "\\x3c"; break;
        default: out += c;
        }
    }
    return out;
}

void writeLine(std::ostream& out, const char* call, const std::string& jsonText)
{
    out << "KX.compute." << call << "('" << scriptQuoted(jsonText) << "');\n";
}
} // namespace

GRuleSet::GRuleSet() = default;

GRuleSet::~GRuleSet()
{
    clearAll();
}

GRuleSet* GRuleSet::getInstance()
{
    if (!instance_)
        instance_ = new GRuleSet();
    return instance_;
}

void GRuleSet::shutDown()
{
    delete instance_;
    instance_ = nullptr;
}

void GRuleSet::clearAll()
{
    evalRules.clear();
    shuffleRules.clear();
    dropRules.clear();
    startupCommands.clear();
    declarations.clear();
}

bool GRuleSet::isEmpty() const
{
    return evalRules.empty() && shuffleRules.empty() && dropRules.empty() && declarations.empty();
}

void GRuleSet::evaluateEval(ScriptNode* selected, ScriptNode* whole, std::vector<GEvalRule*>& out)
{
    out.clear();
    ContextScope scope(whole);
    for (const auto& rule : evalRules)
        if (rule->matches(selected))
            out.push_back(rule.get());
}

ScriptNode* GRuleSet::doEval(ScriptNode* selected, ScriptNode* whole, GEvalRule* rule)
{
    ContextScope scope(whole);
    return rule->apply(selected);
}

void GRuleSet::evaluateShuffle(ScriptNode* node, std::vector<GShuffleRule*>& out)
{
    out.clear();
    for (const auto& rule : shuffleRules)
        if (rule->matches(node))
            out.push_back(rule.get());
}

ScriptNode* GRuleSet::doShuffle(ScriptNode* node, GShuffleRule* rule)
{
    return rule->apply(node);
}

void GRuleSet::evaluateDrop(ScriptNode* mover, ScriptNode* target, std::vector<GDropRule*>& out)
{
    out.clear();
    for (const auto& rule : dropRules)
        if (rule->matches(mover, target))
            out.push_back(rule.get());
}

ScriptNode* GRuleSet::doDrop(ScriptNode* mover, ScriptNode* target, GDropRule* rule)
{
    return rule->apply(mover, target);
}

void GRuleSet::doDeclarations()
{
    // No engine is there to answer: a computation, query or question inside a
    // definition meets a null evaluator, which those nodes answer undefined.
    for (ScriptNode* declaration : declarations)
        declaration->eval(nullptr);
}

void GRuleSet::exportAll(std::ostream& out) const
{
    for (ScriptNode* declaration : declarations)
        writeLine(out, "doDeclaration", json(declaration));
    for (const auto& rule : evalRules) {
        ScriptAtom* kind = rule->getKind();
        const char* action =
            (kind == ScriptAtom::swapNode || kind == ScriptAtom::replaceNode) ? "swap" : "new";
        writeLine(out, "registerEval",
                  "{\"pattern\":" + json(rule->getPattern()) + ",\"tag\":" + jsonString(rule->getTag())
                      + ",\"result\":" + json(rule->getResultTemplate()) + ",\"action\":\"" + action + "\"}");
    }
    for (const auto& rule : shuffleRules)
        writeLine(out, "registerShuffle",
                  "{\"pattern\":" + json(rule->getPattern()) + ",\"tag\":" + jsonString(rule->getTag())
                      + ",\"result\":" + json(rule->getResultTemplate()) + "}");
    for (const auto& rule : dropRules)
        writeLine(out, "registerDrop",
                  "{\"mover\":" + json(rule->getMoverPattern()) + ",\"target\":"
                      + json(rule->getTargetPattern()) + ",\"tag\":" + jsonString(rule->getTag())
                      + ",\"result\":" + json(rule->getResultTemplate()) + "}");
}
