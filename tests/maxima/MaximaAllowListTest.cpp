// The allow list on written requests: Maxima's own commands and settings are
// refused wherever they stand (called, passed, as an option, as text naming
// them), mathematics and the user's own names pass. No maxima program is
// needed.
#include "tests/support/TestPaths.h"
#include "calculation/maxima/MaximaAllowList.h"

#include <QFile>
#include <QRegularExpression>
#include <QString>

#include <gtest/gtest.h>

#include <cstring>

using MaximaAllowList::Context;
using MaximaAllowList::Refusal;

TEST(MaximaAllowList, TheGeneratedNamesAreSortedAndHoldMaximasCommands)
{
    ASSERT_GT(MaximaAllowList::kBuiltinNameCount, 1000);
    for (int i = 1; i < MaximaAllowList::kBuiltinNameCount; ++i)
        ASSERT_LT(std::strcmp(MaximaAllowList::kBuiltinNames[i - 1], MaximaAllowList::kBuiltinNames[i]), 0)
            << MaximaAllowList::kBuiltinNames[i];
    for (const char* name : {"system", "load", "batch", "batchload", "writefile", "appendfile", "save",
                             "stringout", "with_stdout", "opena", "openw", "opena_binary", "file_search",
                             "printfile", "directory", "tex", "compfile", "translate_file", "compile_file",
                             "gnuplot_preamble", "gnuplot_term", "gnuplot_out_file", "plot_format", "png_file",
                             "eval_string", "parse_string", "define", "apply", "funmake", "arrayapply", "ev",
                             "eval", "map", "maplist", "fullmap", "outermap", "sconcat", "run_shell_command",
                             "gnuplot_command", "%o1", "%i2", "%th"}) {
        EXPECT_TRUE(MaximaAllowList::isBuiltin(name)) << name;
        EXPECT_FALSE(MaximaAllowList::isAllowed(name)) << name;
    }
    for (const char* name : {"f", "g", "kx_solve", "velocity", "my_function"})
        EXPECT_FALSE(MaximaAllowList::isBuiltin(name)) << name;
}

