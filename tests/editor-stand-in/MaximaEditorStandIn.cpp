// A program that stands for the editor in the tests of what a calculation
// leaves when its editor ends: it starts a Maxima session as the editor does,
// in Maxima's own network or in the machine's, has it compute, leave a
// program running in the background or wait for requests, or draws a plot
// whose commands never end, or only holds a session's folder as a running
// editor does; it tells the test what it started, and waits for the test to
// end it as a crash, a logout or a kill would, or to ask for the session's
// stop (the line "stop" on its input), after which it stops the session and
// quits.
// Usage: maxima_editor_stand_in own|shared|shared5 computing|earlier|running|plotting|waiting
//        <package folder> <mark> [large]
//        maxima_editor_stand_in holding
//        maxima_editor_stand_in staying remove|beside
//        maxima_editor_stand_in quitting <files>
// "shared5" is the machine's network on a kernel taken as having Landlock 5,
// which does not keep signals within the program's own processes. The mark is
// an argument of the background program, by which the test finds it wherever
// it runs. With "large" the editor holds 64 MiB (twice what a keeper may
// hold, so that a keeper holding a copy of it shows), written before the start,
// and writes all of it again once the session or the plot has started, as an
// editor the user works in does.
#include "calculation/maxima/MaximaGnuplot.h"
#include "calculation/maxima/MaximaSession.h"
#include "calculation/maxima/confinement/MaximaConfinement.h"
#include "calculation/maxima/confinement/MaximaOwnNetwork.h"
#include "calculation/maxima/confinement/MaximaSessionFolders.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <sys/mman.h>
#include <sys/mount.h>
#include <unistd.h>

namespace {

// A loop that keeps a core busy, sent to the background by Maxima's shell,
// which waits until the loop has begun: it marks that with a file.
std::string background(const QString& mark)
{
    return "system(\"sh -c ': > begun; while :; do :; done' " + mark.toStdString()
           + " > /dev/null 2>&1 & while [ ! -e begun ]; do :; done\")";
}
// Two factors of some forty digits each: Maxima's factoring takes hours.
const std::string kLong = "factor(2^301-1)";

void tell(const QString& line)
{
    std::printf("%s\n", line.toLocal8Bit().constData());
    std::fflush(stdout);
}

// Whether the test has asked for the session's stop: the line "stop" on the
// input, read as it comes without waiting. An input that ended asks nothing.
bool stopAsked(bool wait = false)
{
    static std::string read;
    static bool ended = false;
    static bool asked = false;
    while (!asked && !ended) {
        pollfd input{STDIN_FILENO, POLLIN, 0};
        if (::poll(&input, 1, wait ? -1 : 0) <= 0)
            break;
        char chunk[64];
        const ssize_t got = ::read(STDIN_FILENO, chunk, sizeof chunk);
        if (got <= 0) {
            ended = true;
            break;
        }
        read.append(chunk, size_t(got));
        asked = read.find("stop\n") != std::string::npos;
    }
    return asked;
}

// An editor runs on once a calculation or a plot ended, however it ended
// (its program killed, say), until it is asked to stop: a test that harms a
// session and then asks for the stop finds the editor there to stop it,
// whichever of the two it sees first.
void waitForStop()
{
    while (!stopAsked(true))
        QThread::sleep(60);
}

// The memory an editor holds, written through page by page with the byte.
class Held {
public:
    static constexpr size_t kBytes = 64u * 1024 * 1024;
    Held()
        : memory_(static_cast<char*>(
            ::mmap(nullptr, kBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0)))
    {}
    ~Held()
    {
        if (valid())
            ::munmap(memory_, kBytes);
    }
    bool valid() const { return memory_ != MAP_FAILED; }
    void write(char byte) { std::memset(memory_, byte, kBytes); }

private:
    char* memory_;
};

// True once this process has a child: the start of the plot's process.
bool hasChild()
{
    for (const QString& task :
         QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile children(QStringLiteral("/proc/self/task/%1/children").arg(task));
        if (children.open(QIODevice::ReadOnly) && !children.readAll().trimmed().isEmpty())
            return true;
    }
    return false;
}

int plot(Held* held)
{
    QTemporaryDir folder;
    QFile commands(folder.filePath(QStringLiteral("endless.gnuplot")));
    if (!folder.isValid() || !commands.open(QIODevice::WriteOnly)) {
        tell(QStringLiteral("failed: no folder for the plot"));
        return 1;
    }
    commands.write("i = 0\nwhile (1) { i = i + 1 }\n");
    commands.close();
    std::atomic<bool> drawn{false};
    std::thread rewrite;
    if (held) {
        rewrite = std::thread([&] {
            while (!drawn && !hasChild())
                QThread::msleep(10);
            if (!drawn) {
                held->write(2);
                tell(QStringLiteral("held"));
            }
        });
    }
    tell(QStringLiteral("computing"));
    const QString message =
        MaximaGnuplot::draw(commands.fileName(), folder.filePath(QStringLiteral("picture.png")),
                            folder.path(), 3600 * 1000, [] { return stopAsked(); });
    drawn = true;
    if (rewrite.joinable())
        rewrite.join();
    if (!stopAsked()) {
        tell(message);
        waitForStop();
    }
    tell(QStringLiteral("stopped"));
    return 0;
}

bool writeFile(const char* path, const std::string& text)
{
    const int fd = ::open(path, O_WRONLY | O_CLOEXEC);
    const bool written = fd >= 0 && ::write(fd, text.data(), text.size()) == ssize_t(text.size());
    if (fd >= 0)
        ::close(fd);
    return written;
}

// A mount namespace of the process's own, where mounts reach no other: as
// an ordinary user in a user namespace that keeps the user's ids. Before
// any thread starts. Empty, or why not.
std::string ownMounts()
{
    const uid_t user = ::geteuid();
    const gid_t group = ::getegid();
    if (user != 0) {
        if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0)
            return std::string("no user namespace: ") + std::strerror(errno);
        const std::string uid = std::to_string(user) + ' ' + std::to_string(user) + " 1";
        const std::string gid = std::to_string(group) + ' ' + std::to_string(group) + " 1";
        if (!writeFile("/proc/self/setgroups", "deny") || !writeFile("/proc/self/uid_map", uid)
            || !writeFile("/proc/self/gid_map", gid))
            return std::string("no ids in the user namespace: ") + std::strerror(errno);
    } else if (::unshare(CLONE_NEWNS) != 0) {
        return std::string("no mount namespace: ") + std::strerror(errno);
    }
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        return std::string("mounts not made private: ") + std::strerror(errno);
    return std::string();
}

