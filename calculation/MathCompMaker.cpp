// The linear notation of the result builder: characters, operators with
// precedence-driven parentheses, function applications, powers, subscripts
// and primes. The structured constructs are in MathCompMakerConstructs.cpp.
#include "calculation/MathCompMaker.h"

#include "calculation/FractionBuilder.h"
#include "calculation/MathFunctionTable.h"
#include "document/ECharacterComp.h"
#include "document/ECompList.h"
#include "document/EComponentGroup.h"
#include "document/EStyleDictionary.h"
#include "document/EStyleEntry.h"
#include "document/ETextContainer.h"
#include "math/Exponent.h"
#include "math/Fraction.h"
#include "math/MathMarker.h"
#include "math/PrimeMarker.h"
#include "math/SquareRoot.h"
#include "math/Subscript.h"
#include "mathmodel/PComponentIterator.h"
#include "mathmodel/ScriptAbsoluteValueObject.h"
#include "mathmodel/ScriptAtom.h"
#include "mathmodel/ScriptComparisonObject.h"
#include "mathmodel/ScriptDotObject.h"
#include "mathmodel/ScriptExponentObject.h"
#include "mathmodel/ScriptFactorialObject.h"
#include "mathmodel/ScriptFractionObject.h"
#include "mathmodel/ScriptFunctionObject.h"
#include "mathmodel/ScriptGroupObject.h"
#include "mathmodel/ScriptList.h"
#include "mathmodel/ScriptListObject.h"
#include "mathmodel/ScriptLiteralObject.h"
#include "mathmodel/ScriptMarkerObject.h"
#include "mathmodel/ScriptNegationObject.h"
#include "mathmodel/ScriptNumberObject.h"
#include "mathmodel/ScriptOrObject.h"
#include "mathmodel/ScriptPosition.h"
#include "mathmodel/ScriptPrimeObject.h"
#include "mathmodel/ScriptProductObject.h"
#include "mathmodel/ScriptString.h"
#include "mathmodel/ScriptSubscriptObject.h"
#include "mathmodel/ScriptSumObject.h"
#include "mathmodel/ScriptSymbolObject.h"
#include "parsers/UnicodeDictionary.h"

#include "calculation/MathCompMakerSupport.h"

// Lays an expression tree out as a line of editable components. build() starts a builder at slot
// level, the node's accept() calls the matching visit method, and that method appends characters
// or elements to target_, so the order of calls is the order on the page. Parts go through
// sub-builders that carry their own container and level_. An operator compares that level with its
// own strength to decide about parentheses. In a product of a and b + c the factors are built at
// kFactor, and the sum, finding a level of at least kNegated, writes itself into a group: a (b +
// c).
MathCompMaker::MathCompMaker(ETextContainer* target, EStyleEntry* style, int level)
    : target_(target), style_(style), level_(level)
{}

void MathCompMaker::build(ScriptNode* tree, ETextContainer* target)
{
    MathCompMaker maker(target, gStyles->getMathStyle(), kSlot);
    tree->accept(&maker);
}

// --- writing ------------------------------------------------------------------

void MathCompMaker::append(ETextComp* component) const
{
    target_->appendElement(component);
}

void MathCompMaker::write(QChar c) const
{
    append(style_->getComponent(c));
}

// The whole text is decoded before the loop, because a Greek letter takes two bytes in UTF-8 but
// is one character here; going byte by byte would tear it apart.
void MathCompMaker::write(const std::string& utf8) const
{
    for (QChar c : QString::fromUtf8(utf8.data(), static_cast<int>(utf8.size())))
        write(c);
}

// Takes each byte as one Latin-1 character up to the terminating zero, so it suits the fixed texts
// of the builder; text from the tree goes through the UTF-8 overload. The pointer must not be
// null.
void MathCompMaker::writeLatin(const char* text) const
{
    for (const char* c = text; *c; ++c)
        write(QChar(QLatin1Char(*c)));
}

// The container may be target_ itself: the part then continues the current line and only the level
// changes, which leaves level_ of this builder as it was for what follows.
void MathCompMaker::part(ScriptNode* node, ETextContainer* into, int level) const
{
    MathCompMaker sub(into, gStyles->getMathStyle(), level);
    node->accept(&sub);
}

// The list belongs to no container yet. The caller has to put it into an element, or delete it as
// visitPartial does when it finds nothing to build.
ECompList* MathCompMaker::inNewList(ScriptNode* node, int level) const
{
    auto* list = new ECompList();
    part(node, list, level);
    return list;
}

