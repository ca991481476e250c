// A running node system for each test, and a small notation for trees so that
// tables of cases stay readable: "f[a, 2]" is the function f applied to the
// symbol a and the number 2, "plus[...]", "times[...]", "list[...]" and
// "group[...]" are a sum, a product, a list object and a parenthesised group,
// "[a, b]" is a plain node list, "x_" a pattern variable, "x*", "x+" and "x?"
// the sequence patterns, "x_number" a typed pattern, and "'t'" a string node.
// show() writes a tree back in the same notation.
#pragma once

#include <cctype>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "mathmodel/GEvaluator.h"
#include "mathmodel/ScriptAtom.h"
#include "mathmodel/ScriptBindings.h"
#include "mathmodel/ScriptFunctionObject.h"
#include "mathmodel/ScriptGroupObject.h"
#include "mathmodel/ScriptInteger.h"
#include "mathmodel/ScriptList.h"
#include "mathmodel/ScriptListObject.h"
#include "mathmodel/ScriptNameRegistry.h"
#include "mathmodel/ScriptNode.h"
#include "mathmodel/ScriptNumberObject.h"
#include "mathmodel/ScriptOneMorePattern.h"
#include "mathmodel/ScriptPattern.h"
#include "mathmodel/ScriptProductObject.h"
#include "mathmodel/ScriptString.h"
#include "mathmodel/ScriptSumObject.h"
#include "mathmodel/ScriptSymbolObject.h"
#include "mathmodel/ScriptTerminalPattern.h"
#include "mathmodel/ScriptVariable.h"
#include "mathmodel/ScriptZeroMorePattern.h"
#include "mathmodel/ScriptZeroOnePattern.h"

// Stands in for an engine's evaluator: answers queries and questions with set
// nodes and counts what it was asked.
class FakeEvaluator : public GEvaluator {
public:
    // With no answer set, the expression itself comes back, so a computation acts as the identity.
    // Queries and questions have no such fallback and return null until their answer is set.
    ScriptNode* doComputation(ScriptNode* expression) override
    {
        ++computations;
        return computationAnswer ? computationAnswer : expression;
    }
    ScriptNode* doQuery(ScriptQueryObject*) override
    {
        ++queries;
        return queryAnswer;
    }
    ScriptNode* doVerify(ScriptVerify*) override
    {
        ++verifies;
        return verifyAnswer;
    }

    // The same node is handed out on every call, not a copy, so a test can compare the result by
    // pointer.
    ScriptNode* computationAnswer = nullptr;
    ScriptNode* queryAnswer = nullptr;
    ScriptNode* verifyAnswer = nullptr;
    int computations = 0;
    int queries = 0;
    int verifies = 0;
};

// The helpers are static and keep no state. Nodes are made with plain new, and the fixture neither
// records nor deletes them, so a test should not hold on to a node beyond its own TearDown.
class ScriptNodeFixture : public ::testing::Test {
protected:
    void SetUp() override { ScriptNode::init(); }
    // The registry can hold function nodes that a test has put there, so it is shut down while the
    // node system is still up.
    void TearDown() override
    {
        ScriptVariable::setContext(nullptr);
        ScriptNameRegistry::shutDown();
        ScriptNode::enableCleanUp();
        ScriptNode::shutDown();
    }

    // Each call starts a new, empty chain, so bindings made for one match do not reach the next.
    static ScriptBindingsPtr root() { return ScriptBindingsPtr(new ScriptBindings()); }

    // Builds a tree from the notation above.
    static ScriptNode* tree(const std::string& text)
    {
        // The parse functions share this cursor by reference, and each leaves it just behind what
        // it has read.
        std::size_t at = 0;
        ScriptNode* node = parse(text, at);
        // Trailing blanks are accepted, other leftovers are not: "a b" stops at index 2 of 3 and
        // fails the test, though the node for a is still returned.
        skip(text, at);
        EXPECT_EQ(at, text.size()) << "unparsed rest in " << text;
        return node;
    }

    // The cast is unchecked, so the text has to start with a bare bracket: "[a]" is a ScriptList,
    // while "list[a]" is a list object and must go through tree().
    static ScriptList* nodes(const std::string& text) { return static_cast<ScriptList*>(tree(text)); }

    // The first cast that succeeds decides the text, so a more specific class has to be asked
    // before a more general one.
    static std::string show(ScriptNode* node)
    {
        if (!node)
            return "null";
        if (auto* list = dynamic_cast<ScriptList*>(node))
            return "[" + showElements(list) + "]";
        if (auto* atom = dynamic_cast<ScriptAtom*>(node))
            return atom->getName()->text();
        if (auto* string = dynamic_cast<ScriptString*>(node))
            return "'" + string->text() + "'";
        // The mark keeps an integer node apart from a number object: a length of two shows as
        // "#2", the number as "2". tree() does not read this form.
        if (auto* integer = dynamic_cast<ScriptInteger*>(node))
            return "#" + std::to_string(integer->getValue());
        // Asked before the general pattern branch, which would write only the name and a mark and
        // lose the class.
        if (auto* typed = dynamic_cast<ScriptTerminalPattern*>(node))
            return typed->getName()->text() + "_" + typed->getClassName()->text();
        if (auto* pattern = dynamic_cast<ScriptPattern*>(node)) {
            const char* mark = dynamic_cast<ScriptZeroMorePattern*>(node)  ? "*"
                               : dynamic_cast<ScriptOneMorePattern*>(node) ? "+"
                               : dynamic_cast<ScriptZeroOnePattern*>(node) ? "?"
                                                                           : "_";
            return pattern->getName()->text() + mark;
        }
        if (auto* value = dynamic_cast<ScriptValueObject*>(node))
            return value->text();
        if (auto* function = dynamic_cast<ScriptFunctionObject*>(node)) {
            // The argument list of a function carries its head in front, f[a, b] being held as f,
            // a, b. The tail skips the head, and a null tail shows as "f[]".
            ScriptList* arguments = function->getArgs()->getTail();
            return show(function->getHead()) + "[" + (arguments ? showElements(arguments) : "") + "]";
        }
        if (auto* composite = dynamic_cast<ScriptCompositeObject*>(node)) {
            return composite->getClass() + "[" + showElements(composite->getArgs()) + "]";
        }
        return "<" + node->getType() + ">";
    }