// A session's folder whose removal fails as the folder's own removal comes:
// it is mounted on itself, so the kernel refuses to remove it (EBUSY) or
// rename it, while all it holds goes.
int staying(const QString& how, const std::string& mounts)
{
    if (!mounts.empty()) {
        tell(QStringLiteral("unavailable ") + QString::fromStdString(mounts));
        return 3;
    }
    QString why;
    std::unique_ptr<MaximaSessionFolder> folder =
        MaximaSessionFolder::make(QDir::tempPath(), QLatin1String(MaximaSessionFolders::kPrefix), why);
    QFile inside(folder ? folder->path() + QStringLiteral("/work/inside.txt") : QString());
    if (!folder || !QDir().mkpath(folder->path() + QStringLiteral("/work"))
        || !inside.open(QIODevice::WriteOnly)) {
        tell(QStringLiteral("failed: no folder ") + why);
        return 1;
    }
    inside.close();
    const QString path = folder->path();
    const QByteArray name = QFile::encodeName(path);
    if (::mount(name.constData(), name.constData(), nullptr, MS_BIND, nullptr) != 0) {
        tell(QStringLiteral("unavailable the folder cannot be mounted on itself: ")
             + QString::fromLocal8Bit(std::strerror(errno)));
        return 3;
    }
    bool removed = false;
    if (how == QLatin1String("beside")) {
        folder.reset();
        MaximaSessionFolders::waitForSweeps();
        removed = !QFileInfo::exists(path);
    } else {
        removed = folder->remove();
    }
    tell(QStringLiteral("folder %1 %2")
             .arg(path, removed ? QStringLiteral("removed") : QStringLiteral("left")));
    return 0;
}

