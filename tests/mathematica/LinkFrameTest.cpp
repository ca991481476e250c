// The pipe framing: what the decoder accepts and what it refuses, and the
// token cursor's gets over a decoded packet.
#include "calculation/mathematica/LinkFrame.h"
#include "tests/mathematica/MathematicaTestSupport.h"

#include <gtest/gtest.h>

namespace {

// Tables of raw bytes, payloads and names go straight into the checks of LinkFrame, one layer
// after the other, and need no link. The last test goes through MemoryLink instead: text in the
// kernel's notation becomes a payload, is queued as a frame and is then read token by token. Its
// gets build on each other, since one that succeeds moves the cursor on.
TEST(LinkFrameTest, HeadersAreStrict)
{
    struct Case {
        const char* bytes;
        LinkFrame::HeaderResult result;
    };
    // Input that could still grow into a header asks for more, the empty one included. The
    // overlong length is refused although its newline has not come, so a peer that never ends the
    // line cannot keep the reader waiting.
    const Case cases[] = {
        {"TVK 3 10\n", LinkFrame::HeaderResult::kDone},
        {"TVK 3 1", LinkFrame::HeaderResult::kNeedMore},
        {"", LinkFrame::HeaderResult::kNeedMore},
        {"XYZ 3 10\n", LinkFrame::HeaderResult::kBad},
        {"TVK -3 10\n", LinkFrame::HeaderResult::kBad},
        {"TVK 300 10\n", LinkFrame::HeaderResult::kBad},
        {"TVK 3 999999999\n", LinkFrame::HeaderResult::kBad},
        {"TVK 3 10 \n", LinkFrame::HeaderResult::kBad},
        {"TVK 3 1234567890123456789012345678901234567890", LinkFrame::HeaderResult::kBad},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes);
        int kind = 0;
        std::size_t length = 0;
        std::size_t header = 0;
        EXPECT_EQ(LinkFrame::parseHeader(c.bytes, &kind, &length, &header), c.result);
    }
}

TEST(LinkFrameTest, PayloadsMustBeWholeExpressions)
{
    struct Case {
        std::string payload;
        bool accepted;
    };
    // The number before a colon counts the bytes that follow, so S5:abc is two short. F2; needs a
    // head and two arguments, and F2;Y4:PlusI1:1 ends after the first. Two expressions in a row
    // are accepted, as R3:1.5I2:-4 shows.
    const Case cases[] = {
        {"F2;Y4:PlusI1:1I1:2", true},
        {"F0;Y4:List", true},
        {"S0:", true},
        {"R3:1.5I2:-4", true},
        {"F2;Y4:PlusI1:1", false},
        {"F1;", false},
        {"S5:abc", false},
        {"Y2:1a", false},
        {"I2:+1", false},
        {"R1:1", false},
        {"R10:1e99999999", false},
        {"Q1:a", false},
        {"F99999999999;Y1:f", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.payload);
        std::vector<LinkFrame::Token> tokens;
        std::string why;
        EXPECT_EQ(LinkFrame::decodePayload(c.payload, &tokens, &why), c.accepted) << why;
    }
}

TEST(LinkFrameTest, NamesAndNumbers)
{
    EXPECT_TRUE(LinkFrame::isSymbolName("KxUser`x1"));
    EXPECT_TRUE(LinkFrame::isSymbolName("$Version"));
    EXPECT_FALSE(LinkFrame::isSymbolName("`x"));
    EXPECT_FALSE(LinkFrame::isSymbolName("x`"));
    EXPECT_FALSE(LinkFrame::isSymbolName("1x"));
    EXPECT_TRUE(LinkFrame::isRealText(".5"));
    EXPECT_TRUE(LinkFrame::isRealText("-2."));
    EXPECT_FALSE(LinkFrame::isRealText("."));
    EXPECT_FALSE(LinkFrame::isRealText("12"));
    EXPECT_FALSE(LinkFrame::isIntegerText("-"));
}

// The cursor walks a packet: a get of the wrong kind fails and moves nothing.
TEST(LinkFrameTest, TheCursorChecksEachGet)
{
    mmatest::MemoryLink link;
    // The queued payload is F3;Y1:fS1:sI2:12R3:1.5, that is the argument count, the head, then the
    // three arguments.
    link.queueForm(3, "f[\"s\", 12, 1.5]");
    ASSERT_EQ(link.nextPacket(), 3);
    int count = 0;
    std::string text;
    EXPECT_EQ(link.getType(), ILink::kFunction);
    EXPECT_FALSE(link.getSymbol(&text));
    EXPECT_EQ(link.error(), ILink::kWrongToken);
    // The error of the failed get stays set until it is cleared; the function token itself is
    // still there for getArgCount.
    link.clearError();
    ASSERT_TRUE(link.getArgCount(&count));
    EXPECT_EQ(count, 3);
    EXPECT_EQ(link.getNext(), ILink::kSymbol);
    ASSERT_TRUE(link.getSymbol(&text));
    EXPECT_EQ(text, "f");
    ASSERT_TRUE(link.getString(&text));
    EXPECT_EQ(text, "s");
    EXPECT_EQ(link.getType(), ILink::kInteger);
    ASSERT_TRUE(link.getNumberText(&text));
    EXPECT_EQ(text, "12");
    ASSERT_TRUE(link.getNumberText(&text));
    EXPECT_EQ(text, "1.5");
    // Past the last token the type is the error type, and a further get fails like one of the
    // wrong kind.
    EXPECT_EQ(link.getType(), ILink::kErrorType);
    EXPECT_FALSE(link.getNumberText(&text));
    EXPECT_EQ(link.error(), ILink::kWrongToken);
}

} // namespace
