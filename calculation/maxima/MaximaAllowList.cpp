// The name lists of Maxima and the rules that judge a name by its role; the
// writer applies them where it knows the role.
#include "calculation/maxima/MaximaAllowList.h"

#include <QCoreApplication>

#include <algorithm>
#include <cctype>
#include <cstring>

namespace MaximaAllowList {

const char* const kPrivatePrefix = "kx_u_";
const char* const kReservedPrefix = "kx_";

namespace {

bool startsWith(const std::string& text, const char* prefix)
{
    return text.compare(0, std::strlen(prefix), prefix) == 0;
}

bool inSorted(const char* const* names, int count, const std::string& name)
{
    const char* const* end = names + count;
    const char* const* found = std::lower_bound(
        names, end, name, [](const char* a, const std::string& b) { return std::strcmp(a, b.c_str()) < 0; });
    return found != end && name == *found;
}

bool allDigits(const std::string& text, size_t from)
{
    if (from >= text.size())
        return false;
    for (size_t i = from; i < text.size(); ++i)
        if (!std::isdigit(static_cast<unsigned char>(text[i])))
            return false;
    return true;
}

bool isNameCharacter(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '%';
}

} // namespace

bool isBuiltin(const std::string& name)
{
    if (name.empty())
        return false;
    // Every %-name is Maxima's: constants, labels of inputs and outputs.
    return name[0] == '%' || inSorted(kBuiltinNames, kBuiltinNameCount, name)
           || isRefused(name);
}

bool isBuiltinFunction(const std::string& name)
{
    return inSorted(kBuiltinFunctions, kBuiltinFunctionCount, name) || isRefused(name);
}

bool isMathFunction(const std::string& name)
{
    return inSorted(kMathFunctions, kMathFunctionCount, name);
}

bool isRefused(const std::string& name, Cause* cause)
{
    const RefusedFunction* end = kRefusedFunctions + kRefusedFunctionCount;
    const RefusedFunction* found =
        std::lower_bound(kRefusedFunctions, end, name, [](const RefusedFunction& a, const std::string& b) {
            return std::strcmp(a.name, b.c_str()) < 0;
        });
    if (found == end || name != found->name)
        return false;
    if (cause)
        *cause = found->cause;
    return true;
}

const char* packageOf(const std::string& name)
{
    const PackageFunction* end = kPackageFunctions + kPackageFunctionCount;
    const PackageFunction* found =
        std::lower_bound(kPackageFunctions, end, name, [](const PackageFunction& a, const std::string& b) {
            return std::strcmp(a.name, b.c_str()) < 0;
        });
    return found != end && name == found->name ? found->package : nullptr;
}

bool isMaximaValue(const std::string& name)
{
    static const char* const values[] = {"true",  "false", "inf", "minf",   "infinity", "und",  "ind",  "zeroa",
                                         "zerob", "plus",  "minus", "%e", "%i",       "%pi", "%gamma", "%phi",
                                         "%c"};
    for (const char* value : values)
        if (name == value)
            return true;
    if (name.size() < 2 || name[0] != '%')
        return false;
    // The dummies of tensor answers, and the constants of integration (%k1),
    // of solutions (%r1) and of integers (%z1) that later requests refer to.
    if (allDigits(name, 1))
        return true;
    return (name[1] == 'k' || name[1] == 'r' || name[1] == 'z') && allDigits(name, 2);
}

Call judgeCall(const std::string& name, Cause* cause)
{
    if (startsWith(name, kReservedPrefix))
        return Call::Private;
    if (isMathFunction(name))
        return Call::AsItIs;
    if (isRefused(name, cause))
        return Call::Refused;
    // No one-letter name is a function of Maxima's (e and i are constants
    // only as %e and %i): f(x), e(x), i(x) are the user's.
    if (name.size() == 1)
        return Call::AsItIs;
    // Maxima's answers hold its nouns as %-names (%determinant(m)) and
    // functions that only Maxima's own patterns know (%f[2,1], %p[n,m] ...,
    // which specint takes): as functions they do nothing a document may not
    // ask for.
    if (name.size() > 1 && name[0] == '%')
        return Call::AsItIs;
    return isBuiltin(name) ? Call::Private : Call::AsItIs;
}

std::string privateName(const std::string& name)
{
    return kPrivatePrefix + name;
}

// One-letter names are left as they are: Maxima gives none of them a value
// or a property (some are plot options, which mean nothing as values).
std::string valueName(const std::string& name)
{
    if (isMaximaValue(name))
        return name;
    if (startsWith(name, kReservedPrefix))
        return privateName(name);
    if (name.size() == 1
        || (isMathFunction(name) && !inSorted(kValuedMathFunctions, kValuedMathFunctionCount, name)))
        return name;
    return isBuiltin(name) ? privateName(name) : name;
}

std::string userName(const std::string& written)
{
    return startsWith(written, kPrivatePrefix) ? written.substr(std::strlen(kPrivatePrefix)) : written;
}

std::string userText(const std::string& text)
{
    const size_t length = std::strlen(kPrivatePrefix);
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        if (text.compare(i, length, kPrivatePrefix) == 0 && (i == 0 || !isNameCharacter(text[i - 1]))) {
            i += length;
            // The private form of a name that itself began with the prefix
            // keeps that beginning.
            if (text.compare(i, length, kPrivatePrefix) == 0) {
                out.append(kPrivatePrefix);
                i += length;
            }
            continue;
        }
        out += text[i++];
    }
    return out;
}

