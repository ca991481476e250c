// The name lists generated from Maxima and its manual, and the rules that
// judge a name by its role: which functions a document calls, which it may
// never call and why, what may stand where a function is called, and the
// private forms of a user's names. No maxima program is needed.
#include "calculation/maxima/MaximaAllowList.h"
#include "tests/support/TestPaths.h"

#include <QFile>
#include <QRegularExpression>
#include <QString>

#include <gtest/gtest.h>

#include <cstring>

using MaximaAllowList::Call;
using MaximaAllowList::Cause;

TEST(MaximaAllowList, TheGeneratedListsAreSorted)
{
    const struct {
        const char* const* names;
        int count;
    } lists[] = {
        {MaximaAllowList::kBuiltinNames, MaximaAllowList::kBuiltinNameCount},
        {MaximaAllowList::kBuiltinFunctions, MaximaAllowList::kBuiltinFunctionCount},
        {MaximaAllowList::kMathFunctions, MaximaAllowList::kMathFunctionCount},
    };
    for (const auto& list : lists) {
        ASSERT_GT(list.count, 1000);
        for (int i = 1; i < list.count; ++i)
            ASSERT_LT(std::strcmp(list.names[i - 1], list.names[i]), 0) << list.names[i];
    }
    ASSERT_GT(MaximaAllowList::kRefusedFunctionCount, 100);
    for (int i = 1; i < MaximaAllowList::kRefusedFunctionCount; ++i)
        ASSERT_LT(std::strcmp(MaximaAllowList::kRefusedFunctions[i - 1].name,
                              MaximaAllowList::kRefusedFunctions[i].name),
                  0)
            << MaximaAllowList::kRefusedFunctions[i].name;
}