    // Writes no brackets of its own, so the caller can put a word in front. A nested list goes
    // back through show() and keeps its brackets.
    static std::string showElements(ScriptList* list)
    {
        std::string text;
        for (ScriptNode* element : list->elements())
            text += (text.empty() ? "" : ", ") + show(element);
        return text;
    }

    // The nodes bound to a name, shown as a list: "[a, b]"; "unbound" when the
    // bindings do not carry the name.
    static std::string bound(const ScriptBindingsPtr& bindings, const std::string& name)
    {
        // Keeps a missing name apart from one bound to an empty run, which shows as "[]".
        if (!bindings->contains(name))
            return "unbound";
        std::string text;
        for (ScriptNode* node : bindings->get(name))
            text += (text.empty() ? "" : ", ") + show(node);
        return "[" + text + "]";
    }

private:
    static void skip(const std::string& text, std::size_t& at)
    {
        while (at < text.size() && text[at] == ' ')
            ++at;
    }

    // Expects the cursor just behind the opening bracket and leaves it behind the closing one. An
    // empty list is handled first, because parse() would make a node even where no word stands.
    static std::vector<ScriptNode*> parseElements(const std::string& text, std::size_t& at, char close)
    {
        std::vector<ScriptNode*> elements;
        skip(text, at);
        if (at < text.size() && text[at] == close) {
            ++at;
            return elements;
        }
        for (;;) {
            elements.push_back(parse(text, at));
            skip(text, at);
            // The end of the text counts as the closing bracket, so "[a" ends after one element.
            char c = at < text.size() ? text[at++] : close;
            if (c == close)
                return elements;
            EXPECT_EQ(c, ',') << "in " << text;
        }
    }

    // Brackets and quotes are settled first; otherwise a word is read and the character directly
    // behind it picks the node. In "f[a, 2]" the word is f and the bracket makes it a function,
    // whereas in "f [a]" the blank ends the node at the symbol f.
    static ScriptNode* parse(const std::string& text, std::size_t& at)
    {
        skip(text, at);
        if (text[at] == '[') {
            ++at;
            return new ScriptList(parseElements(text, at, ']'));
        }
        if (text[at] == '\'') {
            std::size_t end = text.find('\'', at + 1);
            std::string content = text.substr(at + 1, end - at - 1);
            at = end + 1;
            return new ScriptString(content);
        }
        std::size_t start = at;
        // The dot belongs to a word so that "2.0" stays one number. The underscore does not, so
        // "x_number" stops after x.
        while (at < text.size() && (std::isalnum(static_cast<unsigned char>(text[at])) || text[at] == '.'))
            ++at;
        std::string word = text.substr(start, at - start);
        char next = at < text.size() ? text[at] : '\0';
        if (next == '*' || next == '+' || next == '?') {
            ++at;
            auto* name = new ScriptString(word);
            if (next == '*')
                return new ScriptZeroMorePattern(name);
            if (next == '+')
                return new ScriptOneMorePattern(name);
            return new ScriptZeroOnePattern(name);
        }
        if (next == '_') {
            ++at;
            std::size_t classStart = at;
            // Letters only, so in "[x_, y*]" the class name is empty and x becomes an untyped
            // pattern.
            while (at < text.size() && std::isalpha(static_cast<unsigned char>(text[at])))
                ++at;
            std::string className = text.substr(classStart, at - classStart);
            if (className.empty())
                return new ScriptPattern(word);
            return new ScriptTerminalPattern(new ScriptString(word), className);
        }
        if (next == '[') {
            ++at;
            std::vector<ScriptNode*> arguments = parseElements(text, at, ']');
            // These words are special only directly before a bracket; "list" alone is an ordinary
            // symbol.
            if (word == "plus")
                return new ScriptSumObject(arguments);
            if (word == "times")
                return new ScriptProductObject(arguments);
            if (word == "list")
                return new ScriptListObject(arguments);
            // Only the first argument is used, and at() throws for "group[]".
            if (word == "group")
                return new ScriptGroupObject(arguments.at(0), false, false);
            return new ScriptFunctionObject(new ScriptSymbolObject(word), arguments);
        }
        // The first character alone decides, so a symbol name cannot start with a digit.
        if (std::isdigit(static_cast<unsigned char>(word[0])))
            return new ScriptNumberObject(word);
        // The atoms are shared nodes rather than new ones, which lets tests compare them by
        // pointer.
        if (word == "true")
            return ScriptAtom::trueNode;
        if (word == "false")
            return ScriptAtom::falseNode;
        if (word == "undefined")
            return ScriptAtom::undefinedNode;
        return new ScriptSymbolObject(word);
    }
};
