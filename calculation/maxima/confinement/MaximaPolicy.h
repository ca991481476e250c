// What each kind of program the engine starts may do, in one place: a
// document's Maxima, the Maxima that compiles a share package, and gnuplot
// drawing a plot. One table names, per kind, the places it may run, read and
// write, whom it may reach and the variables of its environment; the system
// calls refused to all of them are MaximaSystemCallFilter's named sets.
#pragma once

#include "calculation/maxima/confinement/MaximaConfinement.h"

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

class MaximaPolicy {
public:
    enum class Kind { Document, Compilation, Gnuplot };

    // The places of one start, named as the table names them.
    struct Places {
        // The programs of the kind: Maxima's (its start, Lisp, shell and C
        // compiler) or gnuplot.
        QStringList programs;
        // Folders of the Maxima installed outside the system folders.
        QStringList installation;
        // The session's working folder: Maxima's temporary folder, and where
        // it writes plots' commands.
        QString work;
        // An empty folder Maxima reads its start-up files from, and its home.
        QString user;
        // The compiled share packages; the compilation's staging folder.
        QString packages;
        // The port the program connects to; 0 for none.
        quint16 port = 0;
        // Whether the system gives it a network of its own.
        bool ownNetwork = false;
        // The folder of the control group hierarchy the system delegates to
        // this user, where it gets a group of its own; empty for none.
        QString controlGroup;
    };

    // The confinement of that kind at those places.
    static MaximaConfinement::Rules rules(Kind kind, const Places& places);

    // Its environment: only the named variables of the editor's, and those
    // the kind is given.
    static QProcessEnvironment
    environment(Kind kind, const Places& places,
                const QProcessEnvironment& editor = QProcessEnvironment::systemEnvironment());
};
