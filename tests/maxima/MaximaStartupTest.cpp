// The start-up lines sent to a new Maxima and the check of the connecting
// peer's announced process id, with the banner Maxima 5.46 really sends.
#include "calculation/maxima/MaximaStartup.h"

#include <gtest/gtest.h>

TEST(MaximaStartupTest, SevenLinesNameGnuplotAndThePrivateImage)
{
    std::vector<std::string> lines = MaximaStartup::commands(1000, 750, "/tmp/kx-1/plot \"3\".png");
    ASSERT_EQ(lines.size(), 7u);
    EXPECT_EQ(lines[0], "display2d : false;");
    EXPECT_EQ(lines[1], ":lisp (setf $gnuplot_command \"gnuplot\")");
    EXPECT_EQ(lines[4], "set_plot_option([gnuplot_term,\"png giant size 1000, 750\"]);");
    // A file name cannot end the string early.
    EXPECT_EQ(lines[5], "set_plot_option([gnuplot_out_file,\"/tmp/kx-1/plot \\\"3\\\".png\"]);");
    EXPECT_EQ(lines[6], "load(implicit_plot);");
}

TEST(MaximaStartupTest, AcceptsOnlyAWholePidLine)
{
    const struct {
        const char* received;
        long long pid;
    } cases[] = {
        {"pid=4657\nMaxima 5.46.0 https://maxima.sourceforge.io\n", 4657},
        {"pid=12\r\n", 12},
        {"pid=4657", -1},
        {"pid=\n", -1},
        {"pid=46x7\n", -1},
        {"pid=-1\n", -1},
        {" pid=1\n", -1},
        {"Maxima 5.46.0\n(%i1) ", -1},
        {"pid=99999999999999999999\n", -1},
        {"", -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.received);
        EXPECT_EQ(MaximaStartup::announcedPid(c.received), c.pid);
    }
    EXPECT_EQ(MaximaStartup::afterAnnouncement("pid=1\n(%i1) "), "(%i1) ");
}
