// The writer judges each name by the role it plays where it stands: a called
// mathematical function is Maxima's, a function a document may never call
// refuses the request with a message naming it, every other name is the
// user's own in a private form (a value's or a function's), what a function
// calls may only be a mathematical function, a user's function or a lambda,
// a bound variable keeps its name under the translate setting, and the
// program's own forms (the rule's helper at the head of its computation,
// the string writer's sconcat, the plot's words) pass. No maxima program is
// needed; the real Maxima's side is in MaximaNamesWithMaximaTest.cpp.
#include "calculation/GGateway.h"
#include "calculation/GPlotTarget.h"
#include "calculation/maxima/MathMaximaMaker.h"
#include "calculation/maxima/MaximaAllowList.h"
#include "calculation/maxima/MaximaPlotBuilder.h"
#include "calculation/maxima/PMaximaParser.h"
#include "mathmodel/ScriptFunctionObject.h"
#include "mathmodel/ScriptList.h"
#include "mathmodel/ScriptLiteralObject.h"
#include "mathmodel/ScriptNode.h"
#include "mathmodel/ScriptString.h"
#include "mathmodel/ScriptSymbolObject.h"
#include "tests/maxima/MaximaTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

namespace {

class MaximaNameRolesTest : public ::testing::Test {
protected:
    ScriptEnable nodes_;
};

struct RoleCase {
    const char* tree; // read as Maxima prints it
    bool translate;
    const char* written;
    const char* refused;   // the refused function or text, or ""
    bool rulesOwn = false; // the outermost head is the rule template's
};

const RoleCase roleCases[] = {
    // Deny by default: every name of a document is the user's own.
    {"domain+domain", false, "kx_u_domain+kx_u_domain", ""},
    {"values[1]+numer*label", false, "kx_u_values[1]+kx_u_numer*kx_u_label", ""},
    {"f(first,last,float)+x*t", false, "kx_f_f(kx_u_first,kx_u_last,kx_u_float)+kx_u_x*kx_u_t", ""},
    {"div+grad+curl+coordinates+dir+extra+summary+test+degree", false,
     "kx_u_div+kx_u_grad+kx_u_curl+kx_u_coordinates+kx_u_dir+kx_u_extra+kx_u_summary+kx_u_test+kx_u_degree",
     ""},
    // Mathematics is called as Maxima's.
    {"rank(m)+first([a,b])+eigenvalues(m)", false, "rank(kx_u_m)+first([kx_u_a,kx_u_b])+eigenvalues(kx_u_m)",
     ""},
    {"quad_qags(x^2,x,0,1)", false, "quad_qags(kx_u_x^2,kx_u_x,0,1)", ""},
    // Never: refused, named.
    {"load(x)", false, "unknown(kx_u_x)", "load"},
    {"f(system(\"id\"))", false, "kx_f_f(unknown(\"id\"))", "system"},
    {"kx_cells(system,kx_table([x]))", false, "kx_cells(kx_f_system,kx_table([kx_u_x]))", "system", true},
    {"quad_control(limit,10)", false, "unknown(kx_u_limit,10)", "quad_control"},
    // cf evaluates the terms of its argument's value again: mathematics
    // passes, and what an expression gives, called, is refused there alone.
    {"cf(1+sqrt(2))+cf([1,2,2])", false, "cf(1+sqrt(2))+cf([1,2,2])", ""},
    {"cf(x+f(x)(y))", false, "cf(kx_u_x+'((kx_f_f(kx_u_x))(kx_u_y)))", "cf"},
    {"cf(x)+f(x)(y)", false, "cf(kx_u_x)+'((kx_f_f(kx_u_x))(kx_u_y))", ""},
    {"cf(lambda([u],u+1)(2))", false, "cf((lambda([kx_u_u],kx_u_u+1))(2))", ""},
    {"op(part(optimize(x),2))", false, "op(part(unknown(kx_u_x),2))", "optimize"},
    // Any other called name is the user's own, inert function.
    {"timedate(x)+block(a)", false, "kx_f_timedate(kx_u_x)+kx_f_block(kx_u_a)", ""},
    {"'load(x)", false, "'kx_f_load(kx_u_x)", ""},
    {"%o1+%j[1](z)", false, "kx_u_%o1+kx_f_%j[1](kx_u_z)", ""},
    {"%th(2)", false, "unknown(2)", "%th"},
    // What a function calls: a mathematical function, a user's function or a
    // lambda; never Maxima's other functions, what a variable holds, one
    // that calls functions itself, or an expression.
    {"map(sin,[1])+sublist([1,2],evenp)+sort([b,a],ordergreatp)", false,
     "map(sin,[1])+sublist([1,2],evenp)+sort([kx_u_b,kx_u_a],ordergreatp)", ""},
    {"map(f,[1])+apply(g,[x])+funmake(h,[x])", false,
     "map(kx_f_f,[1])+apply(kx_f_g,[kx_u_x])+funmake(kx_f_h,[kx_u_x])", ""},
    {"map(system,[1])+sublist([1],load)", false, "map(kx_f_system,[1])+sublist([1],kx_f_load)", "system"},
    {"map(apply,[f],[[1]])", false, "map(apply,[kx_u_f],[[1]])", "apply"},
    {"map(sum,[x],[i],[1],[2])", false, "map(sum,[kx_u_x],[kx_u_i],[1],[2])", "sum"},
    {"apply(op(part(f(a),0)),[y,42])", false, "apply(op(part(kx_f_f(kx_u_a),0)),[kx_u_y,42])", "apply"},
    {"lreduce(first([f]),[y,42])", false, "lreduce(first([kx_u_f]),[kx_u_y,42])", "lreduce"},
    {"lambda([u],u(y,42))", false, "lambda([kx_u_u],unknown(kx_u_y,42))", "u"},
    {"lambda([u],map(u,[y]))", false, "lambda([kx_u_u],map(kx_f_u,[kx_u_y]))", "u"},
    {"makelist(u(1),u,[a])", false, "makelist(unknown(1),kx_u_u,[kx_u_a])", "u"},
    {"lambda([values],values(2))", false, "lambda([kx_u_values],unknown(2))", "values"},
    {"map(lambda([u],u+1),[1])", false, "map(lambda([kx_u_u],kx_u_u+1),[1])", ""},
    {"quad_qags(f,x,0,1)+romberg(g,0,1)", false, "quad_qags(kx_u_f,kx_u_x,0,1)+romberg(kx_u_g,0,1)", ""},
    // The options and weight functions Maxima's integrators read are its own
    // words there, and only there.
    {"quad_qags(u^4,u,a,b,epsrel = 1.0E-4,limit = 200)", false,
     "quad_qags(kx_u_u^4,kx_u_u,kx_u_a,kx_u_b,epsrel=1.0E-4,limit=200)", ""},
    {"quad_qawf(f(u),u,a,w,sin)+quad_qawo(g(u),u,a,b,w,cos)", false,
     "quad_qawf(kx_f_f(kx_u_u),kx_u_u,kx_u_a,kx_u_w,sin)+quad_qawo(kx_f_g(kx_u_u),kx_u_u,kx_u_a,kx_u_b,kx_u_"
     "w,cos)",
     ""},
    {"f(epsrel = 1,limit)", false, "kx_f_f(kx_u_epsrel=1,kx_u_limit)", ""},
    // What an expression gives is never called: the application is the
    // inert form, quoted.
    {"f(x)(y)+pderivop(f,1)(y)^2", false,
     "'((kx_f_f(kx_u_x))(kx_u_y))+'((kx_f_pderivop(kx_u_f,1))(kx_u_y))^2", ""},
    {"first([a])(y,42)", false, "'((first([kx_u_a]))(kx_u_y,42))", ""},
    // Maxima's constants called stay Maxima's, as its answers hold them.
    {"%i(1-%i)", false, "%i(1-(%i))", ""},
    // Operators as data are the user's functions' names; an operator's text
    // names mathematics.
    {"opsubst(f,g,g(x))+remfun(h,h(x))", false,
     "opsubst(kx_f_f,kx_f_g,kx_f_g(kx_u_x))+remfun(kx_f_h,kx_f_h(kx_u_x))", ""},
    {"subst(\"*\",\"+\",a+b)", false, "subst(\"*\",\"+\",kx_u_a+kx_u_b)", ""},
    {"subst(\"system\",f,f(a))", false, "subst(\"system\",kx_u_f,kx_f_f(kx_u_a))", "system"},
    {"sublist([1],\"system\")", false, "sublist([1],\"system\")", "system"},
    {"lreduce(\"+\",[1,2])+apply(\"sin\",[1])", false, "lreduce(\"+\",[1,2])+apply(\"sin\",[1])", ""},
    // A text naming an operator that assigns, defines or groups, anywhere.
    {"apply(\":\",[y,42])", false, "apply(\":\",[kx_u_y,42])", ":"},
    {"map(\"::\",[y],[42])", false, "map(\"::\",[kx_u_y],[42])", "::"},
    {"lreduce(\":=\",[f(x),99])", false, "lreduce(\":=\",[kx_f_f(kx_u_x),99])", ":="},
    {"every(\"::=\",[a],[b])", false, "every(\"::=\",[kx_u_a],[kx_u_b])", "::="},
    {"outermap(\"(\",[a],[b])", false, "outermap(\"(\",[kx_u_a],[kx_u_b])", "("},
    {"f(\":\")", false, "kx_f_f(\":\")", ":"},
    {"f(\"kx_define\")", false, "kx_f_f(\"kx_define\")", ""},
    {"f(\"sin\",\"a text\",\"+\")", false, "kx_f_f(\"sin\",\"a text\",\"+\")", ""},
    {"f(\"two\nlines\")", false, "kx_f_f(sconcat(\"two\",ascii(10),\"lines\"))", ""},
    // The rule file's helpers are the rule's at the head of its computation
    // the rule's template writes, and the user's own names anywhere else, a
    // document's call spelled like one included; a definition's target is the
    // user's private name, whatever it is spelled like.
    {"kx_define(a,3)", false, "kx_define(kx_u_a,3)", "", true},
    {"kx_define(values,3)", false, "kx_define(kx_u_values,3)", "", true},
    {"kx_define(first,last)", false, "kx_define(kx_u_first,kx_u_last)", "", true},
    {"kx_define(%c,5)", false, "kx_define(kx_u_%c,5)", "", true},
    {"kx_define(e,5)", false, "kx_define(kx_u_e,5)", "", true},
    // ... except e and i under the translate setting, which the document's
    // later e and i would not be.
    {"kx_define(e,5)", true, "unknown", "e", true},
    {"kx_define(i,x+1)", true, "unknown", "i", true},
    {"kx_define(poly,lambda([x],x^2))", false, "kx_define(kx_u_poly,lambda([kx_u_x],kx_u_x^2),'kx_f_poly)",
     "", true},
    {"ratsimp(kx_define(a,3))", false, "ratsimp(kx_f_kx_define(kx_u_a,3))", ""},
    {"kx_define(a,3)", false, "kx_f_kx_define(kx_u_a,3)", ""},
    {"kx_define(e,5)", true, "kx_f_kx_define(%e,5)", ""},
    {"kx_cells(system,kx_table([x]))", false, "kx_f_kx_cells(kx_u_system,kx_table([kx_u_x]))", ""},
    {"kx_simplify(kx_simplify(a))", false, "kx_simplify(kx_f_kx_simplify(kx_u_a))", "", true},
    {"kx_cells(ratsimp,kx_table([x]))", false, "kx_cells(ratsimp,kx_table([kx_u_x]))", "", true},
    {"kx_cells(values,kx_table([x]))", false, "kx_cells(kx_f_values,kx_table([kx_u_x]))", "", true},
    // Bound variables keep their names under the translate setting; free i
    // and e are the constants.
    {"30*'sum(1/i^2,i,1,inf)", true, "30*'sum(1/kx_u_i^2,kx_u_i,1,inf)", ""},
    {"sum(i^2,i,1,3)+i", true, "sum(kx_u_i^2,kx_u_i,1,3)+%i", ""},
    {"lambda([i],i^2)(3)", true, "(lambda([kx_u_i],kx_u_i^2))(3)", ""},
    {"'product(f[i](x),i,0,n)", true, "'product(kx_f_f[kx_u_i](kx_u_x),kx_u_i,0,kx_u_n)", ""},
    {"makelist(e^i,i,1,3)", true, "makelist(%e^kx_u_i,kx_u_i,1,3)", ""},
    {"create_list(i*j,i,[1,2],j,[i,e])", true, "create_list(kx_u_i*kx_u_j,kx_u_i,[1,2],kx_u_j,[kx_u_i,%e])",
     ""},
    {"'integrate(e^(-i),i,0,inf)", true, "'integrate(%e^(-(kx_u_i)),kx_u_i,0,inf)", ""},
    {"'diff(f(i),i,2)", true, "'diff(kx_f_f(kx_u_i),kx_u_i,2)", ""},
    {"'limit(sin(i)/i,i,0)", true, "'limit(sin(kx_u_i)/kx_u_i,kx_u_i,0)", ""},
    // ... and so does a variable of the functions that take one.
    {"taylor(sin(i),i,0,3)", true, "taylor(sin(kx_u_i),kx_u_i,0,3)", ""},
    {"taylor(exp(x),[x,e,2])", true, "taylor(%e^kx_u_x,[kx_u_x,%e,2])", ""},
    {"solve(e^2=4,e)", true, "solve(kx_u_e^2=4,kx_u_e)", ""},
    {"desolve(diff(f(i),i)=f(i),f(i))", true,
     "desolve(diff(kx_f_f(kx_u_i),kx_u_i)=kx_f_f(kx_u_i),kx_f_f(kx_u_i))", ""},
    {"find_root(i^2-2,i,0,2)", true, "find_root(kx_u_i^2-(2),kx_u_i,0,2)", ""},
    {"nusum(i,i,1,n)+powerseries(1/(1-e),e,0)", true,
     "nusum(kx_u_i,kx_u_i,1,kx_u_n)+powerseries(1/(1-(kx_u_e)),kx_u_e,0)", ""},
    {"laplace(e^i,i,s)+i", true, "laplace(%e^kx_u_i,kx_u_i,kx_u_s)+%i", ""},
    {"ode2(diff(y,i,2)+y=0,y,i)", true, "ode2(diff(kx_u_y,kx_u_i,2)+kx_u_y=0,kx_u_y,kx_u_i)", ""},
    // Where a function reads one of Maxima's words (a norm, a ring, a
    // property, a hypothesis), that word is Maxima's; any other name there,
    // and the same word anywhere else, is the user's.
    {"dlange(max,matrix([1,2],[3,4]))+max", false, "dlange(max,matrix([1,2],[3,4]))+kx_u_max", ""},
    {"[dlange(one_norm,m),zlange(inf_norm,m),dlange(frobenius,m)]", false,
     "[dlange(one_norm,kx_u_m),zlange(inf_norm,kx_u_m),dlange(frobenius,kx_u_m)]", ""},
    {"dlange(norm,m)+dlange(m,max)", false, "dlange(kx_u_norm,kx_u_m)+dlange(kx_u_m,kx_u_max)", ""},
    {"lu_factor(m,floatfield)+mat_norm(m,frobenius)", false,
     "lu_factor(kx_u_m,floatfield)+mat_norm(kx_u_m,frobenius)", ""},
    {"featurep(n,integer)+askinteger(n,even)", false, "featurep(kx_u_n,integer)+askinteger(kx_u_n,even)", ""},
    {"[scanmap(f,e,bottomup),extremal_subset(s,sin,max),num_partitions(5,list)]", false,
     "[scanmap(kx_f_f,kx_u_e,bottomup),extremal_subset(kx_u_s,sin,max),num_partitions(5,list)]", ""},
    {"test_mean(x,alternative = greater,dev = unknown,conflevel = c)", false,
     "test_mean(kx_u_x,alternative=greater,dev=unknown,conflevel=kx_u_c)", ""},
    {"test_mean(x,alternative = system)+f(alternative = greater)", false,
     "test_mean(kx_u_x,alternative=kx_u_system)+kx_f_f(kx_u_alternative=kx_u_greater)", ""},
    {"to_poly_solve(x = 1,x,field = real,simpfuncs = [system])", false,
     "to_poly_solve(kx_u_x=1,kx_u_x,field=real,kx_u_simpfuncs=[kx_u_system])", ""},
    // A decimal number beyond Maxima's floats is refused, named; exact
    // integers, bigfloats and numbers that merely round to 0.0 are not.
    {"aa+1e999999999", false, "kx_u_aa+1e999999999", "1e999999999"},
    {"2.0e308", false, "2.0e308", "2.0e308"},
    {"1.7976931348623157e308+1e-999999999+1b999999999", false,
     "1.7976931348623157e308+1e-999999999+1b999999999", ""},
    {"123456789012345678901234567890+0.0e999999", false, "123456789012345678901234567890+0.0e999999", ""},
    // Maxima's answers hold its nouns and constants, which go back as they came.
    {"%f[2,1]([a,b],[c],z)", true, "%f[2,1]([kx_u_a,kx_u_b],[kx_u_c],kx_u_z)", ""},
    {"%determinant(m)", true, "kx_f_%determinant(kx_u_m)", ""},
    {"y = %c*%e^x", true, "kx_u_y=%c*%e^kx_u_x", ""},
    {"y = %k1*sin(x)+%k2*cos(x)", true, "kx_u_y=%k1*sin(kx_u_x)+%k2*cos(kx_u_x)", ""},
    {"[x = 1-%r1,y = %r1]", true, "[kx_u_x=1-(%r1),kx_u_y=%r1]", ""},
    {"'diff(y,x,1)+y = 0", true, "'diff(kx_u_y,kx_u_x,1)+kx_u_y=0", ""},
    {"minf", false, "minf", ""},
    {"limit(f(x),x,minf)-inf", false, "limit(kx_f_f(kx_u_x),kx_u_x,minf)+minf", ""},
    {"%gamma+%phi+und+ind+infinity+zeroa", false, "%gamma+%phi+und+ind+infinity+zeroa", ""},
};

} // namespace

