// Draws the picture of a Maxima plot: Maxima only writes gnuplot's commands,
// and gnuplot is run here on that file, confined in turn as MaximaPolicy has
// it (it may run nothing else, read only the system's folders and the
// session's folder, write nowhere and reach no one, and gets only the named
// variables of the editor's environment), with the picture taken from its
// output.
#pragma once

#include <QString>

#include <functional>

namespace MaximaGnuplot {

// Runs gnuplot on the command file in the session's folder and writes its
// output into the image file. Bounded by the time limit, and ended when
// cancelled() says so. Empty on success, else the user's message.
QString draw(const QString& commandFile, const QString& imagePath, const QString& sessionFolder,
             int timeoutMs, const std::function<bool()>& cancelled);

} // namespace MaximaGnuplot