// Matches by the form of the tree, not by value: the exponent must be a negation node around a
// number whose text is exactly "1". A power with the exponent -(2) is an ordinary factor.
bool MathCompMaker::isReciprocal(ScriptNode* factor)
{
    auto* power = dynamic_cast<ScriptExponentObject*>(factor);
    if (!power)
        return false;
    auto* negation = dynamic_cast<ScriptNegationObject*>(power->secondArg());
    auto* one = negation ? dynamic_cast<ScriptNumberObject*>(negation->firstArg()) : nullptr;
    return one && one->text() == "1";
}

// --- leaves -------------------------------------------------------------------

void MathCompMaker::visitScriptNode(ScriptNode*)
{
    writeLatin("unknown");
}

void MathCompMaker::visitAtom(ScriptAtom* node)
{
    // An engine's yes or no (a check, a comparison it decided) is an answer
    // the user asked for; the other keyword atoms are no mathematics.
    if (node == ScriptAtom::trueNode)
        writeLatin("true");
    else if (node == ScriptAtom::falseNode)
        writeLatin("false");
    else
        writeLatin("unknown");
}

void MathCompMaker::visitLiteral(ScriptLiteralObject* node)
{
    // Made before the first quote is written and alive to the end of the method, so the range
    // recorded for the node takes in both quotes. The other visit methods open theirs first for
    // the same reason.
    PositionBuilder position(target_, node);
    write(QChar('"'));
    write(node->text());
    write(QChar('"'));
}

void MathCompMaker::visitNumber(ScriptNumberObject* node)
{
    PositionBuilder position(target_, node);
    const std::string& text = node->text();
    // The sign is part of the number's text, so no negation node brings the parentheses. As a
    // factor after x, -3 becomes x (-3); without them it would read as the difference x -3. The
    // test for empty text has to come before the look at its first character.
    const bool enclose = level_ == kFactor && !text.empty() && text[0] == '-';
    if (enclose)
        write(QChar('('));
    write(text);
    if (enclose)
        write(QChar(')'));
}

void MathCompMaker::visitSymbol(ScriptSymbolObject* node)
{
    PositionBuilder position(target_, node);
    UnicodeDictionary* names = UnicodeDictionary::getInstance();
    // A name the dictionary knows becomes one character; any other name is written out as it is
    // stored.
    if (names->containsName(node->text()))
        write(QChar(names->translateName(node->text())));
    else
        write(node->text());
}

void MathCompMaker::visitListObject(ScriptListObject* node)
{
    // A list of answers (several solutions of a system) is shown as one.
    PositionBuilder position(target_, node);
    write(QChar('['));
    bool first = true;
    for (ScriptNode* item : node->getArgs()->elements()) {
        if (!first)
            writeLatin(", ");
        // Brackets and commas already part the items, so each starts again at slot level and a sum
        // among them needs no parentheses. An empty list comes out as [].
        part(item, target_, kSlot);
        first = false;
    }
    write(QChar(']'));
}

// --- groups and operators -------------------------------------------------------

void MathCompMaker::visitGroup(ScriptGroupObject* node)
{
    // The group brings its own parentheses, so level_ is not asked and the content starts again at
    // slot level. A group around a + b that is a factor thus gets one pair, not two.
    PositionBuilder position(target_, node);
    append(new ParenthesisGroup(inNewList(node->firstArg(), kSlot)));
}

void MathCompMaker::visitMarker(ScriptMarkerObject* node)
{
    PositionBuilder position(target_, node);
    append(new MathMarker(inNewList(node->firstArg(), kSlot)));
}

void MathCompMaker::visitAbsoluteValue(ScriptAbsoluteValueObject* node)
{
    PositionBuilder position(target_, node);
    append(new AbsoluteValueGroup(inNewList(node->firstArg(), kSlot)));
}

void MathCompMaker::visitNegation(ScriptNegationObject* node)
{
    PositionBuilder position(target_, node);
    // A negation that is a factor, a factorial's operand or a base is enclosed, as in a (-b). As a
    // term of a sum it is not, because there its minus serves as the operator.
    const bool enclose = level_ >= kFactor;
    if (enclose)
        write(QChar('('));
    write(QChar('-'));
    // visitSum has written one space before the term and leaves out the plus; the space here
    // completes the operator, so a and the negation of b give "a - b". Outside a sum the sign
    // stays close: "-b".
    if (level_ == kTerm)
        write(QChar(' '));
    // At kNegated a sum gets parentheses but a product does not: -(a + b), yet -a b.
    part(node->firstArg(), target_, kNegated);
    if (enclose)
        write(QChar(')'));
}

