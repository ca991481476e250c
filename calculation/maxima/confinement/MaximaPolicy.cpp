// The policy as a table, one row per kind of program, each cell a set of
// named places; the rules and the environment of a start are read off it.
// Whatever a row does not name is refused: Landlock's rules list what is
// allowed, and the environment starts empty.
#include "calculation/maxima/confinement/MaximaPolicy.h"

#include "calculation/maxima/confinement/MaximaLimits.h"

#include <iterator>

namespace {

// The places a cell of the table names.
enum Place : unsigned {
    kSystem = 1U << 0,       // the system's folders (MaximaConfinement::systemFolders)
    kPrograms = 1U << 1,     // the kind's programs
    kInstallation = 1U << 2, // Maxima installed outside the system folders
    kWork = 1U << 3,         // the session's working folder
    kUser = 1U << 4,         // the session's empty user folder
    kPackages = 1U << 5,     // the compiled packages, or the staging folder
    kNullDevice = 1U << 6,   // /dev/null
};

struct Row {
    MaximaPolicy::Kind kind;
    unsigned runs;
    unsigned reads;
    unsigned writes;
    unsigned devices;
    // Connects to the session's port, and listens on it in a network of its
    // own (the child makes the listener before the program runs).
    bool connects;
    // The session's folders as the program's own variables: MAXIMA_USERDIR,
    // MAXIMA_OBJDIR, MAXIMA_TEMPDIR, TMPDIR and HOME.
    bool maximaFolders;
};

// A document's Maxima reads the compiled packages and writes only its
// working folder: what a session could write would be loaded by every later
// one. The compilation writes its staging folder, whose files move in only
// once its load succeeded. gnuplot runs only itself, reads the command file
// Maxima wrote, writes nowhere (its picture is its output) and reaches no
// one. Each runs in a network, processes and System V IPC of its own where
// the system has them, and a control group of its own where the system
// delegates one, with limits on its processes, memory and files, holding no
// descriptor of the editor's.
using Kind = MaximaPolicy::Kind;
// clang-format off
const Row kTable[] = {
    // kind             runs       reads                                        writes
    //                  devices      connects maxima folders
    {Kind::Document,    kPrograms, kSystem | kInstallation | kUser | kPackages, kWork,
                        kNullDevice, true,    true},
    {Kind::Compilation, kPrograms, kSystem | kInstallation | kUser | kPackages, kWork | kPackages,
                        kNullDevice, true,    true},
    {Kind::Gnuplot,     kPrograms, kSystem | kWork,                             0,
                        kNullDevice, false,   false},
};
// clang-format on

// The editor's variables a program is given: the search path its start
// script and Lisp find sed, the shell and the C compiler on (the same one
// their rules were found with), the language, the time zone, and the Lisp
// image the user chose. Every other variable (a token exported in the shell that started
// the editor, the session bus, the display) stays behind.
const char* const kPassedOn[] = {
    "PATH",       "LANG",         "LANGUAGE",       "LC_ALL",
    "LC_CTYPE",   "LC_NUMERIC",   "LC_COLLATE",     "LC_MESSAGES",
    "LC_TIME",    "LC_MONETARY",  "LC_PAPER",       "LC_MEASUREMENT",
    "LC_ADDRESS", "LC_TELEPHONE", "LC_NAME",        "LC_IDENTIFICATION",
    "TZ",         "MAXIMA_LISP",  "MAXIMA_VERSION",
};

const Row& rowOf(Kind kind)
{
    for (const Row& row : kTable)
        if (row.kind == kind)
            return row;
    return kTable[0];
}

QStringList placesIn(unsigned set, const MaximaPolicy::Places& places)
{
    QStringList paths;
    if (set & kSystem)
        paths << MaximaConfinement::systemFolders();
    if (set & kPrograms)
        paths << places.programs;
    if (set & kInstallation)
        paths << places.installation;
    for (const auto& [place, path] : {std::make_pair(kWork, places.work), std::make_pair(kUser, places.user),
                                      std::make_pair(kPackages, places.packages)})
        if ((set & place) && !path.isEmpty())
            paths << path;
    if (set & kNullDevice)
        paths << QStringLiteral("/dev/null");
    return paths;
}

} // namespace

MaximaConfinement::Rules MaximaPolicy::rules(Kind kind, const Places& places)
{
    const Row& row = rowOf(kind);
    MaximaConfinement::Rules rules;
    rules.executable = placesIn(row.runs, places);
    rules.readable = placesIn(row.reads, places);
    rules.writable = placesIn(row.writes, places);
    rules.devices = placesIn(row.devices, places);
    rules.ownNetwork = places.ownNetwork;
    if (row.connects) {
        rules.connectPort = places.port;
        rules.listenPort = places.ownNetwork ? places.port : 0;
    }
    rules.mostProcesses = MaximaLimits::kMostProcesses;
    rules.mostMemory = MaximaLimits::kMostMemory;
    rules.mostFileSize = MaximaLimits::kMostFileSize;
    // In namespaces of its own, all the session writes in its working folder
    // is bounded too, not each file alone.
    if ((row.writes & kWork) && places.ownNetwork && !places.work.isEmpty()) {
        rules.boundedFolder = places.work;
        rules.mostFolderBytes = MaximaLimits::kMostFolderBytes;
        rules.mostFolderEntries = MaximaLimits::kMostFolderEntries;
    }
    rules.controlGroup = places.controlGroup;
    return rules;
}

QProcessEnvironment MaximaPolicy::environment(Kind kind, const Places& places,
                                              const QProcessEnvironment& editor)
{
    QProcessEnvironment environment;
    for (const char* name : kPassedOn) {
        const QString variable = QLatin1String(name);
        if (editor.contains(variable))
            environment.insert(variable, editor.value(variable));
    }
    if (rowOf(kind).maximaFolders) {
        environment.insert(QStringLiteral("MAXIMA_USERDIR"), places.user);
        environment.insert(QStringLiteral("MAXIMA_OBJDIR"), places.packages);
        environment.insert(QStringLiteral("MAXIMA_TEMPDIR"), places.work);
        environment.insert(QStringLiteral("TMPDIR"), places.work);
        // Whatever looks in the home folder finds the empty user folder, which
        // it may read and not write.
        environment.insert(QStringLiteral("HOME"), places.user);
    }
    return environment;
}
