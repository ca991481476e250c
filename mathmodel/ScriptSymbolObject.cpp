// Symbol objects: the two constants and the drawing variables.
#include "mathmodel/ScriptSymbolObject.h"

#include <QString>

#include "mathmodel/MathEvaluator.h"
#include "mathmodel/NamedVariableLookup.h"
#include "mathmodel/ScriptNodeVisitor.h"
#include "mathmodel/ScriptString.h"

// Represents a name that is either one of two constants or a variable looked up in a drawing.
// isNumeric and numericValue deal with the constants, and makeEvaluator picks between a constant,
// a drawing variable and a bare symbol.
const std::string ScriptSymbolObject::scriptSymbolClass_("symbol");

ScriptSymbolObject::ScriptSymbolObject(ScriptString* value, bool mover, bool target)
    : ScriptValueObject(value, mover, target)
{}

ScriptSymbolObject::ScriptSymbolObject(ScriptPosition* position, ScriptString* value)
    : ScriptValueObject(position, value)
{}

ScriptSymbolObject::ScriptSymbolObject(const std::string& text)
    : ScriptValueObject(new ScriptString(text), false, false)
{}

ScriptNode* ScriptSymbolObject::clone()
{
    auto* copy = new ScriptSymbolObject(cloneValue(), isMover(), isTarget());
    // The constructor does not take this mark, so it is copied by hand; without this line a cloned
    // helper name would no longer count as the rules' own.
    copy->rulesOwn_ = rulesOwn_;
    return copy;
}

void ScriptSymbolObject::accept(ScriptNodeVisitor* visitor)
{
    if (!offerScriptVisitor(visitor, this, &ScriptSymbolVisitor::visitSymbol))
        acceptAsObject(visitor);
}

const std::string& ScriptSymbolObject::getClass() const
{
    return scriptSymbolClass_;
}

bool ScriptSymbolObject::isNumeric()
{
    // Only these exact texts count: a symbol named "pi" is not numeric.
    return text() == "kxE" || text() == "kxPi";
}

double ScriptSymbolObject::numericValue()
{
    if (text() == "kxE")
        return 2.718281828459045;
    if (text() == "kxPi")
        return 3.141592653589793;
    // Zero here means "not a constant", not a value, so ask isNumeric first.
    return 0.0;
}

bool ScriptSymbolObject::canMakeEvaluator()
{
    return true;
}

MathEvaluator* ScriptSymbolObject::makeEvaluator(NamedVariableLookup* drawing)
{
    // Constants are settled before the drawing is consulted, so a drawing variable named "kxPi"
    // cannot replace pi.
    if (isNumeric())
        return MNConstant(numericValue());
    // Without a drawing there is no variable to read: the evaluator fails when
    // evaluated, like any name it cannot compute.
    if (!drawing)
        return MNSymbol(text());
    return MN(drawing->getNamedVariable(QString::fromLatin1(text().c_str(), int(text().size()))));
}
