// The count walks down one folder at a time, opened relative to the one
// above with O_NOFOLLOW, and back up through "..", checked against the folder
// it left (its device and inode): one descriptor below the top is open at a
// time, so neither the stack, PATH_MAX nor the descriptor limit bounds the
// depth. A tree that changes under the walk so that the way back is not the
// way down (a folder moved meanwhile) cannot be counted, and counts as full:
// nothing Maxima runs for a document moves its folders.
#include "calculation/maxima/confinement/MaximaFolderUse.h"

#include "calculation/maxima/confinement/MaximaDescriptor.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#ifdef __linux__
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#ifdef __linux__

namespace {

using Descriptor = MaximaDescriptor;

struct Count {
    quint64 mostBytes;
    quint64 mostEntries;
    quint64 bytes = 0;
    quint64 entries = 0;
    // Something could not be looked at.
    bool hidden = false;

    void add(const struct stat& status)
    {
        ++entries;
        bytes += quint64(status.st_blocks) * 512;
    }
    bool full() const { return hidden || bytes >= mostBytes || entries >= mostEntries; }
};

bool samePlace(const struct stat& one, const struct stat& other)
{
    return one.st_dev == other.st_dev && one.st_ino == other.st_ino;
}

// Counts what the open folder lists and adds its folders to those still to
// walk, until the count is full.
void list(int folder, Count& count, std::vector<std::string>& folders)
{
    const int listed = ::fcntl(folder, F_DUPFD_CLOEXEC, 0);
    DIR* entries = listed >= 0 ? ::fdopendir(listed) : nullptr;
    if (!entries) {
        if (listed >= 0)
            ::close(listed);
        count.hidden = true;
        return;
    }
    ::rewinddir(entries);
    while (const dirent* entry = ::readdir(entries)) {
        const char* name = entry->d_name;
        if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0)
            continue;
        struct stat status {};
        if (::fstatat(folder, name, &status, AT_SYMLINK_NOFOLLOW) != 0) {
            // Removed since it was listed; anything else hides it.
            count.hidden = count.hidden || errno != ENOENT;
        } else {
            count.add(status);
            if (S_ISDIR(status.st_mode))
                folders.emplace_back(name);
        }
        if (count.full())
            break;
    }
    ::closedir(entries);
}

} // namespace

bool MaximaFolderUse::reaches(const QString& folder, quint64 bytes, quint64 entries)
{
    Descriptor top(
        ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    struct stat topStatus {};
    if (top.fd < 0 || ::fstat(top.fd, &topStatus) != 0)
        return top.fd >= 0 || errno == EACCES;
    Count count{bytes, entries};
    count.add(topStatus);
    struct Level {
        struct stat place;
        std::vector<std::string> folders;
    };
    std::vector<Level> levels{Level{topStatus, {}}};
    list(top.fd, count, levels.back().folders);
    // The deepest level's folder; the top's is top.
    Descriptor below;
    while (!count.full()) {
        const int at = levels.size() == 1 ? top.fd : below.fd;
        if (levels.back().folders.empty()) {
            if (levels.size() == 1)
                return false;
            levels.pop_back();
            if (levels.size() == 1) {
                below.reset();
                continue;
            }
            Descriptor up(::openat(below.fd, "..", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
            struct stat status {};
            if (up.fd < 0 || ::fstat(up.fd, &status) != 0 || !samePlace(status, levels.back().place))
                return true;
            below.reset(std::exchange(up.fd, -1));
            continue;
        }
        const std::string name = std::move(levels.back().folders.back());
        levels.back().folders.pop_back();
        Descriptor next(::openat(at, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        struct stat status {};
        if (next.fd < 0) {
            // Gone, or swapped for a file or a link, since it was listed: it
            // was counted as what it was.
            if (errno == ENOENT || errno == ENOTDIR || errno == ELOOP)
                continue;
            return true;
        }
        if (::fstat(next.fd, &status) != 0)
            return true;
        levels.push_back(Level{status, {}});
        list(next.fd, count, levels.back().folders);
        below.reset(std::exchange(next.fd, -1));
    }
    return true;
}

#else

bool MaximaFolderUse::reaches(const QString&, quint64, quint64)
{
    return false;
}

#endif