// Quit while the stopped session's folder is being removed beside.
int quitting(int files)
{
    QString why;
    std::unique_ptr<MaximaSessionFolder> folder =
        MaximaSessionFolder::make(QDir::tempPath(), QLatin1String(MaximaSessionFolders::kPrefix), why);
    const QString work = folder ? folder->path() + QStringLiteral("/work") : QString();
    if (!folder || !QDir().mkpath(work)) {
        tell(QStringLiteral("failed: no folder ") + why);
        return 1;
    }
    for (int i = 0; i < files; ++i) {
        QFile file(work + QLatin1Char('/') + QString::number(i));
        if (!file.open(QIODevice::WriteOnly)) {
            tell(QStringLiteral("failed: file %1 not made").arg(i));
            return 1;
        }
    }
    tell(QStringLiteral("folder %1").arg(work));
    folder.reset();
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    // Namespaces are made before any thread starts.
    if (argc == 3 && std::strcmp(argv[1], "staying") == 0) {
        const std::string mounts = ownMounts();
        QCoreApplication application(argc, argv);
        return staying(QString::fromLocal8Bit(argv[2]), mounts);
    }
    QCoreApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    if (arguments.size() == 3 && arguments[1] == QLatin1String("quitting"))
        return quitting(arguments[2].toInt());
    if (arguments.size() == 2 && arguments[1] == QLatin1String("holding")) {
        // A session's folder in the temporary folder, made and marked as a
        // session makes it, without a Maxima.
        QString why;
        const std::unique_ptr<MaximaSessionFolder> folder =
            MaximaSessionFolder::make(QDir::tempPath(), QLatin1String(MaximaSessionFolders::kPrefix), why);
        if (!folder || !QDir().mkpath(folder->path() + QStringLiteral("/work"))) {
            tell(QStringLiteral("failed: no folder ") + why);
            return 1;
        }
        tell(QStringLiteral("folder %1/work").arg(folder->path()));
        for (;;)
            QThread::sleep(60);
    }
    const bool large = arguments.size() == 6 && arguments[5] == QLatin1String("large");
    if (arguments.size() != 5 && !large) {
        tell(QStringLiteral(
            "usage: own|shared|shared5 computing|earlier|running|plotting|waiting <package folder> "
            "<mark> [large], or holding"));
        return 2;
    }
    if (arguments[1] != QLatin1String("own"))
        MaximaOwnNetwork::setProbe([] { return false; });
    if (arguments[1] == QLatin1String("shared5"))
        MaximaConfinement::setAbiProbe([] { return 5; });
    Held held;
    if (large) {
        if (!held.valid()) {
            tell(QStringLiteral("failed: no memory to hold"));
            return 1;
        }
        held.write(1);
    }
    if (arguments[2] == QLatin1String("plotting"))
        return plot(large ? &held : nullptr);
    MaximaSession session;
    session.setPackageFolder(arguments[3]);
    if (!session.start(QStringLiteral("maxima"), 120000)) {
        tell(QStringLiteral("failed ") + session.error());
        return 1;
    }
    tell(QStringLiteral("folder %1").arg(session.folder()));
    tell(QStringLiteral("program %1").arg(session.pid()));
    if (large) {
        held.write(2);
        tell(QStringLiteral("held"));
    }
    auto stop = [&] {
        session.stop();
        tell(QStringLiteral("stopped"));
        return 0;
    };
    const QString what = arguments[2];
    if (what == QLatin1String("waiting")) {
        tell(QStringLiteral("waiting"));
        waitForStop();
        return stop();
    }
    if (what == QLatin1String("earlier")) {
        const MaximaReply reply = session.request(background(arguments[4]) + "$", 60000);
        tell(reply.kind == MaximaReply::Kind::Incomplete ? QStringLiteral("failed ") + session.error()
                                                         : QStringLiteral("answered"));
        // Between calculations, as an editor the user works in.
        waitForStop();
        return stop();
    }
    tell(QStringLiteral("computing"));
    const std::string request = what == QLatin1String("running")
                                    ? "block(" + background(arguments[4]) + ", " + kLong + ");"
                                    : kLong + ";";
    session.setCancelCheck([] { return stopAsked(); });
    session.request(request, 3600 * 1000);
    if (!stopAsked()) {
        tell(QStringLiteral("answered"));
        waitForStop();
    }
    return stop();
}
