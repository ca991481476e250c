// The writer of the JSON form of expression trees, which recordings store in
// documents and the web export posts: a visitor that appends one JSON object
// per node to its output, with no white space. Every node class with a JSON
// form has its own visit; any other node clears the valid flag, and the caller
// then uses the fixed error symbol instead (see toJSON).
#pragma once

#include <string>

#include "mathmodel/ScriptNodeVisitor.h"

class ScriptList;
class ScriptObject;

class JSONMaker : public ScriptNodeVisitor,
                  public ScriptAtomVisitor,
                  public ScriptConcatenationVisitor,
                  public ScriptListVisitor,
                  public ScriptEqualityVisitor,
                  public ScriptAttributeVisitor,
                  public ScriptLiteralVisitor,
                  public ScriptNumberVisitor,
                  public ScriptSymbolVisitor,
                  public ScriptQueryVisitor,
                  public ScriptListObjectVisitor,
                  public ScriptGroupVisitor,
                  public ScriptMarkerVisitor,
                  public ScriptNegationVisitor,
                  public ScriptMoverVisitor,
                  public ScriptTargetVisitor,
                  public ScriptFunctionVisitor,
                  public ScriptCalculationVisitor,
                  public ScriptSqrtVisitor,
                  public ScriptRootVisitor,
                  public ScriptExponentVisitor,
                  public ScriptSubscriptVisitor,
                  public ScriptFractionVisitor,
                  public ScriptComparisonVisitor,
                  public ScriptSumVisitor,
                  public ScriptProductVisitor,
                  public ScriptDotVisitor,
                  public ScriptOrVisitor,
                  public ScriptEqnSetVisitor,
                  public ScriptDerivativeVisitor,
                  public ScriptPrimeVisitor,
                  public ScriptIntegralVisitor,
                  public ScriptSummationVisitor,
                  public ScriptMatrixVisitor,
                  public ScriptTableVisitor,
                  public ScriptIfObjectVisitor,
                  public ScriptVariableVisitor,
                  public ScriptFunctionCallVisitor,
                  public ScriptFunctionClauseVisitor,
                  public ScriptPureFunctionVisitor,
                  public ScriptAssignmentVisitor,
                  public ScriptVerifyVisitor,
                  public ScriptIfVisitor,
                  public ScriptPatternVisitor,
                  public ScriptZeroOnePatternVisitor,
                  public ScriptZeroMorePatternVisitor,
                  public ScriptOneMorePatternVisitor,
                  public ScriptTerminalPatternVisitor {
public:
    explicit JSONMaker(bool marks = false) : withMarks(marks) {}

    void visitScriptNode(ScriptNode* node) override;
    void visitAtom(ScriptAtom* node) override;
    void visitConcatenation(ScriptConcatenation* node) override;
    void visitEquality(ScriptEquality* node) override;
    void visitAttribute(ScriptAttribute* node) override;
    void visitList(ScriptList* node) override;
    void visitLiteral(ScriptLiteralObject* node) override;
    void visitNumber(ScriptNumberObject* node) override;
    void visitSymbol(ScriptSymbolObject* node) override;
    void visitQuery(ScriptQueryObject* node) override;
    void visitListObject(ScriptListObject* node) override;
    void visitGroup(ScriptGroupObject* node) override;
    void visitMarker(ScriptMarkerObject* node) override;
    void visitNegation(ScriptNegationObject* node) override;
    void visitMover(ScriptMoverObject* node) override;
    void visitTarget(ScriptTargetObject* node) override;
    void visitFunction(ScriptFunctionObject* node) override;
    void visitCalculation(ScriptCalculationObject* node) override;
    void visitSqrt(ScriptSqrtObject* node) override;
    void visitRoot(ScriptRootObject* node) override;
    void visitExponent(ScriptExponentObject* node) override;
    void visitSubscript(ScriptSubscriptObject* node) override;
    void visitFraction(ScriptFractionObject* node) override;
    void visitComparison(ScriptComparisonObject* node) override;
    void visitSum(ScriptSumObject* node) override;
    void visitProduct(ScriptProductObject* node) override;
    void visitDot(ScriptDotObject* node) override;
    void visitOr(ScriptOrObject* node) override;
    void visitEqnSet(ScriptEqnSetObject* node) override;
    void visitDerivative(ScriptDerivativeObject* node) override;
    void visitPrime(ScriptPrimeObject* node) override;
    void visitIntegral(ScriptIntegralObject* node) override;
    void visitSummation(ScriptSummationObject* node) override;
    void visitMatrix(ScriptMatrixObject* node) override;
    void visitTable(ScriptTableObject* node) override;
    void visitIfObject(ScriptIfExpression* node) override;
    void visitVariable(ScriptVariable* node) override;
    void visitFunctionCall(ScriptFunctionCall* node) override;
    void visitFunctionClause(ScriptFunctionClause* node) override;
    void visitPureFunction(ScriptPureFunction* node) override;
    void visitAssignment(ScriptAssignment* node) override;
    void visitVerify(ScriptVerify* node) override;
    void visitIf(ScriptIfFunction* node) override;
    void visitPattern(ScriptPattern* node) override;
    void visitZeroOnePattern(ScriptZeroOnePattern* node) override;
    void visitZeroMorePattern(ScriptZeroMorePattern* node) override;
    void visitOneMorePattern(ScriptOneMorePattern* node) override;
    void visitTerminalPattern(ScriptTerminalPattern* node) override;

    // Writes the list's elements as a JSON array.
    void outputList(ScriptList* list);
    // The condition members when the node has a condition, then the closing brace.
    void terminateNode(ScriptNode* node);
    // The mark member (when marks are written), then as terminateNode.
    void terminateObject(ScriptObject* object);
    // Closes a pattern's last string member, then as terminateNode.
    void terminatePattern(ScriptNode* node);

    // The text as the contents of a JSON string: double quotes, backslashes and
    // control characters escaped, every other byte as it is.
    static std::string escape(const std::string& text);
    // The JSON of a whole tree, or the error symbol when the tree holds a node
    // that has no JSON form.
    static std::string toJSON(ScriptNode* root, bool withMarks);
    static const char* const errorText;

    std::string output;
    bool withMarks;
    bool valid = true;

private:
    void open(const char* kind);
    void stringMember(const char* name, const std::string& text, bool last = false);
    void nodeMember(const char* name, ScriptNode* node);
    void argsMember(ScriptList* list);
    void argsMember(std::initializer_list<ScriptNode*> nodes);
    void visitChild(ScriptNode* node);
    void writeRows(ScriptList* rows);
    void composite(const char* kind, ScriptObject* object, ScriptList* args);
    void patternNamed(const char* kind, ScriptNode* pattern, const std::string& name);
};
