// Start-up lines and the process announcement that opens a Maxima
// connection.
#include "calculation/maxima/MaximaStartup.h"

#include <cctype>

namespace MaximaStartup {

std::vector<std::string> commands(int plotWidth, int plotHeight)
{
    // With the default terminal and no viewer, Maxima 5.46 writes the
    // commands into the file named by gnuplot_out_file and starts nothing;
    // the terminal it writes is this command's, with no "set output", so the
    // picture is gnuplot's output.
    return {
        "display2d : false;",
        ":lisp (setf $gnuplot_command \"gnuplot\")",
        ":q",
        "set_plot_option([plot_format,gnuplot]);",
        "set_plot_option([gnuplot_term,default],[gnuplot_default_term_command,\"set term png giant size "
            + std::to_string(plotWidth) + ", " + std::to_string(plotHeight) + "\"]);",
        "set_plot_option([run_viewer,false]);",
        "load(implicit_plot);",
    };
}

long long announcedPid(const std::string& received)
{
    size_t end = received.find('\n');
    if (end == std::string::npos)
        return -1;
    std::string line = received.substr(0, end);
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    const std::string prefix = "pid=";
    if (line.compare(0, prefix.size(), prefix) != 0 || line.size() == prefix.size()
        || line.size() > prefix.size() + 12)
        return -1;
    long long pid = 0;
    for (size_t i = prefix.size(); i < line.size(); ++i) {
        if (!std::isdigit(static_cast<unsigned char>(line[i])))
            return -1;
        pid = pid * 10 + (line[i] - '0');
    }
    return pid;
}

std::string afterAnnouncement(const std::string& received)
{
    size_t end = received.find('\n');
    return end == std::string::npos ? std::string() : received.substr(end + 1);
}

} // namespace MaximaStartup