namespace {

QString causeText(Cause cause)
{
    switch (cause) {
    case Cause::ReadsFiles: return QCoreApplication::translate("MaximaAllowList", "reads files");
    case Cause::WritesFiles: return QCoreApplication::translate("MaximaAllowList", "writes files");
    case Cause::RunsPrograms: return QCoreApplication::translate("MaximaAllowList", "runs programs");
    case Cause::ReachesLisp: return QCoreApplication::translate("MaximaAllowList", "reaches Maxima's Lisp");
    case Cause::EvaluatesCode:
        return QCoreApplication::translate("MaximaAllowList", "evaluates text or expressions as code");
    case Cause::Compiles: return QCoreApplication::translate("MaximaAllowList", "compiles code");
    case Cause::Plots:
        return QCoreApplication::translate("MaximaAllowList", "draws plots outside the document's plots");
    case Cause::ChangesSettings:
        return QCoreApplication::translate("MaximaAllowList", "changes Maxima's settings for later calculations");
    case Cause::Assigns:
        return QCoreApplication::translate("MaximaAllowList", "assigns values that later calculations see");
    case Cause::Defines: return QCoreApplication::translate("MaximaAllowList", "defines functions");
    case Cause::Programming:
        return QCoreApplication::translate("MaximaAllowList", "belongs to Maxima's programming language");
    case Cause::Console: return QCoreApplication::translate("MaximaAllowList", "talks to Maxima's console");
    case Cause::Debugging: return QCoreApplication::translate("MaximaAllowList", "is for debugging Maxima");
    case Cause::Session: return QCoreApplication::translate("MaximaAllowList", "changes Maxima's session");
    case Cause::BuildsNames: return QCoreApplication::translate("MaximaAllowList", "builds names from text");
    }
    return QString();
}

} // namespace

QString message(const Refusal& refusal)
{
    const QString what = QString::fromUtf8(refusal.what.c_str(), int(refusal.what.size()));
    switch (refusal.kind) {
    case Refusal::Kind::Function:
        return QCoreApplication::translate("MaximaAllowList", "\u201c%1\u201d %2; it is not sent to Maxima.")
            .arg(what, causeText(refusal.cause));
    case Refusal::Kind::Text:
        return QCoreApplication::translate("MaximaAllowList",
                                           "The text \u201c%1\u201d names a function of Maxima's that a document "
                                           "may not call; it is not sent to Maxima.")
            .arg(what);
    case Refusal::Kind::TextInPlot:
        return QCoreApplication::translate("MaximaAllowList",
                                           "A plot draws mathematics, not text: \u201c%1\u201d is not sent to "
                                           "Maxima.")
            .arg(what);
    case Refusal::Kind::None: break;
    }
    return QString();
}

} // namespace MaximaAllowList