namespace {
// Tells visitSum that a term will write a minus first although it is not itself a negation: a
// product or nested sum whose first part is one. Only that first level is looked at.
bool startsNegative(ScriptNode* term)
{
    if (auto* product = dynamic_cast<ScriptProductObject*>(term))
        return dynamic_cast<ScriptNegationObject*>(product->firstArg()) != nullptr;
    if (auto* sum = dynamic_cast<ScriptSumObject*>(term))
        return dynamic_cast<ScriptNegationObject*>(sum->firstArg()) != nullptr;
    return false;
}
} // namespace

void MathCompMaker::visitSum(ScriptSumObject* node)
{
    PositionBuilder position(target_, node);
    // A sum directly inside a sum (kTerm) stays without parentheses, since a + (b + c) may be read
    // as a + b + c. From kNegated up they are needed, or a sign or factor would bind to the first
    // term alone.
    GroupScope group(target_, level_ >= kNegated);
    MathCompMaker terms(group.list(), gStyles->getMathStyle(), kTerm);
    bool first = true;
    for (ScriptNode* term : node->getArgs()->elements()) {
        if (!first) {
            terms.write(QChar(' '));
            // The plus is written only if the term does not bring a minus of its own; otherwise a
            // and the negation of b would read "a + - b".
            if (!dynamic_cast<ScriptNegationObject*>(term) && !startsNegative(term))
                terms.writeLatin("+ ");
        }
        term->accept(&terms);
        first = false;
    }
}

const QChar MathCompMaker::kTimesSign = QChar(0x00B7);

namespace {

bool isUnsignedNumber(ScriptNode* node)
{
    auto* number = dynamic_cast<ScriptNumberObject*>(node);
    return number && !number->text().empty() && number->text()[0] != '-';
}

// Whether the factor as the builder writes it begins with digits: a number
// without a sign (a signed one gets parentheses as a factor), or a power,
// factorial or fraction whose first part does.
bool beginsWithNumber(ScriptNode* node)
{
    if (isUnsignedNumber(node))
        return true;
    if (auto* power = dynamic_cast<ScriptExponentObject*>(node))
        return beginsWithNumber(power->firstArg());
    // A factorial begins with the digits of its operand, so 2 and 3! are parted by the sign: 2·3!.
    if (auto* factorial = dynamic_cast<ScriptFactorialObject*>(node))
        return beginsWithNumber(factorial->firstArg());
    if (auto* fraction = dynamic_cast<ScriptFractionObject*>(node))
        return beginsWithNumber(fraction->firstArg());
    return false;
}

// Whether it ends with digits on the line: a number, or a power of one
// (the raised exponent does not part it from a number that follows).
bool endsWithNumber(ScriptNode* node)
{
    if (isUnsignedNumber(node))
        return true;
    if (auto* power = dynamic_cast<ScriptExponentObject*>(node))
        return endsWithNumber(power->firstArg());
    // A factorial is not asked about here, because it ends with its exclamation mark: 3! and 4
    // keep the plain space.
    return false;
}

} // namespace

QChar MathCompMaker::factorSeparator(ScriptNode* left, ScriptNode* right)
{
    // Both sides must show digits where they meet. 2 and 3 to the power x give the sign, and so do
    // 2 to the power x and 3, as the raised x does not part the digits on the line. x and 3 give a
    // space.
    return endsWithNumber(left) && beginsWithNumber(right) ? kTimesSign : QChar(' ');
}

