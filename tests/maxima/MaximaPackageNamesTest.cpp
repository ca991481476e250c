// The share packages of Maxima that the program loads for the allowed
// functions they define, against the real Maxima: every such function,
// called once as a document calls it, is computed (Maxima answers with
// something else than the call itself, or its own complaint about the
// arguments), and after each package is loaded a user's names that packages
// also define (div, grad, coordinates ...) and Maxima's dot products answer
// what they answered before any load, and so do Maxima's own functions that a
// package defines anew for itself. One Maxima serves the whole table, and
// each package is loaded once, by its first function. Skipped where maxima
// is not on PATH (CI has it).
#include "tests/maxima/MaximaTestSupport.h"

#include "calculation/maxima/GMaximaGateway.h"
#include "calculation/maxima/MaximaAllowList.h"
#include "mathmodel/ScriptComparisonObject.h"
#include "mathmodel/ScriptDotObject.h"
#include "mathmodel/ScriptFunctionObject.h"
#include "mathmodel/ScriptListObject.h"
#include "mathmodel/ScriptNode.h"
#include "mathmodel/ScriptNumberObject.h"
#include "mathmodel/ScriptSumObject.h"
#include "mathmodel/ScriptSymbolObject.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

using namespace maximatest;

namespace package_names {

ScriptNode* packageSymbol(const std::string& name)
{
    return new ScriptSymbolObject(name);
}

// The user's names that a package the program loads also defines.
const char* const kUsersNames[] = {"div",   "grad",    "curl", "coordinates", "dir",
                                   "extra", "summary", "test", "degree"};

class MaximaPackageNames : public OpenMaximaGateway {
protected:
    // The build compiled the packages for the tests; a load still takes
    // seconds on a busy machine.
    Outcome compute(ScriptNode* tree) { return OpenMaximaGateway::compute(tree, 900000); }

    Outcome simplified(ScriptNode* whole, ScriptNode* selected) { return rule("Simplify", whole, selected); }

    // What later requests answer that a package could change: the user's
    // names doubled or added to (y = div + div is y = 2 div, coordinates + 1
    // a sum), and a dot product over a sum.
    std::vector<std::string> laterAnswers()
    {
        std::vector<std::string> answers;
        for (const char* name : kUsersNames) {
            ScriptNode* sum =
                new ScriptSumObject(std::vector<ScriptNode*>{packageSymbol(name), packageSymbol(name)});
            answers.push_back(simplified(new ScriptComparisonObject("=", packageSymbol("y"), sum), sum).tree);
            ScriptNode* plusOne = new ScriptSumObject(
                std::vector<ScriptNode*>{packageSymbol(name), new ScriptNumberObject(std::string("1"))});
            answers.push_back(simplified(plusOne, plusOne).tree);
        }
        ScriptNode* dot = new ScriptDotObject(std::vector<ScriptNode*>{
            packageSymbol("a"),
            new ScriptSumObject(std::vector<ScriptNode*>{packageSymbol("b"), packageSymbol("c")})});
        answers.push_back(simplified(dot, dot).tree);
        // Maxima's own functions, which a package may define anew for itself
        // (Lindstedt's second takes only lists).
        ScriptNode* second = new ScriptFunctionObject(
            packageSymbol("second"), std::vector<ScriptNode*>{new ScriptSumObject(
                                         std::vector<ScriptNode*>{packageSymbol("a"), packageSymbol("b")})});
        answers.push_back(compute(second).tree);
        return answers;
    }
};

TEST_F(MaximaPackageNames, EveryPackageFunctionIsComputedAndNoLoadChangesALaterAnswer)
{
    const std::vector<std::string> fresh = laterAnswers();
    EXPECT_EQ(fresh[0], "compare=[y, times[#2, div]]");
    EXPECT_EQ(fresh[7], "plus[coordinates, #1]");
    EXPECT_EQ(fresh[fresh.size() - 2], "dot[a, plus[c, b]]");
    EXPECT_EQ(fresh.back(), "a");
    // Functions whose package the table once lacked.
    EXPECT_EQ(
        compute(new ScriptFunctionObject(packageSymbol("lcm"),
                                         std::vector<ScriptNode*>{new ScriptNumberObject(std::string("4")),
                                                                  new ScriptNumberObject(std::string("6"))}))
            .tree,
        "#12");
    for (const char* name :
         {"lcm", "simplify_sum", "to_poly_solve", "antid", "newton", "express", "fmin_cobyla"})
        EXPECT_NE(MaximaAllowList::packageOf(name), nullptr) << name;
    std::map<std::string, std::vector<std::string>> byPackage;
    for (int i = 0; i < MaximaAllowList::kPackageFunctionCount; ++i)
        byPackage[MaximaAllowList::kPackageFunctions[i].package].push_back(
            MaximaAllowList::kPackageFunctions[i].name);
    for (const auto& package : byPackage) {
        SCOPED_TRACE(package.first);
        for (const std::string& name : package.second) {
            SCOPED_TRACE(name);
            ASSERT_TRUE(MaximaAllowList::isMathFunction(name));
            // Called without arguments, and with one where that is a call
            // the function leaves alone.
            Outcome bare = compute(new ScriptFunctionObject(packageSymbol(name)));
            EXPECT_EQ(bare.error.find("not sent to Maxima"), std::string::npos) << bare.error;
            // Maxima's complaint about the arguments is an answer of the
            // package's function; a package that did not load answers nothing.
            for (const char* unloaded : {"could not load", "could not compile", "failed to load"})
                EXPECT_EQ(bare.error.find(unloaded), std::string::npos) << bare.error;
            if (bare.error.empty() && bare.tree == "function[" + name + "]") {
                Outcome once = compute(new ScriptFunctionObject(packageSymbol(name), packageSymbol("x")));
                EXPECT_TRUE(!once.error.empty() || once.tree != "function[" + name + ", x]")
                    << name << " is returned as itself";
            }
        }
        EXPECT_EQ(laterAnswers(), fresh);
    }
}

} // namespace package_names