TEST_F(MaximaNameRolesTest, EachNameIsWrittenForItsRole)
{
    for (const RoleCase& c : roleCases) {
        SCOPED_TRACE(c.tree);
        PMaximaParser parser(c.tree);
        ScriptNode* tree = parser.doParse();
        ASSERT_FALSE(parser.failed());
        if (c.rulesOwn)
            maximatest::asTheRulesOwn(tree);
        const MathMaximaMaker::Written written = MathMaximaMaker::request(tree, c.translate);
        EXPECT_EQ(written.text, c.written);
        EXPECT_EQ(written.refusal.what, c.refused);
        EXPECT_TRUE(MathMaximaMaker::isSingleExpression(written.text)) << written.text;
    }
}

// Square brackets are how a user calls an engine function by name; the
// message names the function and says why, and never blames a variable.
TEST_F(MaximaNameRolesTest, AUsersCallOfADangerousFunctionIsRefusedWithItsCause)
{
    const struct {
        const char* typed;
        const char* message;
    } cases[] = {
        {"load[x]", "\u201cload\u201d reads files; it is not sent to Maxima."},
        {"system[x]", "\u201csystem\u201d runs programs; it is not sent to Maxima."},
        {"writefile[x]", "\u201cwritefile\u201d writes files; it is not sent to Maxima."},
        {"plot2d[x, y]",
         "\u201cplot2d\u201d draws plots outside the document's plots; it is not sent to Maxima."},
        {"kill[x]", "\u201ckill\u201d evaluates text or expressions as code; it is not sent to Maxima."},
        {"declare[x, y]",
         "\u201cdeclare\u201d changes Maxima's settings for later calculations; it is not sent to "
         "Maxima."},
        {"optimize[x]",
         "\u201coptimize\u201d answers with a program of Maxima's, whose operators assign and define; "
         "it is not sent to Maxima."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        ScriptNode* tree = GGateway::parseTextLine(QString::fromUtf8(c.typed));
        const MathMaximaMaker::Written written = MathMaximaMaker::request(tree, true);
        EXPECT_EQ(MaximaAllowList::message(written.refusal), QString::fromUtf8(c.message));
    }
    for (const char* typed : {"values+values", "rank[m]+domain", "kx_define[a, 3]"}) {
        SCOPED_TRACE(typed);
        EXPECT_FALSE(
            MathMaximaMaker::request(GGateway::parseTextLine(QString::fromUtf8(typed)), true).refusal);
    }
}

// A name that is no identifier of Maxima's (a Cyrillic letter, a zero-width
// space, a blank) is the user's own as any other: written in the escapes of
// a private form of its role, and read back as itself. A text naming an
// operator where a function stands stays a text, judged.
TEST_F(MaximaNameRolesTest, ANameThatIsNoIdentifierIsTheUsersOwnInEscapes)
{
    auto named = [](const std::string& name) { return new ScriptSymbolObject(name); };
    auto called = [&](const std::string& head, std::vector<ScriptNode*> args) {
        return new ScriptFunctionObject(named(head), args);
    };
    const std::string cyrillic = "\xD1\x95ystem";
    const std::string spaced = "sys\xE2\x80\x8Btem";
    const struct {
        const char* what;
        std::function<ScriptNode*()> tree;
        const char* written;
        const char* refused;
    } cases[] = {
        {"a value", [&] { return named(cyrillic); }, "kx_n__d1_95ystem", ""},
        {"a call", [&] { return called(cyrillic, {named("x")}); }, "kx_g__d1_95ystem(kx_u_x)", ""},
        {"a zero-width space", [&] { return called(spaced, {named(spaced)}); },
         "kx_g_sys_e2_80_8btem(kx_n_sys_e2_80_8btem)", ""},
        {"an underscore and a blank", [&] { return named("a_b c"); }, "kx_n_a_5fb_20c", ""},
        {"handed to map",
         [&] {
             return called("map", {named(cyrillic), named("l")});
         },
         "map(kx_g__d1_95ystem,kx_u_l)", ""},
        {"an operator's text handed to map",
         [&] {
             return called("map", {named("+"), named("l")});
         },
         "map(\"+\",kx_u_l)", ""},
        {"an assignment's text handed to apply",
         [&] {
             return called("apply", {named(":"), named("l")});
         },
         "apply(\":\",kx_u_l)", ":"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const MathMaximaMaker::Written written = MathMaximaMaker::request(c.tree(), false);
        EXPECT_EQ(written.text, c.written);
        EXPECT_EQ(written.refusal.what, c.refused);
        EXPECT_TRUE(MathMaximaMaker::isSingleExpression(written.text)) << written.text;
    }
    // Read back, and in Maxima's messages, each is itself.
    for (const std::string& name :
         {cyrillic, spaced, std::string("a_b c"), std::string("_5f"), std::string("x")}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(MaximaAllowList::userName(MaximaAllowList::privateName(name)), name);
        EXPECT_EQ(MaximaAllowList::userName(MaximaAllowList::functionName(name)), name);
        EXPECT_EQ(MaximaAllowList::userText("f: " + MaximaAllowList::functionName(name) + "(1) is wrong"),
                  "f: " + name + "(1) is wrong");
    }
}

// Only a called function of a share package asks for its package; the same
// name as a variable, an index or a lambda's parameter is the user's.
TEST_F(MaximaNameRolesTest, OnlyACalledFunctionOfAPackageAsksForItsPackage)
{
    const struct {
        const char* tree;
        std::set<std::string> packages;
    } cases[] = {
        {"mean([1,2,3])", {"descriptive"}},
        {"mean+var*std", {}},
        {"f(mean,var)+mean[1]", {}},
        {"lambda([mean],mean(2))", {}},
        {"sum(var^2,var,1,3)", {}},
        {"var(mean([1]))+fourier(x,x,%pi)", {"descriptive", "fourie"}},
        {"solve_rec(a[n]=a[n-1],a[n])", {"solve_rec"}},
        {"sin(x)+ratsimp(x)", {}},
        // Maxima's own psi and rational, which packages redefine, load nothing.
        {"psi(x)+rational(x)", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tree);
        PMaximaParser parser{std::string(c.tree)};
        EXPECT_EQ(MathMaximaMaker::request(parser.doParse(), true).packages, c.packages);
    }
}

// Maxima labels a plot's axes, legend and title with the names it was given,
// which are the private forms of the user's: the call labels them itself
// with the user's spelling.
TEST_F(MaximaNameRolesTest, APlotLabelsItsAxesWithTheUsersSpelling)
{
    auto lines = [](const char* text) {
        auto* list = new ScriptList();
        for (const QString& line : QString::fromUtf8(text).split(QLatin1Char(';')))
            list->append(GGateway::parseTextLine(line));
        return list;
    };
    struct LabelCase {
        const char* expressions;
        bool threeD;
        const char* written;
    };
    const LabelCase cases[] = {
        {"x^2", false, "plot2d(kx_u_x^2,[kx_u_x,0,1],[xlabel,\"x\"],[ylabel,\"x^2\"])"},
        {"domain^2;sin[domain]", false,
         "plot2d([kx_u_domain^2,sin(kx_u_domain)],[kx_u_domain,0,1],[xlabel,\"domain\"],"
         "[legend,\"domain^2\",\"sin(domain)\"])"},
        {"domain^2+y^2=1", false,
         "implicit_plot(kx_u_domain^2+kx_u_y^2=1,[kx_u_domain,0,1],[kx_u_y,0,1],[xlabel,\"domain\"],[ylabel,"
         "\"y\"])"},
        {"domain*values", true,
         "plot3d(kx_u_domain*kx_u_values,[kx_u_domain,0,1],[kx_u_values,0,1],[xlabel,\"domain\"],"
         "[ylabel,\"values\"],[legend,false],[title,\"domain*values\"])"},
        // Variables spelled like the plot's own words are the user's.
        {"title^2+legend", false,
         "plot2d(kx_u_title^2+kx_u_legend,[kx_u_title,0,1],[xlabel,\"title\"],[ylabel,\"title^2+legend\"])"},
        {"style*xlabel;ylabel", false,
         "plot2d([kx_u_style*kx_u_xlabel,kx_u_ylabel],[kx_u_style,0,1],[xlabel,\"style\"],"
         "[legend,\"style*xlabel\",\"ylabel\"])"},
    };
    for (const LabelCase& c : cases) {
        SCOPED_TRACE(c.expressions);
        MaximaPlotBuilder::Call call;
        if (c.threeD) {
            E3dPlotSettings settings{"", "", "", "0", "1", "0", "1", "", ""};
            call = MaximaPlotBuilder::build3d(&settings, lines(c.expressions), nullptr);
        } else {
            E2dPlotSettings settings{"", "", "0", "1", "0", "1"};
            if (!QString::fromUtf8(c.expressions).contains(QLatin1Char('=')))
                settings.yMin = settings.yMax = QString();
            call = MaximaPlotBuilder::build2d(&settings, lines(c.expressions), nullptr);
        }
        ASSERT_TRUE(call);
        EXPECT_TRUE(MaximaPlotBuilder::refusal(call, true).isEmpty());
        EXPECT_EQ(MaximaPlotBuilder::write(call, true, QString()), c.written);
    }
}

// A surface's vertical range is Maxima's own option z, whatever the user's
// third name: Maxima takes no other name there and refuses the plot.
TEST_F(MaximaNameRolesTest, ASurfacesVerticalRangeIsMaximasOwnWord)
{
    for (const char* third : {"z", "c", ""}) {
        SCOPED_TRACE(third);
        E3dPlotSettings settings{"x", "y", QString::fromLatin1(third), "0", "1", "0", "1", "-1", "2"};
        auto* list = new ScriptList();
        list->append(GGateway::parseTextLine(QStringLiteral("x*y")));
        MaximaPlotBuilder::Call call = MaximaPlotBuilder::build3d(&settings, list, nullptr);
        ASSERT_TRUE(call);
        EXPECT_TRUE(MaximaPlotBuilder::refusal(call, true).isEmpty());
        const std::string written = MaximaPlotBuilder::write(call, true, QString());
        EXPECT_NE(written.find(",[z,-(1),2]"), std::string::npos) << written;
    }
}

// The plot call's own words and its image file pass because the builder
// made them; the plotted mathematics is judged like any request, and a plot
// holds no text of the document's.
TEST_F(MaximaNameRolesTest, APlotCallPassesItsOwnWordsAndJudgesTheDocumentsParts)
{
    auto plot = [](const char* expression, const char* low, const char* high) {
        E2dPlotSettings settings{"", "", low, high, "", ""};
        auto* list = new ScriptList(GGateway::parseTextLine(QString::fromUtf8(expression)));
        return MaximaPlotBuilder::build2d(&settings, list, [] { return false; });
    };
    MaximaPlotBuilder::Call colliding = plot("domain^2", "0", "1");
    EXPECT_TRUE(MaximaPlotBuilder::refusal(colliding, true).isEmpty());
    const std::string text = MaximaPlotBuilder::write(colliding, true, "/tmp/plot-1.png");
    EXPECT_EQ(text, "plot2d(kx_u_domain^2,[kx_u_domain,0,1],[gnuplot_out_file,\"/tmp/plot-1.png\"],"
                    "[xlabel,\"domain\"],[ylabel,\"domain^2\"])");

    EXPECT_EQ(MaximaPlotBuilder::refusal(plot("load[x]", "0", "1"), true),
              QString::fromUtf8("\u201cload\u201d reads files; it is not sent to Maxima."));
    EXPECT_EQ(
        MaximaPlotBuilder::refusal(plot("sin[x]", "0", "a;b"), true),
        QString::fromUtf8("A plot draws mathematics, not text: \u201ca;b\u201d is not sent to Maxima."));
    // A stored symbol that is no name is text, which gnuplot would read in a
    // label: refused.
    E2dPlotSettings settings{"x", "", "0", "1", "", ""};
    auto* stored = new ScriptList(new ScriptSymbolObject(std::string("`touch x`")));
    EXPECT_EQ(MaximaPlotBuilder::refusal(MaximaPlotBuilder::build2d(&settings, stored, nullptr), true),
              QString::fromUtf8(
                  "A plot draws mathematics, not text: \u201c`touch x`\u201d is not sent to Maxima."));
}