void MathCompMaker::visitProduct(ScriptProductObject* node)
{
    PositionBuilder position(target_, node);
    const std::vector<ScriptNode*> factors = node->getArgs()->elements();
    // The factors are visited twice, because the fraction builder wants the numbers of ordinary
    // and reciprocal factors before it receives the first one.
    FractionCounter counter;
    for (ScriptNode* factor : factors)
        factor->accept(&counter);
    // One reciprocal factor is enough to turn the whole product into a single fraction. That path
    // leaves before the group is opened, so level_ plays no part in it.
    if (counter.reciprocal() > 0) {
        FractionBuilder fraction(counter.ordinary(), counter.reciprocal());
        for (ScriptNode* factor : factors)
            factor->accept(&fraction);
        append(fraction.makeFraction());
        return;
    }
    // As the operand of a negation the product goes without parentheses (-a b); as a factor, a
    // factorial's operand or a base it is enclosed: (a b)!.
    GroupScope group(target_, level_ >= kFactor);
    MathCompMaker each(group.list(), gStyles->getMathStyle(), kFactor);
    // The factor written last, for the sign between two numbers.
    ScriptNode* previous = nullptr;
    for (ScriptNode* factor : factors) {
        // Asked first, so that only the leading factor can have its sign drawn out below. A later
        // negation is built at kFactor and encloses itself: the factors -a and -b give -a (-b).
        if (previous) {
            each.write(factorSeparator(previous, factor));
            factor->accept(&each);
            previous = factor;
        } else if (auto* negation = dynamic_cast<ScriptNegationObject*>(factor)) {
            // The sign of a leading negative factor stands before the product
            // without a group of its own.
            each.write(QChar('-'));
            // Remembers the operand, not the negation, because the operand is what now stands on
            // the line. For the factors -2 and 3, factorSeparator then sees 2 and 3 and gives
            // -2·3; the negation node would not count as ending with digits.
            previous = negation->firstArg();
            previous->accept(&each);
        } else {
            factor->accept(&each);
            previous = factor;
        }
    }
}

void MathCompMaker::visitDot(ScriptDotObject* node)
{
    PositionBuilder position(target_, node);
    // Parentheses come only for a base, so that a power or prime applies to the whole and not to
    // the last factor.
    GroupScope group(target_, level_ == kBase);
    MathCompMaker each(group.list(), gStyles->getMathStyle(), kFactor);
    bool first = true;
    for (ScriptNode* factor : node->getArgs()->elements()) {
        if (!first)
            each.write(QChar(' '));
        factor->accept(&each);
        first = false;
    }
}

void MathCompMaker::visitOr(ScriptOrObject* node)
{
    PositionBuilder position(target_, node);
    // The operands are built at slot level, so comparisons and a nested "or" stand bare, as in "x
    // = 1 or x = 2". Inside a sum or anything that binds tighter the whole is enclosed.
    GroupScope group(target_, level_ >= kTerm);
    MathCompMaker each(group.list(), gStyles->getMathStyle(), kSlot);
    bool first = true;
    for (ScriptNode* operand : node->getArgs()->elements()) {
        if (!first)
            each.writeLatin(" or ");
        operand->accept(&each);
        first = false;
    }
}

void MathCompMaker::visitComparison(ScriptComparisonObject* node)
{
    PositionBuilder position(target_, node);
    // A side that is itself a comparison (a case of a split definition listed
    // as value = condition) stands in parentheses: "x = x > 0" would read as a
    // chain.
    auto side = [this](ScriptNode* operand) {
        if (dynamic_cast<ScriptComparisonObject*>(operand))
            append(new ParenthesisGroup(inNewList(operand, kSlot)));
        else
            part(operand, target_, kSlot);
    };
    side(node->firstArg());
    write(QChar(' '));
    const std::string op = node->getOperator();
    UnicodeDictionary* names = UnicodeDictionary::getInstance();
    // In the constraint of a two-dimensional table the operator stays as typed, because
    // visitTwoDTable keeps that part as text. The sides are built at slot level, so this holds for
    // the outermost comparison only.
    if (level_ > kPlainText && names->containsName(op))
        write(QChar(names->translateName(op)));
    else
        write(op);
    write(QChar(' '));
    side(node->secondArg());
}

void MathCompMaker::visitFactorial(ScriptFactorialObject* node)
{
    PositionBuilder position(target_, node);
    // The operand is built as a factor, so the mark applies to all of it: (a + b)! and not a + b!.
    part(node->firstArg(), target_, kFactor);
    write(QChar('!'));
}

// --- applications and scripts ------------------------------------------------------

