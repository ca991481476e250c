// The start-up lines sent to a new Maxima and the reading of the process
// announcement that opens its connection, with the banner Maxima 5.46 really
// sends.
#include "calculation/maxima/MaximaStartup.h"

#include <gtest/gtest.h>

TEST(MaximaStartupTest, SevenLinesHaveMaximaWriteGnuplotsCommandsOnly)
{
    std::vector<std::string> lines = MaximaStartup::commands(1000, 750);
    ASSERT_EQ(lines.size(), 7u);
    EXPECT_EQ(lines[0], "display2d : false;");
    EXPECT_EQ(lines[1], ":lisp (setf $gnuplot_command \"gnuplot\")");
    EXPECT_EQ(lines[3], "set_plot_option([plot_format,gnuplot]);");
    // The picture's terminal goes into the commands; gnuplot is not run.
    EXPECT_EQ(lines[4], "set_plot_option([gnuplot_term,default],[gnuplot_default_term_command,"
                        "\"set term png giant size 1000, 750\"]);");
    EXPECT_EQ(lines[5], "set_plot_option([run_viewer,false]);");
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
