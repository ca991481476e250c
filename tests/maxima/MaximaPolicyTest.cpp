// The policy's table read off for each kind of program: what it may run,
// read and write, whom it reaches, and the environment it is given from an
// editor's that holds more than it should pass on.
#include "calculation/maxima/confinement/MaximaPolicy.h"

#include <gtest/gtest.h>

namespace policy {

using Kind = MaximaPolicy::Kind;

MaximaPolicy::Places places(bool ownNetwork)
{
    MaximaPolicy::Places places;
    places.programs = QStringList{"/opt/maxima/bin/maxima", "/usr/bin/gcc"};
    places.installation = QStringList{"/opt/maxima"};
    places.work = "/tmp/session/work";
    places.user = "/tmp/session/user";
    places.packages = "/home/u/.cache/tarvolin/maxima-packages/objects";
    places.port = 4321;
    places.ownNetwork = ownNetwork;
    return places;
}

TEST(MaximaPolicy, EachKindMayDoWhatItsRowSaysAndNoMore)
{
    const MaximaPolicy::Places at = places(true);
    const QStringList system = MaximaConfinement::systemFolders();
    const struct {
        Kind kind;
        QStringList readable;
        QStringList writable;
        quint16 port;
    } rows[] = {
        {Kind::Document, system + at.installation + QStringList{at.user, at.packages}, {at.work}, 4321},
        {Kind::Compilation,
         system + at.installation + QStringList{at.user, at.packages},
         {at.work, at.packages},
         4321},
        {Kind::Gnuplot, system + QStringList{at.work}, {}, 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(int(row.kind));
        const MaximaConfinement::Rules rules = MaximaPolicy::rules(row.kind, at);
        EXPECT_EQ(rules.executable, at.programs);
        EXPECT_EQ(rules.readable, row.readable);
        EXPECT_EQ(rules.writable, row.writable);
        EXPECT_EQ(rules.devices, QStringList{"/dev/null"});
        EXPECT_EQ(rules.connectPort, row.port);
        EXPECT_EQ(rules.listenPort, row.port) << "listened on inside its own network";
        EXPECT_TRUE(rules.ownNetwork);
        EXPECT_GT(rules.mostProcesses, 0);
        EXPECT_GT(rules.mostMemory, 0u);
        // On the machine's network the editor listens itself.
        EXPECT_EQ(MaximaPolicy::rules(row.kind, places(false)).listenPort, 0);
    }
}

TEST(MaximaPolicy, NoKindReachesTheMarkOfTheSessionsFolder)
{
    // The editor's mark lies in the session's folder, above the working and
    // user folders: a program that could open it could replace it, or hold
    // a lock on it that tells a sweep its editor runs.
    const MaximaPolicy::Places at = places(true);
    const QString mark = at.work.left(at.work.lastIndexOf('/')) + "/editor";
    for (const Kind kind : {Kind::Document, Kind::Compilation, Kind::Gnuplot}) {
        const MaximaConfinement::Rules rules = MaximaPolicy::rules(kind, at);
        for (const QStringList& granted : {rules.executable, rules.readable, rules.writable, rules.devices})
            for (const QString& place : granted)
                EXPECT_FALSE(mark == place || mark.startsWith(place + '/'))
                    << int(kind) << " reaches the mark through " << place.toStdString();
    }
}

TEST(MaximaPolicy, OnlyTheNamedVariablesOfTheEditorsEnvironmentArePassedOn)
{
    QProcessEnvironment editor;
    editor.insert("PATH", "/usr/bin:/bin");
    editor.insert("LANG", "de_DE.UTF-8");
    editor.insert("LC_NUMERIC", "C");
    editor.insert("MAXIMA_LISP", "gcl");
    editor.insert("GITHUB_TOKEN", "secret");
    editor.insert("DBUS_SESSION_BUS_ADDRESS", "unix:path=/run/user/1000/bus");
    editor.insert("DISPLAY", ":0");
    editor.insert("HOME", "/home/u");
    editor.insert("MAXIMA_USERDIR", "/home/u/.maxima");
    editor.insert("LD_PRELOAD", "/tmp/evil.so");
    const MaximaPolicy::Places at = places(true);

    const QProcessEnvironment maxima = MaximaPolicy::environment(Kind::Document, at, editor);
    QStringList names = maxima.keys();
    names.sort();
    EXPECT_EQ(names.join(' ').toStdString(),
              "HOME LANG LC_NUMERIC MAXIMA_LISP MAXIMA_OBJDIR MAXIMA_TEMPDIR MAXIMA_USERDIR PATH TMPDIR");
    EXPECT_EQ(maxima.value("PATH"), "/usr/bin:/bin");
    EXPECT_EQ(maxima.value("HOME"), at.user);
    EXPECT_EQ(maxima.value("MAXIMA_USERDIR"), at.user);
    EXPECT_EQ(maxima.value("MAXIMA_OBJDIR"), at.packages);
    EXPECT_EQ(maxima.value("MAXIMA_TEMPDIR"), at.work);
    EXPECT_EQ(maxima.value("TMPDIR"), at.work);
    EXPECT_EQ(MaximaPolicy::environment(Kind::Compilation, at, editor).toStringList(), maxima.toStringList());

    QStringList gnuplot = MaximaPolicy::environment(Kind::Gnuplot, at, editor).keys();
    gnuplot.sort();
    EXPECT_EQ(gnuplot.join(' ').toStdString(), "LANG LC_NUMERIC MAXIMA_LISP PATH");
}

} // namespace policy