void MathCompMaker::visitFunction(ScriptFunctionObject* node)
{
    PositionBuilder position(target_, node);
    const std::vector<ScriptNode*> all = node->getArgs()->elements();
    if (all.empty())
        return;
    ScriptNode* head = all[0];
    const std::vector<ScriptNode*> arguments(all.begin() + 1, all.end());
    // As a base the whole application is enclosed, or an exponent would seem to belong to the
    // closing bracket of the arguments.
    const bool enclose = level_ == kBase;
    if (enclose)
        write(QChar('('));

    // The arguments, each a whole slot, separated as the head asks.
    auto writeArguments = [&](ETextContainer* into, QChar separator) {
        MathCompMaker each(into, gStyles->getMathStyle(), kSlot);
        if (arguments.size() == 1) {
            // The brackets around the arguments already do the work of a group that is the sole
            // argument, so only its content is written: f[x], not f[(x)]. Among several arguments
            // a group keeps its parentheses.
            auto* group = dynamic_cast<ScriptGroupObject*>(arguments[0]);
            (group ? group->firstArg() : arguments[0])->accept(&each);
            return;
        }
        bool first = true;
        for (ScriptNode* argument : arguments) {
            if (!first)
                each.write(separator);
            argument->accept(&each);
            first = false;
        }
    };

    if (auto* subscripted = dynamic_cast<ScriptSubscriptObject*>(head)) {
        visitSubscript(subscripted);
        write(QChar('['));
        writeArguments(target_, QChar(','));
        write(QChar(']'));
    } else if (auto* name = dynamic_cast<ScriptSymbolObject*>(head)) {
        // The head is written as stored, without the dictionary lookup visitSymbol makes. The
        // function table then decides the form: a name it holds gets a parenthesis element with
        // its own list, any other gets square brackets written straight into the line, as in
        // f[x,y].
        write(name->text());
        if (MathFunctionTable::getInstance()->containsName(name->text())) {
            auto* list = new ECompList();
            writeArguments(list, QChar(','));
            append(new ParenthesisGroup(list));
        } else {
            write(QChar('['));
            writeArguments(target_, QChar(','));
            write(QChar(']'));
        }
    } else {
        // A head that is neither a symbol nor subscripted is built by this same builder, and its
        // arguments are parted by a bar instead of a comma.
        head->accept(this);
        write(QChar('['));
        writeArguments(target_, QChar('|'));
        write(QChar(']'));
    }
    if (enclose)
        write(QChar(')'));
}

namespace {
// Compares the text, so "1.0" is not "1". A null node gives false, which visitPrime needs when it
// asks about an order that may be missing.
bool isNumber(ScriptNode* node, const char* text)
{
    auto* number = dynamic_cast<ScriptNumberObject*>(node);
    return number && number->text() == text;
}
} // namespace

void MathCompMaker::visitExponent(ScriptExponentObject* node)
{
    PositionBuilder position(target_, node);
    if (auto* half = dynamic_cast<ScriptFractionObject*>(node->secondArg())) {
        // The exponent 1/2, as a fraction of exactly these two numbers, is shown as a square root.
        // The root covers its content, so x + 1 needs no parentheses under it and level_ is not
        // asked.
        if (isNumber(half->firstArg(), "1") && isNumber(half->secondArg(), "2")) {
            append(new SquareRoot(inNewList(node->firstArg(), kSlot), nullptr));
            return;
        }
    }
    GroupScope group(target_, level_ == kBase);
    part(node->firstArg(), group.list(), kBase);
    // Goes into the list the base went into: inside the parentheses if the power is itself a base,
    // as in (a^b)^c, and straight after the base otherwise.
    group.list()->appendElement(new Exponent(inNewList(node->secondArg(), kSlot)));
}

void MathCompMaker::visitSubscript(ScriptSubscriptObject* node)
{
    PositionBuilder position(target_, node);
    // The base is built by this builder, not by a sub-builder, so it keeps the level of the whole.
    node->firstArg()->accept(this);
    auto* list = new ECompList();
    MathCompMaker scripts(list, gStyles->getMathStyle(), kSlot);
    node->secondArg()->accept(&scripts);
    // The second index is optional: with the indices 1 and 2 the subscript reads "1,2", with one
    // it has no comma.
    if (ScriptNode* second = node->thirdArg()) {
        scripts.write(QChar(','));
        second->accept(&scripts);
    }
    append(new Subscript(list));
}

void MathCompMaker::visitPrime(ScriptPrimeObject* node)
{
    PositionBuilder position(target_, node);
    part(node->firstArg(), target_, kBase);
    ScriptNode* order = node->secondArg();
    if (isNumber(order, "1")) {
        append(new PrimeMarker(QChar(0x2032)));
    } else if (isNumber(order, "2")) {
        append(new PrimeMarker(QChar(0x2033)));
    } else {
        // From the third order on, the order is raised in parentheses, as in y^(3), which keeps it
        // apart from a power.
        auto* list = new ECompList();
        MathCompMaker inner(list, gStyles->getMathStyle(), kSlot);
        inner.write(QChar('('));
        if (order)
            order->accept(&inner);
        inner.write(QChar(')'));
        append(new Exponent(list));
    }
}