// Every function the users of the earlier allow list could not reach, one of
// each kind of mathematics, is called as Maxima's own.
TEST(MaximaAllowList, MathematicsOfEveryCategoryIsCalled)
{
    for (const char* name : {"eigenvalues",
                             "eigenvectors",
                             "charpoly",
                             "rank",
                             "nullspace",
                             "ode2",
                             "desolve",
                             "ic1",
                             "find_root",
                             "quad_qags",
                             "romberg",
                             "allroots",
                             "rectform",
                             "polarform",
                             "linsolve",
                             "coeff",
                             "divisors",
                             "primep",
                             "cardinality",
                             "powerset",
                             "makelist",
                             "first",
                             "part",
                             "sort",
                             "powerseries",
                             "fourier",
                             "tlimit",
                             "pochhammer",
                             "jacobi_sc",
                             "jacobi_cn",
                             "inverse_jacobi_sn",
                             "laplace",
                             "specint",
                             "hgfred",
                             "mean",
                             "std",
                             "var",
                             "pdf_normal",
                             "grobner_basis",
                             "poly_reduced_grobner",
                             "solve_rec",
                             "legendre_p",
                             "lambda",
                             "map",
                             "at",
                             "is",
                             "set",
                             "integrate",
                             "sum",
                             "diff",
                             "limit",
                             "ratsimp",
                             "matrix",
                             "determinant"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(MaximaAllowList::isMathFunction(name));
        EXPECT_EQ(MaximaAllowList::judgeCall(name), Call::AsItIs);
    }
    // Maxima's hypergeometric functions, which its answers hold.
    for (const char* noun : {"%f", "%m", "%w"})
        EXPECT_EQ(MaximaAllowList::judgeCall(noun), Call::AsItIs) << noun;
}

TEST(MaximaAllowList, FunctionsADocumentMayNeverCallAreRefusedWithTheirCause)
{
    const struct {
        const char* name;
        Cause cause;
    } cases[] = {
        {"load", Cause::ReadsFiles},
        {"batch", Cause::ReadsFiles},
        {"batchload", Cause::ReadsFiles},
        {"printfile", Cause::ReadsFiles},
        {"file_search", Cause::ReadsFiles},
        {"directory", Cause::ReadsFiles},
        {"writefile", Cause::WritesFiles},
        {"save", Cause::WritesFiles},
        {"stringout", Cause::WritesFiles},
        {"with_stdout", Cause::WritesFiles},
        {"opena", Cause::WritesFiles},
        {"delete_file", Cause::WritesFiles},
        {"system", Cause::RunsPrograms},
        {"run_shell_command", Cause::RunsPrograms},
        {"to_lisp", Cause::ReachesLisp},
        {"eval_string", Cause::EvaluatesCode},
        {"parse_string", Cause::EvaluatesCode},
        {"ev", Cause::EvaluatesCode},
        {"kill", Cause::EvaluatesCode},
        {"plot2d", Cause::Plots},
        {"plot3d", Cause::Plots},
        {"plotdf", Cause::Plots},
        {"translate_file", Cause::Compiles},
        {"compile_file", Cause::Compiles},
        {"define", Cause::Defines},
        {"declare", Cause::ChangesSettings},
        {"assume", Cause::ChangesSettings},
        {"tellsimp", Cause::ChangesSettings},
        {"infix", Cause::ChangesSettings},
        {"push", Cause::Assigns},
        {"isolate", Cause::Assigns},
        {"concat", Cause::BuildsNames},
        {"sconcat", Cause::BuildsNames},
        {"verbify", Cause::BuildsNames},
        {"errcatch", Cause::Programming},
        {"print", Cause::Console},
        {"%th", Cause::Console},
        {"trace", Cause::Debugging},
        {"reset", Cause::Session},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Cause cause = Cause::Programming;
        EXPECT_FALSE(MaximaAllowList::isMathFunction(c.name));
        EXPECT_TRUE(MaximaAllowList::isRefused(c.name, &cause));
        EXPECT_EQ(int(cause), int(c.cause));
        EXPECT_EQ(MaximaAllowList::judgeCall(c.name), Call::Refused);
    }
    MaximaAllowList::Refusal load;
    load.kind = MaximaAllowList::Refusal::Kind::Function;
    load.what = "load";
    load.cause = Cause::ReadsFiles;
    EXPECT_EQ(MaximaAllowList::message(load),
              QString::fromUtf8("\u201cload\u201d reads files; it is not sent to Maxima."));
}

// Deny by default: every other called name is the user's own, inert function
// (Maxima's other functions, its nouns, the rule file's helpers), and every
// name in a value's place but Maxima's own values is the user's variable,
// whatever Maxima or a package it loads defines; the reader gets the user's
// spelling back from every private form.
TEST(MaximaAllowList, EveryOtherNameIsTheUsersOwn)
{
    for (const char* name : {"fillarray",
                             "timedate",
                             "simplode",
                             "kx_define",
                             "kx_cells",
                             "kx_u_f",
                             "values",
                             "domain",
                             "block",
                             "f",
                             "g",
                             "e",
                             "i",
                             "x",
                             "velocity",
                             "kxAlpha",
                             "div",
                             "grad",
                             "%determinant",
                             "%j",
                             "%union"})
        EXPECT_EQ(MaximaAllowList::judgeCall(name), Call::Private) << name;
    const char* const cases[][2] = {
        {"x", "kx_u_x"},
        {"e", "kx_u_e"},
        {"speed", "kx_u_speed"},
        {"domain", "kx_u_domain"},
        {"first", "kx_u_first"},
        {"sin", "kx_u_sin"},
        {"div", "kx_u_div"},
        {"system", "kx_u_system"},
        {"kx_define", "kx_u_kx_define"},
        {"kx_u_domain", "kx_u_kx_u_domain"},
        {"kx_f_g", "kx_u_kx_f_g"},
        {"%o1", "kx_u_%o1"},
        {"%pi", "%pi"},
        {"minf", "minf"},
        {"und", "und"},
        {"true", "true"},
        {"%c", "%c"},
        {"%k1", "%k1"},
        {"%r12", "%r12"},
        {"%z3", "%z3"},
        {"%7", "%7"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c[0]);
        EXPECT_EQ(MaximaAllowList::valueName(c[0]), c[1]);
        EXPECT_EQ(MaximaAllowList::userName(c[1]), c[0]);
        EXPECT_EQ(MaximaAllowList::userName(MaximaAllowList::functionName(c[0])), c[0]);
    }
    EXPECT_EQ(MaximaAllowList::userText("Is kx_u_domain positive, negative or zero?"),
              "Is domain positive, negative or zero?");
    EXPECT_EQ(MaximaAllowList::userText("kx_u_kx_u_a*kx_u_b+akx_u_c+kx_f_f(kx_u_x)+kx_f_kx_u_y"),
              "kx_u_a*b+akx_u_c+f(x)+kx_u_y");
}

// What a function calls is judged where it stands: the table of the
// arguments that are functions names only allowed functions; a function
// that takes functions, or evaluates its arguments itself, is never handed
// on; a text standing for an operator names mathematics, and a text naming
// an operator that assigns, defines or groups is never sent.
TEST(MaximaAllowList, FunctionsHandedOnAndOperatorTextsAreJudged)
{
    using MaximaAllowList::Place;
    for (const char* name :
         {"apply",     "map",       "maplist", "fullmap",       "fullmapl",      "outermap",
          "matrixmap", "scanmap",   "every",   "some",          "sublist",       "sublist_indices",
          "sort",      "lreduce",   "rreduce", "xreduce",       "tree_reduce",   "arrayapply",
          "funmake",   "genmatrix", "subset",  "partition_set", "equiv_classes", "extremal_subset",
          "find_root", "quad_qags", "romberg", "opsubst",       "subst",         "substpart"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(MaximaAllowList::isMathFunction(name));
        EXPECT_TRUE(MaximaAllowList::takesFunctions(name));
        EXPECT_FALSE(MaximaAllowList::isPlainMathFunction(name));
    }
    EXPECT_EQ(MaximaAllowList::placeOf("map", 0, 2), Place::Function);
    EXPECT_EQ(MaximaAllowList::placeOf("map", 1, 2), Place::Value);
    EXPECT_EQ(MaximaAllowList::placeOf("sort", 1, 2), Place::Function);
    EXPECT_EQ(MaximaAllowList::placeOf("every", 0, 1), Place::Value);
    EXPECT_EQ(MaximaAllowList::placeOf("every", 0, 2), Place::Function);
    EXPECT_EQ(MaximaAllowList::placeOf("quad_qags", 0, 4), Place::FunctionOrExpression);
    EXPECT_EQ(MaximaAllowList::placeOf("opsubst", 1, 3), Place::Operator);
    EXPECT_EQ(MaximaAllowList::placeOf("subst", 0, 3), Place::MaybeOperator);
    for (const char* name :
         {"sum", "product", "makelist", "create_list", "is", "maybe", "lsum", "makeset", "lambda"})
        EXPECT_FALSE(MaximaAllowList::isPlainMathFunction(name)) << name;
    for (const char* name : {"sin", "ratsimp", "evenp", "ordergreatp", "first", "float", "mean"})
        EXPECT_TRUE(MaximaAllowList::isPlainMathFunction(name)) << name;
    // Every function of the table is one of the allowed ones.
    for (int i = 0; i < MaximaAllowList::kSpecialMathFormCount; ++i)
        EXPECT_TRUE(MaximaAllowList::isMathFunction(MaximaAllowList::kSpecialMathForms[i]));
    for (const char* text : {":", "::", ":=", "::=", "(", "[", "{", "do", "if", "'", "@", "-->"}) {
        EXPECT_TRUE(MaximaAllowList::isForbiddenOperatorText(text)) << text;
        EXPECT_FALSE(MaximaAllowList::isMathOperatorText(text)) << text;
    }
    for (const char* text : {"+", "*", "^", ".", "=", "<=", "and", "not"}) {
        EXPECT_TRUE(MaximaAllowList::isMathOperatorText(text)) << text;
        EXPECT_FALSE(MaximaAllowList::isForbiddenOperatorText(text)) << text;
    }
    // Settings and programs of assignments are refused, each with what it
    // does; continued fractions are mathematics.
    for (const char* name : {"quad_control", "optimize", "macroexpand", "check_overlaps"})
        EXPECT_EQ(MaximaAllowList::judgeCall(name), Call::Refused) << name;
    Cause cause = Cause::Programming;
    for (const char* name : {"optimize", "macroexpand", "macroexpand1"}) {
        EXPECT_TRUE(MaximaAllowList::isRefused(name, &cause)) << name;
        EXPECT_EQ(cause, Cause::AnswersWithProgram) << name;
    }
    EXPECT_EQ(MaximaAllowList::judgeCall("cf"), Call::AsItIs);
}

// gnuplot runs a backquoted command inside a double-quoted text and reads
// quotes and escapes: a label keeps the user's spelling and loses those.
TEST(MaximaAllowList, LabelTextsHoldNothingGnuplotReadsAsMore)
{
    EXPECT_EQ(MaximaAllowList::labelText("kx_u_x^2+sin(kx_u_y)"), "x^2+sin(y)");
    EXPECT_EQ(MaximaAllowList::labelText("`touch x`"), " touch x ");
    EXPECT_EQ(MaximaAllowList::labelText("a\"b\\c@d$e;f\ng"), "a b c d e f g");
    EXPECT_EQ(MaximaAllowList::labelText("\xce\xb1+1"), "\xce\xb1+1");
}

// Every function the rule file's computations call is called as Maxima's,
// or is one of the rule file's helpers, which the writer trusts as the head
// of a rule's computation.
TEST(MaximaAllowList, EveryFunctionTheRuleFileComputesWithIsCalled)
{
    QFile rules(tarvolinTestDataPath(QStringLiteral("../../resources/Calculation/maxima.kxs")));
    ASSERT_TRUE(rules.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(rules.readAll());
    QRegularExpression named(QStringLiteral("(?:function|symbol)\\[\"([A-Za-z_%][A-Za-z0-9_%]*)\""));
    int seen = 0;
    for (auto match = named.globalMatch(text); match.hasNext(); ++seen) {
        const std::string name = match.next().captured(1).toStdString();
        EXPECT_TRUE(name.compare(0, 3, MaximaAllowList::kReservedPrefix) == 0
                    || MaximaAllowList::judgeCall(name) == Call::AsItIs)
            << name;
    }
    EXPECT_GT(seen, 10);
}
