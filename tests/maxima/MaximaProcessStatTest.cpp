// The reader of /proc/<pid>/stat over lines taken from a running system: a
// process whose name holds spaces and parentheses (counted from the last
// ')'), a zombie, one with times and a negative niceness, lines cut short,
// and a line with no name at all. The stat of this process, read live, names
// its parent and group as the system calls do.
#include "calculation/maxima/confinement/MaximaProcessStat.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include <unistd.h>

namespace {

const struct {
    const char* what;
    const char* line;
    char state;
    long long parent;
    long long group;
    long long ticks;
    unsigned long long started;
    bool complete;
} kLines[] = {
    {"a running process",
     "31759 (cat) R 31757 31757 9567 0 -1 4194304 98 0 0 0 0 0 0 0 20 0 1 0 37196 3133440 361 "
     "18446744073709551615 94520438239232 94520438259113 140727478509648 0 0 0 0 0 0 0 0 0 17 1 0 0 0 0 0 "
     "94520438275120 94520438276736 94520560033792 140727478512267 140727478512287 140727478512287 "
     "140727478513643 0\n",
     'R', 31757, 31757, 0, 37196, true},
    {"a name with spaces and parentheses",
     "31835 (a b) S 7 (c) S 31833 31757 9567 0 -1 4194304 131 0 0 0 0 0 0 0 20 0 1 0 37264 2990080 408 "
     "18446744073709551615 94207697121280 94207697139209 140729399086128 0 0 0 0 6 0 1 0 0 17 3 0 0 0 0 0 "
     "94207697153296 94207697154560 94208063385600 140729399093874 140729399093899 140729399093899 "
     "140729399095265 0\n",
     'S', 31833, 31757, 0, 37264, true},
    {"a zombie",
     "31819 (python3) Z 31762 31757 9567 0 -1 4227148 222 0 0 0 0 0 0 0 20 0 1 0 37227 0 0 "
     "18446744073709551615 0 0 0 0 0 0 0 16781312 2 1 0 0 17 0 0 0 0 0 0 0 0 0 0 0 0 0 0\n",
     'Z', 31762, 31757, 0, 37227, true},
    {"times of its own and of its children, and a negative niceness",
     "1 (process_api) S 0 0 0 0 -1 4194560 26450 427219 0 196 103 291 1230 516 10 -10 51 0 36 79093760 3862 "
     "18446744073709551615 1 1 0 0 0 0 0 4096 1256 0 0 0 17 5 0 0 0 0 0 0 0 0 0 0 0 0 0\n",
     'S', 0, 0, 103 + 291 + 1230 + 516, 36, true},
    {"no ending newline, cut after the start",
     "31759 (cat) R 31757 31757 9567 0 -1 4194304 98 0 0 0 4 5 0 0 20 0 1 0 37196", 'R', 31757, 31757, 9,
     37196, true},
    {"cut short before the start", "31759 (cat) R 31757 31757 9567 0 -1 4194304 98 0 0 0 4 5 0 0 20 0 1 0",
     'R', 31757, 31757, 9, 0, false},
    {"cut short after the parent", "31759 (cat) R 31757", 'R', 31757, -1, 0, 0, false},
    {"cut short after the name", "31759 (cat)", 0, -1, -1, 0, 0, false},
    {"cut inside the name", "31759 (ca", 0, -1, -1, 0, 0, false},
    {"empty", "", 0, -1, -1, 0, 0, false},
};

TEST(MaximaProcessStat, LinesOfTheKernelAreReadFromTheLastParenthesis)
{
    for (const auto& c : kLines) {
        SCOPED_TRACE(c.what);
        const MaximaProcessStat stat = MaximaProcessStat::parse(c.line, long(std::strlen(c.line)));
        EXPECT_EQ(stat.state, c.state);
        EXPECT_EQ(stat.parent, c.parent);
        EXPECT_EQ(stat.group, c.group);
        EXPECT_EQ(stat.ticks, c.ticks);
        EXPECT_EQ(stat.started, c.started);
        EXPECT_EQ(stat.complete, c.complete);
        EXPECT_EQ(stat.zombie(), c.state == 'Z');
    }
}

// Only the bytes given are read: what follows in memory is no part of the line.
TEST(MaximaProcessStat, NothingPastTheLengthIsRead)
{
    const std::string line =
        "31759 (cat) R 31757 31757 9567 0 -1 4194304 98 0 0 0 0 0 0 0 20 0 1 0 37196 3133440";
    const std::string shorter = line.substr(0, line.find(" 20 0 1 0 37196"));
    const MaximaProcessStat stat = MaximaProcessStat::parse(line.data(), long(shorter.size()));
    EXPECT_FALSE(stat.complete);
    EXPECT_EQ(stat.started, 0U);
    const std::string named = "31835 (a b) S 7 (c) S 31833";
    const MaximaProcessStat cut = MaximaProcessStat::parse(named.data(), long(named.find(" (c)")));
    EXPECT_EQ(cut.state, 'S');
    EXPECT_EQ(cut.parent, 7);
}

TEST(MaximaProcessStat, ThisProcessIsSeenAsTheSystemCallsTellIt)
{
    const MaximaProcessStat self = MaximaProcessStat::of(::getpid());
    ASSERT_TRUE(self.complete);
    EXPECT_EQ(self.state, 'R');
    EXPECT_EQ(self.parent, ::getppid());
    EXPECT_EQ(self.group, ::getpgrp());
    EXPECT_GT(self.started, 0U);
    EXPECT_FALSE(MaximaProcessStat::of(-1).complete);
}

} // namespace
