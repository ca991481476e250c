// What bounds all a session writes in its working folder together, in either
// network. In namespaces of its own, a memory file system of the namespace's
// own over the folder, of at most so many bytes and entries, which every
// process of the session works in, so that a relative name writes there too;
// in the machine's network, the folder on the disk, counted by the editor
// while a request runs. A request whose Maxima fills it, by whatever names,
// ends with a message that says so; one that writes within it is answered as
// ever. Nothing of it reaches the disk below a file system of its own, and
// gnuplot, which draws a plot's commands, reads nothing else Maxima wrote.
#include "tests/maxima/MaximaTestSupport.h"

#include "calculation/maxima/MaximaSession.h"
#include "calculation/maxima/confinement/MaximaConfinement.h"
#include "calculation/maxima/confinement/MaximaProcessStat.h"
#include "calculation/maxima/confinement/MaximaSessionFolders.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

namespace workingfolder {

using maximatest::KernelStandIn;

constexpr int kStartMs = 120000;
constexpr int kRequestMs = 120000;

// A Lisp string of Maxima's text.
std::string quoted(const QString& text)
{
    return "\"" + text.toStdString() + "\"";
}

// Five files of 60 MiB each: every one below the size limit of a file, all
// together past the bound of the folder. Their names start with the prefix:
// empty for names relative to the working folder, or the folder and a slash.
std::string fillBytes(const QString& prefix)
{
    return ":lisp (let ((chunk (make-string 1048576 :initial-element #\\x))) (dotimes (f 5) "
           "(with-open-file (s (format nil \"~afill-~d\" "
           + quoted(prefix)
           + " f) :direction :output :if-exists :supersede) (dotimes (i 60) (write-string chunk s)))))";
}

// More empty files than the folder may hold entries.
std::string fillEntries(const QString& prefix)
{
    return ":lisp (dotimes (i 20000) (with-open-file (s (format nil \"~aentry-~d\" " + quoted(prefix)
           + " i) :direction :output :if-exists :supersede)))";
}

// A copy, by Lisp, of the file at the path to the name given.
std::string copied(const QString& from, const QString& to)
{
    return ":lisp (with-open-file (in " + quoted(from)
           + " :element-type (quote (unsigned-byte 8))) (with-open-file (out " + quoted(to)
           + " :direction :output :element-type (quote (unsigned-byte 8)) :if-exists :supersede) "
             "(loop for b = (read-byte in nil nil) while b do (write-byte b out))))";
}

// A text file of Maxima's, written by Lisp: a request is one line, so the
// text's line ends are format's.
std::string written(const QString& name, const QString& text)
{
    QString escaped = text;
    escaped.replace(QLatin1Char('\\'), QLatin1String("\\\\"))
        .replace(QLatin1Char('"'), QLatin1String("\\\""))
        .replace(QLatin1Char('~'), QLatin1String("~~"))
        .replace(QLatin1Char('\n'), QLatin1String("~%"));
    return ":lisp (with-open-file (s " + quoted(name)
           + " :direction :output :if-exists :supersede) (write-string (format nil " + quoted(escaped)
           + ") s))";
}

// The bytes of the file at the path, read without waiting on it: a link or
// a pipe there (what a session must not bring out) reads as what it is.
QByteArray contentsOf(const QString& path)
{
    const int fd =
        ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return errno == ELOOP ? QByteArray("(a link)") : QByteArray();
    struct stat status {};
    QFile file;
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)
        || !file.open(fd, QIODevice::ReadOnly, QFile::AutoCloseHandle)) {
        ::close(fd);
        return QByteArray("(not a regular file)");
    }
    return file.readAll();
}

