// The count of a working folder on the disk against its bound: what the
// folder holds at any depth counts, the bytes of disk taken and every entry;
// a link is counted as itself, never followed; a tree deeper than a path may
// be long is walked whole.
#include "calculation/maxima/confinement/MaximaFolderUse.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace folderuse {

constexpr quint64 kMiB = 1024 * 1024;

// Writes a file of that many bytes, every one of which takes disk.
bool writeFile(const QString& path, qint64 bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(QByteArray(int(bytes), 'x')) == bytes;
}

// A chain of folders, each in the last, deeper than PATH_MAX, made through
// descriptors; a file of that many bytes at its bottom.
bool makeDeep(const QString& top, int levels, qint64 bytes)
{
    int at = ::open(QFile::encodeName(top).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    const std::string name(200, 'd');
    for (int level = 0; at >= 0 && level < levels; ++level) {
        const int next = ::mkdirat(at, name.c_str(), 0700) == 0
                             ? ::openat(at, name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)
                             : -1;
        ::close(at);
        at = next;
    }
    if (at < 0)
        return false;
    const int file = ::openat(at, "bottom", O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    const QByteArray data(int(bytes), 'x');
    const bool written = file >= 0 && ::write(file, data.constData(), size_t(data.size())) == data.size();
    if (file >= 0)
        ::close(file);
    ::close(at);
    return written;
}

// Removes what makeDeep made, through descriptors: a path to its bottom is
// too long for a removal by names.
void removeDeep(const QString& top, int levels)
{
    const std::string name(200, 'd');
    std::vector<int> folders{::open(QFile::encodeName(top).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
    while (folders.back() >= 0 && int(folders.size()) <= levels)
        folders.push_back(::openat(folders.back(), name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folders.back() >= 0)
        ::unlinkat(folders.back(), "bottom", 0);
    for (size_t at = folders.size() - 1; at > 0; --at) {
        if (folders[at] >= 0)
            ::close(folders[at]);
        if (folders[at - 1] >= 0)
            ::unlinkat(folders[at - 1], name.c_str(), AT_REMOVEDIR);
    }
    if (folders[0] >= 0)
        ::close(folders[0]);
}

constexpr int kDeep = 40;

} // namespace folderuse

TEST(MaximaFolderUse, WhatTheFolderHoldsAtAnyDepthCountsAndNoLinkIsFollowed)
{
    using namespace folderuse;
    QTemporaryDir outside;
    ASSERT_TRUE(outside.isValid());
    ASSERT_TRUE(writeFile(outside.filePath(QStringLiteral("large")), qint64(4 * kMiB)));
    const struct {
        const char* name;
        std::function<bool(const QString&)> make;
        quint64 bytes;
        quint64 entries;
        bool reaches;
    } rows[] = {
        {"an empty folder", [](const QString&) { return true; }, kMiB, 16, false},
        {"a file within the bytes", [](const QString& f) { return writeFile(f + "/a", qint64(kMiB / 2)); },
         kMiB, 16, false},
        {"files past the bytes",
         [](const QString& f) {
             return writeFile(f + "/a", qint64(kMiB / 2)) && writeFile(f + "/b", qint64(kMiB));
         },
         kMiB, 16, true},
        {"entries up to the bound, the folder itself among them",
         [](const QString& f) {
             bool made = true;
             for (int i = 0; i < 14; ++i)
                 made = made && writeFile(f + QStringLiteral("/e%1").arg(i), 0);
             return made && QDir(f).mkpath(QStringLiteral("sub"));
         },
         kMiB, 16, true},
        {"one entry fewer",
         [](const QString& f) {
             bool made = true;
             for (int i = 0; i < 13; ++i)
                 made = made && writeFile(f + QStringLiteral("/e%1").arg(i), 0);
             return made && QDir(f).mkpath(QStringLiteral("sub"));
         },
         kMiB, 16, false},
        {"bytes at the bottom of a tree deeper than a path may be long",
         [](const QString& f) { return makeDeep(f, kDeep, qint64(2 * kMiB)); }, kMiB, 1000, true},
        {"a link to a large file outside",
         [&](const QString& f) {
             return QFile::link(outside.filePath(QStringLiteral("large")), f + "/link");
         },
         kMiB, 16, false},
        {"a link to the folder above",
         [&](const QString& f) { return QFile::link(outside.path(), f + "/up"); }, kMiB, 16, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        QTemporaryDir folder;
        ASSERT_TRUE(folder.isValid());
        ASSERT_TRUE(row.make(folder.path()));
        EXPECT_EQ(MaximaFolderUse::reaches(folder.path(), row.bytes, row.entries), row.reaches);
        removeDeep(folder.path(), kDeep);
    }
    // A folder that is not there holds nothing.
    EXPECT_FALSE(MaximaFolderUse::reaches(outside.filePath(QStringLiteral("none")), 1, 1));
}
