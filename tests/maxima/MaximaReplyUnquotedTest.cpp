// The folder Maxima names for its compiled packages, read from its answer
// to maxima_objdir: a string printed in quotes, which both the engine and
// the package compilation take the quotes off.
#include "calculation/maxima/MaximaReply.h"

#include <gtest/gtest.h>

TEST(MaximaReplyUnquotedTest, TakesOffTheQuotesOfAStringAnswerOnly)
{
    const struct {
        const char* answer;
        const char* text;
    } cases[] = {
        {"\"/home/u/.maxima/binary/5_46_0/gcl/2_6_14\"", "/home/u/.maxima/binary/5_46_0/gcl/2_6_14"},
        {" \t\"/a b/c\"\r\n", "/a b/c"},
        {"\"\"", ""},
        // A lone quote is no string; neither is an answer that only begins
        // or only ends with one.
        {"\"", "\""},
        {"\"/a", "\"/a"},
        {"/a\"", "/a\""},
        {"false", "false"},
        // Only the outer quotes go.
        {"\"say \"hi\"\"", "say \"hi\""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MaximaReply::unquoted(c.answer), c.text) << c.answer;
}
