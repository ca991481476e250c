// What bounds all a session writes in its working folder together, where
// Maxima has a mount namespace of its own: a memory file system of the
// namespace's own over the folder, of at most so many bytes and entries. A
// request whose Maxima fills it ends with a message that says so; one that
// writes within it is answered as ever, and what it wrote is in the
// session's own file system, not on the disk under the temporary folder.
#include "tests/maxima/MaximaTestSupport.h"

#include "calculation/maxima/MaximaSession.h"
#include "calculation/maxima/confinement/MaximaOwnNetwork.h"
#include "calculation/maxima/confinement/MaximaSessionFolders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace workingfolder {

constexpr int kStartMs = 120000;
constexpr int kRequestMs = 120000;

// A Lisp string of Maxima's text.
std::string quoted(const QString& text)
{
    return "\"" + text.toStdString() + "\"";
}

// Five files of 60 MiB each: every one below the size limit of a file, all
// together past the bound of the folder.
std::string fillBytes(const QString& folder)
{
    return ":lisp (let ((chunk (make-string 1048576 :initial-element #\\x))) (dotimes (f 5) "
           "(with-open-file (s (format nil \"~a/fill-~d\" "
           + quoted(folder)
           + " f) :direction :output :if-exists :supersede) (dotimes (i 60) (write-string chunk s)))))";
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

// More empty files than the folder may hold entries.
std::string fillEntries(const QString& folder)
{
    return ":lisp (dotimes (i 20000) (with-open-file (s (format nil \"~a/entry-~d\" " + quoted(folder)
           + " i) :direction :output :if-exists :supersede)))";
}

class MaximaWorkingFolderBound : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(maximatest::requireMaxima());
        ASSERT_TRUE(maximatest::requireOwnNetwork())
            << "only the size limit of each file would bound what it writes";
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

    // A session started, whose working folder is a file system of its own:
    // where it is the disk's folder, each test would fill the disk or read
    // what the session brought out of the folder it brought it from.
    ::testing::AssertionResult start(MaximaSession& session)
    {
        session.setPackageFolder(packages_.path());
        if (!session.start(QStringLiteral("maxima"), kStartMs))
            return ::testing::AssertionFailure() << session.error().toStdString();
        if (session.folderHere() == session.folder())
            return ::testing::AssertionFailure()
                   << "the working folder is not bounded: Maxima writes in " << session.folder().toStdString()
                   << " on the disk, not in a file system of the session's own";
        return ::testing::AssertionSuccess();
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
    } rows[] = {
        {"its bytes", &workingfolder::fillBytes},
        {"its entries", &workingfolder::fillEntries},
    };
    const std::string message = "Maxima filled its session's working folder to its limit ("
                                + std::to_string(MaximaSession::kMostFolderBytes / (1024 * 1024)) + " MB, or "
                                + std::to_string(MaximaSession::kMostFolderEntries)
                                + " files and folders), so it was ended.";
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        MaximaSession session;
        ASSERT_TRUE(start(session));
        const QString below = session.folder();
        const MaximaReply reply = session.request(row.fill(session.folder()), workingfolder::kRequestMs);
        EXPECT_EQ(int(reply.kind), int(MaximaReply::Kind::Incomplete)) << reply.text;
        EXPECT_EQ(session.error().toStdString(), message);
        EXPECT_FALSE(session.isRunning());
        // Nothing of it reached the disk below.
        EXPECT_EQ(QDir(below).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).join(' ').toStdString(), "");
    }
}

TEST_F(MaximaWorkingFolderBound, WhatARequestWritesWithinTheBoundIsTheSessionsOwnAndTheEditorReachesIt)
{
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

// A plot's commands are copied out of the session's own folder for
// gnuplot: only a regular file of Maxima's, never what a link names (a file
// of the user's the editor could read) nor a pipe, which would never end.
TEST_F(MaximaWorkingFolderBound, OnlyARegularFileIsBroughtOutOfTheSessionsFolder)
{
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
        const QString copy = session.folder() + QLatin1Char('/') + QLatin1String(row.name);
        EXPECT_EQ(session.bringHere(QLatin1String(row.name)), row.brought);
        EXPECT_EQ(workingfolder::contentsOf(copy).toStdString(), row.brought ? "plot sin(x)\n" : "");
    }
}