// What is made in a folder from now on, as the kernel tells it: whoever
// writes there, and whatever becomes of the folder afterwards.
class MadeIn {
public:
    explicit MadeIn(const QString& folder) : fd_(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
    {
        watching_ = fd_ >= 0
                    && ::inotify_add_watch(fd_, QFile::encodeName(folder).constData(),
                                           IN_CREATE | IN_MOVED_TO | IN_MODIFY)
                           >= 0;
    }
    ~MadeIn()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    MadeIn(const MadeIn&) = delete;
    MadeIn& operator=(const MadeIn&) = delete;

    bool watching() const { return watching_; }
    // The names made or written so far: how many, and the first few.
    std::string names() const
    {
        std::string seen;
        int count = 0;
        alignas(inotify_event) char events[64 * 1024];
        ssize_t got;
        while ((got = ::read(fd_, events, sizeof events)) > 0) {
            for (ssize_t at = 0; at < got;) {
                const auto* event = reinterpret_cast<const inotify_event*>(events + at);
                if ((event->mask & (IN_CREATE | IN_MOVED_TO | IN_MODIFY)) && ++count <= 4)
                    seen += std::string(event->len > 0 ? event->name : "(the folder)") + " ";
                at += ssize_t(sizeof(inotify_event) + event->len);
            }
        }
        return count == 0 ? std::string()
                          : std::to_string(count) + " times: " + seen + (count > 4 ? "..." : "");
    }

private:
    int fd_;
    bool watching_ = false;
};

// A small shared object every system has, which gnuplot's import can load:
// a converter of the C library's.
QString aSharedObject()
{
    for (const char* top : {"/usr/lib", "/usr/lib64", "/lib", "/lib64"}) {
        QDirIterator found(QString::fromLatin1(top), {QStringLiteral("ISO8859-1.so")}, QDir::Files,
                           QDirIterator::Subdirectories);
        while (found.hasNext()) {
            const QString path = found.next();
            if (path.endsWith(QLatin1String("/gconv/ISO8859-1.so")))
                return path;
        }
    }
    return QString();
}

class MaximaWorkingFolderBound : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(maximatest::requireMaxima());
        ASSERT_TRUE(maximatest::requireLandlock());
        ASSERT_TRUE(temporary_.isValid() && packages_.isValid());
        saved_ = qgetenv("TMPDIR");
        qputenv("TMPDIR", QFile::encodeName(temporary_.path()));
    }

    void TearDown() override
    {
        MaximaSessionFolders::waitForSweeps();
        if (saved_.isNull())
            qunsetenv("TMPDIR");
        else
            qputenv("TMPDIR", saved_);
    }

    ::testing::AssertionResult start(MaximaSession& session)
    {
        session.setPackageFolder(packages_.path());
        if (!session.start(QStringLiteral("maxima"), kStartMs))
            return ::testing::AssertionFailure() << session.error().toStdString();
        return ::testing::AssertionSuccess();
    }

    // Runs each in Maxima's own network, where the system has one, and in
    // the machine's, on this kernel's Landlock, telling it which.
    void inEitherNetwork(const std::function<void(bool ownNetwork)>& each)
    {
        for (const bool ownNetwork : {true, false}) {
            SCOPED_TRACE(ownNetwork ? "in its own network" : "in the machine's network");
            if (ownNetwork && !maximatest::ownNetworkHere())
                continue;
            KernelStandIn system(MaximaConfinement::kernelAbi(), ownNetwork);
            each(ownNetwork);
        }
    }

    QTemporaryDir temporary_;
    QTemporaryDir packages_;
    QByteArray saved_;
};

} // namespace workingfolder

using workingfolder::MaximaWorkingFolderBound;

TEST_F(MaximaWorkingFolderBound, ARequestThatFillsTheWorkingFolderEndsWithAMessageThatSaysSo)
{
    const struct {
        const char* name;
        std::string (*fill)(const QString&);
        bool relative;
    } rows[] = {
        {"its bytes, by relative names", &workingfolder::fillBytes, true},
        {"its entries, by relative names", &workingfolder::fillEntries, true},
        {"its bytes, by full names", &workingfolder::fillBytes, false},
    };
    const std::string message = "Maxima filled its session's working folder to its limit ("
                                + std::to_string(MaximaSession::kMostFolderBytes / (1024 * 1024)) + " MB, or "
                                + std::to_string(MaximaSession::kMostFolderEntries)
                                + " files and folders), so it was ended.";
    inEitherNetwork([&](bool ownNetwork) {
        for (const auto& row : rows) {
            SCOPED_TRACE(row.name);
            MaximaSession session;
            ASSERT_TRUE(start(session));
            EXPECT_EQ(session.folderHere() != session.folder(), ownNetwork)
                << "the working folder is a file system of its own only in namespaces of its own";
            const QString below = session.folder();
            const workingfolder::MadeIn madeBelow(below);
            ASSERT_TRUE(madeBelow.watching());
            const MaximaReply reply = session.request(
                row.fill(row.relative ? QString() : below + QLatin1Char('/')), workingfolder::kRequestMs);
            EXPECT_EQ(int(reply.kind), int(MaximaReply::Kind::Incomplete)) << reply.text;
            EXPECT_EQ(session.error().toStdString(), message);
            EXPECT_FALSE(session.isRunning());
            // Nothing reached the disk below a file system of its own; the
            // disk's folder goes with the session, all it holds with it.
            if (ownNetwork)
                EXPECT_EQ(madeBelow.names(), "");
            EXPECT_FALSE(QFileInfo::exists(below));
        }
    });
}

