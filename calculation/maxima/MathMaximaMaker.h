// Writes an expression tree as one line of Maxima input (without the final
// ";"). It is the only road from documents to Maxima, and it alone keeps a
// document from reaching anything but Maxima's mathematics: strings are
// escaped, names and numbers are written only when they are names and
// numbers, and every name is judged by the role it plays where it stands
// (a value, a call, a function handed to another, an operator as data) and
// written in the form the allow list gives that role (MaximaAllowList.h).
// Nothing a document writes makes Maxima call what a value holds: a user's
// function is a name of its own that only a lambda the writer judged can
// stand for, a variable that holds an argument (a lambda's parameter) is
// never called, and a function that calls another takes only names and
// judged lambdas there. What may not reach Maxima at all is recorded as the
// request's refusal.
#pragma once

#include "calculation/maxima/MaximaAllowList.h"
#include "mathmodel/ScriptNodeVisitor.h"

#include <memory>
#include <set>
#include <string>
#include <unordered_set>
#include <vector>

class MathMaximaMaker : public ScriptNodeVisitor,
                        public ScriptAtomVisitor,
                        public ScriptLiteralVisitor,
                        public ScriptNumberVisitor,
                        public ScriptSymbolVisitor,
                        public ScriptListObjectVisitor,
                        public ScriptGroupVisitor,
                        public ScriptMarkerVisitor,
                        public ScriptNegationVisitor,
                        public ScriptFunctionVisitor,
                        public ScriptAbsoluteValueVisitor,
                        public ScriptFactorialVisitor,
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
                        public ScriptLimitVisitor,
                        public ScriptDerivativeVisitor,
                        public ScriptPrimeVisitor,
                        public ScriptPartialDerivativeVisitor,
                        public ScriptIntegralVisitor,
                        public ScriptSummationVisitor,
                        public ScriptMatrixVisitor,
                        public ScriptTableVisitor,
                        public ScriptTwoDTableVisitor,
                        public ScriptPiecewiseVisitor,
                        public ScriptIfObjectVisitor {
public:
    // Where a form stands, from loosest to tightest; a form is enclosed in
    // parentheses where Maxima would otherwise bind its neighbours into it.
    enum Level {
        kFree = 0,         // a whole expression, an argument, a list item
        kLogic = 1,        // an operand of "and", "or", "not"
        kRelationSide = 2, // a side of "=", "<", "#" ...
        kTerm = 3,         // a term of a sum
        kFactor = 4,       // a factor of a product
        kQuotient = 5,     // a side of "/", a factor of a dot product
        kPower = 6,        // an exponent
        kPowerBase = 7,    // the base of a power, the operand of "!"
    };

    // How names are spelled: judged by their roles for a request, or as the
    // document holds them, for tools that compare answers in Maxima.
    enum class Names { Judged, AsRead };

    // What the writers of one request share.
    struct Request {
        bool translate = false;
        Names names = Names::Judged;
        // The constructs of calculus (derivative, integral, sum, limit) a
        // document shows are written as Maxima's nouns, so that the
        // functions receiving them see them unevaluated; the construct a
        // rule's own computation works out is in verbs.
        bool nouns = true;
        std::unordered_set<const ScriptNode*> verbs;
        // Inside the arguments of a function that reads a derivative of a
        // name as an unknown's (ode2's equation, ic2's slope), a construct
        // stays Maxima's noun even where the request works constructs out.
        int keptNouns = 0;
        // Inside the argument of a function that evaluates its argument's
        // value a second time (cf), which it is.
        int evaluatedAgain = 0;
        std::string evaluatingAgain;
        // A plot call: a plot draws mathematics, and Maxima passes the text
        // of a plot's options on to gnuplot, so the document's text in a plot
        // is refused.
        bool plot = false;
        // Nodes the program built itself, whose names are its own: the head
        // of a rule's computation, the words of a plot call.
        std::unordered_set<const ScriptNode*> trusted;
        // The names bound where the writer stands (the index of a sum, the
        // parameters of a lambda ...), innermost last.
        std::vector<std::string> bound;
        // Those of them that hold what a function hands them (a lambda's
        // parameters, makelist's variable over a list): never called.
        std::vector<std::string> holders;
        // Inside an argument that stands for an operator as data, names are
        // operators' names; inside one that may, texts must name mathematics.
        int operatorNames = 0;
        int mathTextOnly = 0;
        // The first part that may not reach Maxima.
        MaximaAllowList::Refusal refusal;
        // The share packages of the mathematical functions the request
        // calls, which Maxima must have loaded before it reads the request.
        std::set<std::string> packages;

        bool isBound(const std::string& name) const;
        // Whether the construct is written as Maxima's noun.
        bool isNoun(const ScriptNode* construct) const;
        bool isHolder(const std::string& name) const;
        void refuse(MaximaAllowList::Refusal::Kind kind, const std::string& what,
                    MaximaAllowList::Cause cause = MaximaAllowList::Cause::Programming);
    };

    struct Written {
        std::string text;
        MaximaAllowList::Refusal refusal;
        std::set<std::string> packages;
    };

    explicit MathMaximaMaker(bool translate = false, int bindingLevel = kFree);
    MathMaximaMaker(Request* request, int bindingLevel);
    ~MathMaximaMaker() override;

    // A computation a rule asks for. The head of its outermost application is
    // the rule's own, so the rule file's helper functions are reached there
    // and nowhere else. The names the document binds around the request
    // (ScriptCalculationObject::boundInComputation) stay bound.
    static Written request(ScriptNode* tree, bool translate);
    // A request whose trusted nodes the caller names (a plot call).
    static Written request(ScriptNode* tree, Request& request);
    // The text of request(tree, translate), whatever its refusal.
    static std::string write(ScriptNode* tree, bool translate);
    // The tree with the names as the document holds them, nothing judged and
    // the constructs of calculus as nouns.
    static std::string writeAsRead(ScriptNode* tree);
    // The names the constructs around the selected part of a tree bind there:
    // the index of an enclosing sum, the variable of an integral, limit or
    // derivative, the variables of Maxima's functions that take one.
    static std::vector<std::string> boundAround(ScriptNode* whole, ScriptNode* selected);

    const std::string& text() const { return text_; }

    // Guards shared with the function builder: what may reach Maxima bare.
    static bool isIdentifier(const std::string& name);
    // A name of the user's as a document may hold it: an identifier, or any
    // other text (a Cyrillic letter, a zero-width space) but one that names
    // an operator, which goes in the private form's escapes.
    static bool isUsersName(const std::string& name);
    static bool isNumber(const std::string& text);
    static std::string quoted(const std::string& text);
    // The last guard on the written text: true when, read as Maxima reads it
    // (strings with their escapes, comments), it holds nothing but what the
    // writer writes outside strings (names, numbers, operators of
    // mathematics, blanks), so the request is one Maxima expression.
    static bool isSingleExpression(const std::string& request);
    static std::string defaultVariable();

    // A name in a value's place (a free or bound symbol), as written.
    std::string valueName(const std::string& name) const;
    // A called name as written; records the refusal of a function a
    // document may never call and of a call of what a variable holds.
    std::string calledName(const std::string& name) const;

    void visitScriptNode(ScriptNode* node) override;
    void visitAtom(ScriptAtom* node) override;
    void visitLiteral(ScriptLiteralObject* node) override;
    void visitNumber(ScriptNumberObject* node) override;
    void visitSymbol(ScriptSymbolObject* node) override;
    void visitListObject(ScriptListObject* node) override;
    void visitGroup(ScriptGroupObject* node) override;
    void visitMarker(ScriptMarkerObject* node) override;
    void visitNegation(ScriptNegationObject* node) override;
    void visitFunction(ScriptFunctionObject* node) override;
    void visitAbsoluteValue(ScriptAbsoluteValueObject* node) override;
    void visitFactorial(ScriptFactorialObject* node) override;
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
    void visitLimit(ScriptLimitObject* node) override;
    void visitDerivative(ScriptDerivativeObject* node) override;
    void visitPrime(ScriptPrimeObject* node) override;
    void visitPartial(ScriptPartialDerivativeObject* node) override;
    void visitIntegral(ScriptIntegralObject* node) override;
    void visitSummation(ScriptSummationObject* node) override;
    void visitMatrix(ScriptMatrixObject* node) override;
    void visitTable(ScriptTableObject* node) override;
    void visitTwoDTable(ScriptTwoDTableObject* node) override;
    void visitPiecewise(ScriptPiecewiseObject* node) override;
    void visitIfObject(ScriptIfExpression* node) override;

    // Appends node written at the given binding level by a fresh writer.
    void operand(ScriptNode* node, int level);
    // The same with the names given bound while it is written (and, when
    // holding, holding what the function hands them).
    void operandBinding(ScriptNode* node, int level, const std::vector<std::string>& names,
                        bool holding = false);

private:
    // Operators without a node of their own, read from Maxima as
    // applications: "and", "not", "^^", "!!". False for any other head.
    bool operatorForm(const std::string& name, const std::vector<ScriptNode*>& args);
    void joined(ScriptNode* composite, const char* separator, int level);
    // head([...],[...]): each row of composite a list.
    void rows(const char* head, ScriptNode* composite);
    void open(int threshold);
    void close(int threshold);
    // The head of a construct of calculus: the verb, or its noun.
    std::string construct(const char* verb, const ScriptNode* node) const;
    std::string arguments(ScriptNode* head, const std::vector<ScriptNode*>& args);
    // An argument that stands for a function, or an operator as data.
    void functionArgument(ScriptNode* node, const std::string& function, MaximaAllowList::Place place);
    // A text as a Maxima string, judged where it stands.
    void text(const std::string& text, const ScriptNode* node);
    // The rule's definition of a user's name: its target is always the
    // user's private name, and a lambda defines the user's function too.
    bool definition(ScriptNode* head, const std::vector<ScriptNode*>& args);

    std::unique_ptr<Request> own_; // set when the writer heads its own request
    Request* request_;
    std::string text_;
    int bindingLevel_;
};
