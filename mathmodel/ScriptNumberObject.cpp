// Number objects: printing doubles, converting texts, constant evaluators.
#include "mathmodel/ScriptNumberObject.h"

#include <cmath>
#include <cstdio>

#include <boost/lexical_cast.hpp>

#include "mathmodel/MathEvaluator.h"
#include "mathmodel/ScriptNodeVisitor.h"
#include "mathmodel/ScriptString.h"

const std::string ScriptNumberObject::scriptNumberClass_("number");

ScriptNumberObject::ScriptNumberObject(ScriptString* value, bool mover, bool target)
    : ScriptValueObject(value, mover, target)
{}

ScriptNumberObject::ScriptNumberObject(ScriptPosition* position, ScriptString* value)
    : ScriptValueObject(position, value)
{}

ScriptNumberObject::ScriptNumberObject(const std::string& text)
    : ScriptValueObject(new ScriptString(text), false, false)
{}

ScriptNumberObject::ScriptNumberObject(double value)
    : ScriptValueObject(new ScriptString(formatDouble(value)), false, false)
{}

std::string ScriptNumberObject::formatDouble(double value)
{
    const char* sign = std::signbit(value) ? "-" : "";
    if (std::isnan(value))
        return std::string(sign) + "nan";
    if (std::isinf(value))
        return std::string(sign) + "inf";
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "%.*g", 17, value);
    return buffer;
}

ScriptNode* ScriptNumberObject::clone()
{
    return new ScriptNumberObject(cloneValue(), isMover(), isTarget());
}

void ScriptNumberObject::accept(ScriptNodeVisitor* visitor)
{
    if (!offerScriptVisitor(visitor, this, &ScriptNumberVisitor::visitNumber))
        acceptAsObject(visitor);
}

const std::string& ScriptNumberObject::getClass() const
{
    return scriptNumberClass_;
}

bool ScriptNumberObject::convert(double* value) const
{
    try {
        *value = boost::lexical_cast<double>(text());
        return true;
    } catch (const boost::bad_lexical_cast&) {
        return false;
    }
}

bool ScriptNumberObject::isNumeric()
{
    double value;
    return convert(&value);
}

double ScriptNumberObject::numericValue()
{
    // Only the evaluation exceptions may leave numeric work; a text that is no
    // number (an engine's or a file's) is one of those failures.
    double value;
    if (!convert(&value))
        throw MathEvaluateException();
    return value;
}

bool ScriptNumberObject::canMakeEvaluator()
{
    return true;
}

MathEvaluator* ScriptNumberObject::makeEvaluator(NamedVariableLookup*)
{
    double value;
    if (convert(&value))
        return MNConstant(value);
    // A text that does not convert evaluates like an unknown name: it fails
    // with the evaluation exception when evaluated, where callers expect it.
    return MNSymbol(text());
}