TEST(MaximaAllowList, OnlyMathematicsPassesWhereverMaximasNamesStand)
{
    const struct {
        const char* request;
        Refusal::Kind kind;
        const char* what;
    } cases[] = {
        // Mathematics, the rule file's requests and the user's own names.
        {"ratsimp((a+b)^2)", Refusal::Kind::None, ""},
        {"integrate(x^2*sin(x),x)", Refusal::Kind::None, ""},
        {"kx_solve(x^2=4,x)", Refusal::Kind::None, ""},
        {"kx_define(f,x^2)", Refusal::Kind::None, ""},
        {"kx_cells(ratsimp,kx_table([1,2],[3,4]))", Refusal::Kind::None, ""},
        {"subst(0,x,f(x)+%pi*%e^(%i*theta))", Refusal::Kind::None, ""},
        {"float(1.5e-3+2b10+.5)", Refusal::Kind::None, ""},
        {"at(diff(f(x),x,1),x=2)", Refusal::Kind::None, ""},
        {"if x>0 then 1 else -(1)", Refusal::Kind::None, ""},
        {"limit(1/x,x,0,plus)+%c+%r1+%k2", Refusal::Kind::None, ""},
        {"f(\"some text\")", Refusal::Kind::None, ""},
        {"2*%pi*radius*height+width*length/time", Refusal::Kind::None, ""},
        // What the writer makes of nouns, indexed heads, logic, sets and
        // Maxima's own answer forms read back.
        {"'limit(sin(x)/x,x,0)+'product(1/k,k,1,n)+'at(f(x),x=0)+'integrate(x,x)", Refusal::Kind::None, ""},
        {"p[2](5)+li[3](z)+psi[0](x)+a[1,2,3]+a[1][2]", Refusal::Kind::None, ""},
        {"(a and b) or not c", Refusal::Kind::None, ""},
        {"if c then x elseif d then y else z", Refusal::Kind::None, ""},
        {"set(1,2)+a^^2+(n!)!+minf+inf+%gamma+%phi", Refusal::Kind::None, ""},
        {"x # y and x <= y and x >= y", Refusal::Kind::None, ""},
        {"asin(x)+acos(x)+atan(x)+log(x)+a . b", Refusal::Kind::None, ""},
        // Called, passed, inside a list, as an option.
        {"system(\"touch M\")", Refusal::Kind::Name, "system"},
        {"map(system,[\"touch M\"])", Refusal::Kind::Name, "map"},
        {"f(system,[\"touch M\"])", Refusal::Kind::Name, "system"},
        {"kx_cells(system,kx_table([\"touch M\"]))", Refusal::Kind::Name, "system"},
        {"plot2d(x,[x,0,1],[gnuplot_preamble,\"x\"])", Refusal::Kind::Name, "plot2d"},
        {"tex(x,\"M\")", Refusal::Kind::Name, "tex"},
        {"ratsimp(x)+directory(\"/etc/*\")", Refusal::Kind::Name, "directory"},
        {"kx_define(gnuplot_command,\"touch M\")", Refusal::Kind::Name, "gnuplot_command"},
        {"ev(x,eval)", Refusal::Kind::Name, "ev"},
        {"%o1+%i2", Refusal::Kind::Name, "%o1"},
        {"2system(x)", Refusal::Kind::Name, "system"},
        // Text naming one of them, for functions that take an operator's name.
        {"kx_cells(\"system\",kx_table([\"touch M\"]))", Refusal::Kind::Text, "system"},
        {"f(\" ?run-program \")", Refusal::Kind::Text, " ?run-program "},
        // Characters the writer never writes outside text.
        {"sys\\tem(x)", Refusal::Kind::Character, "\\"},
        {"a:2", Refusal::Kind::Character, ":"},
        {"?system(x)", Refusal::Kind::Character, "?"},
        {"x;y", Refusal::Kind::Character, ";"},
        {"f(\"open", Refusal::Kind::Character, "\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.request);
        Refusal refusal = MaximaAllowList::check(c.request);
        EXPECT_EQ(int(refusal.kind), int(c.kind));
        EXPECT_EQ(refusal.what, c.what);
        EXPECT_EQ(MaximaAllowList::message(refusal).isEmpty(), c.kind == Refusal::Kind::None);
    }
}

// A NUL byte among the words is no operator: Maxima would read the request
// as something else than the words around it.
TEST(MaximaAllowList, ANulByteIsRefused)
{
    for (const std::string& request : {std::string("ra\0\0map(sin)", 13), std::string("f(1\0" "5e-3*%pi)", 13)}) {
        const Refusal refusal = MaximaAllowList::check(request);
        EXPECT_EQ(refusal.kind, Refusal::Kind::Character);
    }
}

TEST(MaximaAllowList, APlotCallTakesItsOwnWordsButNoText)
{
    EXPECT_FALSE(MaximaAllowList::check("plot2d([[discrete,[[1,2]]],t^2],[t,0,5],[style,points,lines])",
                                        Context::Plot));
    EXPECT_FALSE(MaximaAllowList::check("implicit_plot(x^2+y^2=1,[x,0,10],[y,0,1])", Context::Plot));
    EXPECT_FALSE(MaximaAllowList::check("plot3d(x*y,[x,0,1],[y,0,1])", Context::Plot));
    Refusal text = MaximaAllowList::check("plot2d(sin(x),[x,0,\"abc\"])", Context::Plot);
    EXPECT_EQ(int(text.kind), int(Refusal::Kind::Text));
    Refusal option = MaximaAllowList::check("plot2d(x,[x,0,1],[png_file,y])", Context::Plot);
    EXPECT_EQ(int(option.kind), int(Refusal::Kind::Name));
    EXPECT_EQ(option.what, "png_file");
}

// Every function and symbol the rule file's computations name passes, so
// that no rule is refused.
TEST(MaximaAllowList, EveryNameTheRuleFileComputesWithPasses)
{
    QFile rules(tarvolinTestDataPath(QStringLiteral("../../resources/Calculation/maxima.kxs")));
    ASSERT_TRUE(rules.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(rules.readAll());
    QRegularExpression named(QStringLiteral("(?:function|symbol)\\[\"([A-Za-z_%][A-Za-z0-9_%]*)\""));
    int seen = 0;
    for (auto match = named.globalMatch(text); match.hasNext(); ++seen) {
        const std::string name = match.next().captured(1).toStdString();
        EXPECT_TRUE(!MaximaAllowList::isBuiltin(name) || MaximaAllowList::isAllowed(name)) << name;
    }
    EXPECT_GT(seen, 10);
}