// Every process of the session works in the bounded folder from its start,
// the file system of its own where it has one, so that what Maxima writes by
// a relative name, as with_stdout does, is written there.
TEST_F(MaximaWorkingFolderBound, EveryProcessOfTheSessionWorksInItsFolderAndARelativeNameWritesThere)
{
    inEitherNetwork([&](bool ownNetwork) {
        MaximaSession session;
        ASSERT_TRUE(start(session));
        const QString here = session.folderHere();
        struct stat folder {};
        ASSERT_EQ(::stat(QFile::encodeName(here).constData(), &folder), 0);
        // Maxima, its inner keeper and its outer keeper.
        const long long program = session.pid();
        const long long inner = MaximaProcessStat::of(program).parent;
        const long long outer = MaximaProcessStat::of(inner).parent;
        for (const long long pid : {program, inner, outer}) {
            SCOPED_TRACE(pid);
            struct stat works {};
            ASSERT_EQ(::stat(QFile::encodeName(QStringLiteral("/proc/%1/cwd").arg(pid)).constData(), &works),
                      0)
                << std::strerror(errno);
            EXPECT_TRUE(works.st_dev == folder.st_dev && works.st_ino == folder.st_ino)
                << "works in another folder than " << here.toStdString();
        }
        const workingfolder::MadeIn madeBelow(session.folder());
        ASSERT_TRUE(madeBelow.watching());
        EXPECT_NE(
            int(session.request("with_stdout(\"relative.txt\", print(12345));", workingfolder::kRequestMs)
                    .kind),
            int(MaximaReply::Kind::Incomplete))
            << session.error().toStdString();
        EXPECT_EQ(workingfolder::contentsOf(here + QStringLiteral("/relative.txt")).trimmed().toStdString(),
                  "12345");
        if (ownNetwork)
            EXPECT_EQ(madeBelow.names(), "") << "written on the disk below";
    });
}

TEST_F(MaximaWorkingFolderBound, WhatARequestWritesWithinTheBoundIsTheSessionsOwnAndTheEditorReachesIt)
{
    ASSERT_TRUE(maximatest::requireOwnNetwork());
    MaximaSession session;
    ASSERT_TRUE(start(session));
    ASSERT_NE(session.folderHere().toStdString(), session.folder().toStdString())
        << "the working folder is not the session's own";
    const QString file = session.folder() + QStringLiteral("/written.txt");
    const MaximaReply reply = session.request(
        ":lisp (with-open-file (s " + workingfolder::quoted(file)
            + " :direction :output) (write-string (make-string 4194304 :initial-element #\\x) s))",
        workingfolder::kRequestMs);
    EXPECT_NE(int(reply.kind), int(MaximaReply::Kind::Incomplete)) << session.error().toStdString();
    EXPECT_TRUE(session.isRunning());
    EXPECT_EQ(QFileInfo(session.folderHere() + QStringLiteral("/written.txt")).size(), 4194304);
    EXPECT_FALSE(QFileInfo::exists(file)) << "written on the disk below";
    // A later request goes on as ever.
    EXPECT_EQ(session.request("1+1;", workingfolder::kRequestMs).text, "2");
}

