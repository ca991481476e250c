// What the confined engine may run, found from the files themselves and the
// search path rather than from where one system keeps them: the Maxima
// program configured and what its start needs (the interpreter of a start
// script, the utility the script runs, the Lisp image it picks), the shell
// and C compiler the Lisp calls when it compiles a share package, gnuplot for
// plots, and for each of them the loader the kernel opens to start it.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace MaximaPrograms {

// The interpreter a "#!" line at the start of the bytes names, and its one
// argument (empty when there is none); both empty without such a line.
struct ScriptLine {
    QString interpreter;
    QString argument;
};
ScriptLine scriptLine(const QByteArray& head);

// The loader an ELF program names for its start, or empty: for anything but
// a dynamically linked ELF program, and for bytes that break off early.
QString elfInterpreter(const QByteArray& head);

// A setting the Maxima start script gives itself on a line of its own, as
// NAME=value, NAME="value" or NAME=`unixize "value"`; the first such line
// counts. Empty when there is none or the value is computed.
QString scriptSetting(const QByteArray& script, const char* name);

struct Found {
    // Files and folders whose programs may run.
    QStringList executable;
    // Folders of the Maxima installed outside the system folders.
    QStringList readable;
    // Empty, or why Maxima will likely not start confined.
    QString problem;
};

// For the Maxima program (a path, or a name looked up on PATH).
Found forMaxima(const QString& program);

// For gnuplot; empty when it is not on PATH.
Found forGnuplot();

} // namespace MaximaPrograms