// A plot's commands are copied out of Maxima's folder for gnuplot: only a
// regular file of Maxima's, never what a link names (a file of the user's
// the editor could read) nor a pipe, which would never end.
TEST_F(MaximaWorkingFolderBound, OnlyARegularFileIsBroughtOutOfTheSessionsFolder)
{
    inEitherNetwork([&](bool) {
        MaximaSession session;
        ASSERT_TRUE(start(session));
        QTemporaryDir outside;
        ASSERT_TRUE(outside.isValid());
        QFile secret(outside.filePath(QStringLiteral("secret.txt")));
        ASSERT_TRUE(secret.open(QIODevice::WriteOnly));
        secret.write("the user's own\n");
        secret.close();
        const QString here = session.folderHere();
        QFile plain(here + QStringLiteral("/plain.gnuplot"));
        ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
        plain.write("plot sin(x)\n");
        plain.close();
        ASSERT_TRUE(QFile::link(secret.fileName(), here + QStringLiteral("/linked.gnuplot")));
        ASSERT_EQ(::mkfifo(QFile::encodeName(here + QStringLiteral("/piped.gnuplot")).constData(), 0600), 0);
        const struct {
            const char* name;
            bool brought;
        } rows[] = {{"plain.gnuplot", true}, {"linked.gnuplot", false}, {"piped.gnuplot", false}};
        for (const auto& row : rows) {
            SCOPED_TRACE(row.name);
            const QString copy = session.gnuplotFolder() + QLatin1Char('/') + QLatin1String(row.name);
            EXPECT_EQ(session.bringHere(QLatin1String(row.name)), row.brought);
            EXPECT_EQ(workingfolder::contentsOf(copy).toStdString(), row.brought ? "plot sin(x)\n" : "");
        }
    });
}

// gnuplot draws the commands Maxima wrote for a plot, and loads nothing else
// Maxima wrote: not a script its load runs, nor a plugin its import loads
// (whose code would run in gnuplot), by a relative name or by its full
// name. The commands alone draw as ever.
TEST_F(MaximaWorkingFolderBound, GnuplotReadsNothingMaximaWroteButThePlotsCommands)
{
    ASSERT_TRUE(testsupport::requireProgram(QStringLiteral("gnuplot"), "gnuplot-nox"));
    const QString plugin = workingfolder::aSharedObject();
    ASSERT_FALSE(plugin.isEmpty()) << "no converter of the C library's (gconv/ISO8859-1.so) was found";
    // Drawn, the picture is of this size.
    const QString drawing = QStringLiteral("set term png size 123,45\nplot cos(x)\n");
    inEitherNetwork([&](bool) {
        MaximaSession session;
        ASSERT_TRUE(start(session));
        const QString folder = session.folder();
        std::string replies;
        for (const std::string& request :
             {workingfolder::written(QStringLiteral("extra.gp"),
                                     QStringLiteral("set term png size 123,45\n")),
              workingfolder::copied(plugin, QStringLiteral("extra.so"))}) {
            const MaximaReply reply = session.request(request, workingfolder::kRequestMs);
            ASSERT_NE(int(reply.kind), int(MaximaReply::Kind::Incomplete))
                << request << ": " << session.error().toStdString();
            replies += reply.text + "\n";
        }
        ASSERT_EQ(QFileInfo(session.folderHere() + QStringLiteral("/extra.so")).size(),
                  QFileInfo(plugin).size())
            << replies;
        const struct {
            const char* name;
            QString commands;
            bool drawn;
        } rows[] = {
            {"the commands alone", drawing, true},
            {"a script loaded by a relative name", QStringLiteral("load \"extra.gp\"\nplot cos(x)\n"), false},
            {"a script loaded by its full name",
             QStringLiteral("load \"%1/extra.gp\"\nplot cos(x)\n").arg(folder), false},
            {"a plugin imported by a relative name",
             QStringLiteral("import f(x) from \"./extra.so:gconv\"\n") + drawing, false},
            {"a plugin imported by its full name",
             QStringLiteral("import f(x) from \"%1/extra.so:gconv\"\n").arg(folder) + drawing, false},
        };
        QTemporaryDir pictures;
        ASSERT_TRUE(pictures.isValid());
        int number = 0;
        for (const auto& row : rows) {
            SCOPED_TRACE(row.name);
            const QString name = QStringLiteral("plot-%1.gnuplot").arg(++number);
            ASSERT_NE(
                int(session.request(workingfolder::written(name, row.commands), workingfolder::kRequestMs)
                        .kind),
                int(MaximaReply::Kind::Incomplete))
                << session.error().toStdString();
            ASSERT_TRUE(session.bringHere(name));
            const QString picture = pictures.filePath(name + QStringLiteral(".png"));
            const QString said = session.drawBrought(name, picture, workingfolder::kRequestMs, nullptr);
            EXPECT_EQ(QImage(picture).size() == QSize(123, 45), row.drawn) << said.toStdString();
            EXPECT_EQ(said.isEmpty(), row.drawn) << said.toStdString();
        }
    });
}
