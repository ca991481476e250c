// A folder is walked through descriptors alone: each level is opened
// relative to the last with O_NOFOLLOW, so a link, or a folder swapped for
// one, is removed and never followed, and names are the kernel's bytes. Only
// one descriptor below the top is open at a time, the way back up being ".."
// checked against the folder left (its device and inode), so neither the
// stack, PATH_MAX nor the descriptor limit bounds the depth. A folder of this
// user's without the permissions its removal needs is given them first.
#include "calculation/maxima/confinement/MaximaSessionFolders.h"

#include "calculation/maxima/confinement/MaximaDescriptor.h"
#include "calculation/maxima/confinement/MaximaProcessStat.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QList>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#ifdef __linux__
#include <dirent.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

namespace {

std::atomic<MaximaSessionFolders::Seam> gSeam{nullptr};
std::atomic<bool> gYielding{true};

#ifdef __linux__

// The file in a session's folder that its editor holds the lock on. The
// session's programs may not write there, only in the folders below, and
// may lock no file.
const char* const kMark = "editor";
// The mark is written under this name and renamed once it is locked, so
// that no sweep finds it unlocked while its folder is being made.
const char* const kMarkBeingMade = "editor-being-made";

// What a folder's name takes on at its session's stop, before its removal
// goes beside: a folder so named is no live session's, whatever its mark
// says, and a sweep takes it even where the mark went before the folder
// did. The folder's inode, which no other folder of its file system holds
// meanwhile, follows it.
const char* const kGone = ".gone-";

// Set as the program ends: a sweep or a removal stops after the entry it is
// at.
std::atomic<bool> gEnding{false};

using Descriptor = MaximaDescriptor;

// Where a folder is: it is the same folder while both are.
struct Place {
    dev_t device = 0;
    ino_t inode = 0;
    bool operator==(const Place& other) const { return device == other.device && inode == other.inode; }
};

Place placeOf(const struct stat& status)
{
    return Place{status.st_dev, status.st_ino};
}

// The lock that tells a live editor: a write lock on the whole mark, held by
// the open file description. The kernel lets it go as the last descriptor of
// it closes, whoever closes it and however, and refuses it to every other
// description, of this process too.
bool lockWhole(int mark)
{
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    return ::fcntl(mark, F_OFD_SETLK, &lock) == 0;
}

QByteArray bootId()
{
    QFile boot(QStringLiteral("/proc/sys/kernel/random/boot_id"));
    return boot.open(QIODevice::ReadOnly) ? boot.readAll().trimmed() : QByteArray();
}

// Where an editor runs, as a note without a lock names it: the boot of its
// kernel, the machine (its lasting name, the same across boots; empty where
// the system keeps none) and the process namespace its number is of.
struct Where {
    QByteArray boot;
    QByteArray machine;
    QByteArray processes;

    static Where here()
    {
        Where where;
        where.boot = bootId();
        for (const char* path : {"/etc/machine-id", "/var/lib/dbus/machine-id"}) {
            QFile machine{QString::fromLatin1(path)};
            if (machine.open(QIODevice::ReadOnly))
                where.machine = machine.readAll().trimmed();
            if (!where.machine.isEmpty() && !where.machine.contains(' '))
                break;
            where.machine.clear();
        }
        char link[64] = {};
        const ssize_t length = ::readlink("/proc/self/ns/pid", link, sizeof link - 1);
        for (ssize_t at = 0; at < length; ++at)
            if (link[at] >= '0' && link[at] <= '9')
                where.processes += link[at];
        return where;
    }
};

// Whom a mark's note names by process number, start and boot, as the notes
// of older editors did, which held no lock: nothing else tells such an
// editor (and the older sweep judged the newer editors' folders so too).
// A note of this editor's, written where the file system takes no lock,
// names the machine and the process namespace too: a process number means
// something only in its namespace, on the kernel it runs on, so an editor
// is judged by its process only there, one of another boot as gone only on
// this machine, and any other not at all.
enum class Named { NoOne, Running, Gone, Elsewhere };

Named namedEditor(const QByteArray& note, const Where& here)
{
    const QList<QByteArray> named = note.trimmed().split(' ');
    bool number = false;
    bool start = false;
    const long long pid = named.value(0).toLongLong(&number);
    const unsigned long long started = named.value(1).toULongLong(&start);
    const bool older = named.size() == 3;
    if ((!older && named.size() != 5) || !number || !start || pid <= 0)
        return Named::NoOne;
    if (named[2] != here.boot) {
        // An older editor's note names no machine: another boot's is taken as
        // this machine's, as the older editors took it.
        const bool thisMachine = older || (!here.machine.isEmpty() && named[3] == here.machine);
        return thisMachine ? Named::Gone : Named::Elsewhere;
    }
    if (!older && (here.processes.isEmpty() || named[4] != here.processes))
        return Named::Elsewhere;
    const MaximaProcessStat process = MaximaProcessStat::of(pid);
    return process.complete && process.started == started ? Named::Running : Named::Gone;
}

// The text of a mark: for a person who looks where the editor holds the
// lock; where the file system takes none (NFS without its lock service),
// the process, its start, the boot, the machine and the process namespace,
// which sweeps judge the folder by ("-" for what the system does not tell).
// An older editor's sweep leaves a note of more than three words alone.
QByteArray noteOf(bool locked)
{
    const MaximaProcessStat self = MaximaProcessStat::of(::getpid());
    const QByteArray pid = QByteArray::number(::getpid());
    const QByteArray started = QByteArray::number(self.started);
    const Where here = Where::here();
    auto told = [](const QByteArray& word) { return word.isEmpty() ? QByteArray("-") : word; };
    return locked ? "Locked by the editor of this session while it runs: process " + pid + ", started "
                        + started + " ticks after boot " + here.boot + ".\n"
                  : pid + ' ' + started + ' ' + told(here.boot) + ' ' + told(here.machine) + ' '
                        + told(here.processes);
}

// Marks the open folder, for its session (locked) or for a sweep to take
// (not): the mark is written under another name and renamed once it is
// locked, so that no sweep finds a live session's unlocked while it is
// being made. The mark, or -1 with errno.
int markFolder(int folder, bool forSession)
{
    Descriptor mark(
        ::openat(folder, kMarkBeingMade, O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (mark.fd < 0)
        return -1;
    const QByteArray note = forSession ? noteOf(lockWhole(mark.fd))
                                       : QByteArray("Left by an editor that could not remove this folder; "
                                                    "a later start of the editor removes it.\n");
    if (::write(mark.fd, note.constData(), size_t(note.size())) != note.size()
        || ::renameat(folder, kMarkBeingMade, folder, kMark) != 0) {
        const int error = errno;
        ::unlinkat(folder, kMarkBeingMade, 0);
        errno = error;
        return -1;
    }
    return std::exchange(mark.fd, -1);
}

// How a walk goes on after each entry it removed: a removal in the caller
// removes all; one beside it (a sweep's, or a stop's) asks, and is stopped
// by the program's end or the tests' seam.
struct Walk {
    bool sweeping = false;
    bool stopped = false;

    bool goOn(MaximaSessionFolders::Step step, const char* name)
    {
        if (!sweeping)
            return true;
        const MaximaSessionFolders::Seam seam = gSeam.load();
        stopped = stopped || gEnding.load() || (seam && !seam(step, name));
        return !stopped;
    }
};

// Opens the folder of that name in the open folder, never through a link.
// One of this user's that may not be opened is given its owner's
// permissions first, through a descriptor of the folder itself rather than a
// name a link could be swapped in for. -1 with errno where it is no folder
// (ENOTDIR, ELOOP), gone or closed.
int enter(int at, const char* name, uid_t me)
{
    const int flags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
    const int folder = ::openat(at, name, flags);
    if (folder >= 0 || errno != EACCES)
        return folder;
    const Descriptor itself(::openat(at, name, O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    struct stat status {};
    if (itself.fd < 0 || ::fstat(itself.fd, &status) != 0 || status.st_uid != me) {
        errno = EACCES;
        return -1;
    }
    char path[64];
    std::snprintf(path, sizeof path, "/proc/self/fd/%d", itself.fd);
    if (::chmod(path, 0700) != 0)
        return -1;
    Descriptor opened(::openat(at, name, flags));
    struct stat now {};
    if (opened.fd >= 0 && (::fstat(opened.fd, &now) != 0 || !(placeOf(now) == placeOf(status)))) {
        errno = EAGAIN;
        return -1;
    }
    return std::exchange(opened.fd, -1);
}

// One pass over the open folder: removes what is not a folder and lists the
// folders. False where an entry could not be removed or the walk stopped.
bool pass(int folder, const char* keep, std::vector<std::string>& folders, bool& found, Walk& walk)
{
    found = false;
    const int listed = ::fcntl(folder, F_DUPFD_CLOEXEC, 0);
    DIR* entries = listed >= 0 ? ::fdopendir(listed) : nullptr;
    if (!entries) {
        if (listed >= 0)
            ::close(listed);
        return false;
    }
    ::rewinddir(entries);
    bool removed = true;
    while (const dirent* entry = ::readdir(entries)) {
        const char* name = entry->d_name;
        if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0
            || (keep && std::strcmp(name, keep) == 0))
            continue;
        found = true;
        if (entry->d_type == DT_DIR) {
            folders.emplace_back(name);
            continue;
        }
        if (::unlinkat(folder, name, 0) == 0) {
            if (!walk.goOn(MaximaSessionFolders::Step::Removed, name)) {
                removed = false;
                break;
            }
        } else if (errno == EISDIR || errno == EPERM) {
            // A folder the listing did not tell as one.
            folders.emplace_back(name);
        } else if (errno != ENOENT) {
            removed = false;
            break;
        }
    }
    ::closedir(entries);
    return removed;
}

// Removes all the open folder holds but, at its own level, the entry named
// keep. The levels from the top down to the folder being walked are kept
// with their places and the folders still to walk in each.
bool empty(int top, const char* keep, Walk& walk)
{
    struct stat topStatus {};
    if (::fstat(top, &topStatus) != 0)
        return false;
    const uid_t me = ::geteuid();
    struct Level {
        Place place;
        // Its name in the level above.
        std::string name;
        std::vector<std::string> folders;
    };
    std::vector<Level> levels{Level{placeOf(topStatus), std::string(), {}}};
    // The deepest level's folder; the top's is the caller's.
    Descriptor below;
    for (;;) {
        const int folder = levels.size() == 1 ? top : below.fd;
        if (levels.back().folders.empty()) {
            bool found = false;
            if (!pass(folder, levels.size() == 1 ? keep : nullptr, levels.back().folders, found, walk))
                return false;
            // Until a pass finds nothing: entries removed during a listing
            // may hide others from it.
            if (found)
                continue;
            if (levels.size() == 1)
                return true;
            // Empty: taken out of the level above, which is reopened through
            // ".." and must be the one left.
            const std::string name = std::move(levels.back().name);
            levels.pop_back();
            if (levels.size() == 1) {
                below.reset();
            } else {
                Descriptor up(::openat(below.fd, "..", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
                struct stat status {};
                if (up.fd < 0 || ::fstat(up.fd, &status) != 0 || !(placeOf(status) == levels.back().place))
                    return false;
                below = std::move(up);
            }
            const int above = levels.size() == 1 ? top : below.fd;
            if (::unlinkat(above, name.c_str(), AT_REMOVEDIR) != 0 && errno != ENOENT)
                return false;
            if (!walk.goOn(MaximaSessionFolders::Step::Removed, name.c_str()))
                return false;
            continue;
        }
        const std::string name = std::move(levels.back().folders.back());
        levels.back().folders.pop_back();
        Descriptor next(enter(folder, name.c_str(), me));
        if (next.fd < 0) {
            if (errno == ENOENT)
                continue;
            // Swapped for a file or a link since it was listed: removed as one.
            if ((errno == ENOTDIR || errno == ELOOP)
                && (::unlinkat(folder, name.c_str(), 0) == 0 || errno == ENOENT))
                continue;
            return false;
        }
        struct stat status {};
        // Another file system mounted below is not the session's to remove.
        if (::fstat(next.fd, &status) != 0 || status.st_dev != topStatus.st_dev)
            return false;
        // Listing it, and removing what it holds, take all three of its
        // owner's permissions.
        if ((status.st_mode & S_IRWXU) != S_IRWXU && status.st_uid == me)
            ::fchmod(next.fd, S_IRWXU);
        levels.push_back(Level{placeOf(status), name, {}});
        below = std::move(next);
    }
}

bool isGone(const std::string& name)
{
    return name.find(kGone) != std::string::npos;
}

// Removes the open folder of that name in the parent, whatever it holds,
// the mark last: only where the name still names it does the mark go, and
// where the folder then stays (the name a mount point now, or something
// written in it meanwhile) it is marked again, so that a sweep takes it.
bool removeFolder(int parent, const std::string& name, int folder, Walk& walk)
{
    if (!empty(folder, kMark, walk))
        return false;
    struct stat named {};
    struct stat opened {};
    if (parent < 0 || ::fstatat(parent, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) != 0
        || ::fstat(folder, &opened) != 0 || !(placeOf(named) == placeOf(opened)))
        return false;
    if (::unlinkat(folder, kMark, 0) != 0 && errno != ENOENT)
        return false;
    if (::unlinkat(parent, name.c_str(), AT_REMOVEDIR) == 0)
        return true;
    const Descriptor again(markFolder(folder, false));
    return false;
}

// Takes the folder of that name in the parent where it is this user's and
// its mark's lock is free; false where the sweep is to stop.
bool take(int parent, const std::string& name, const Where& here)
{
    const Descriptor folder(::openat(parent, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    struct stat status {};
    if (folder.fd < 0 || ::fstat(folder.fd, &status) != 0 || status.st_uid != ::geteuid())
        return true;
    // A folder without a mark is no session's this program can judge, unless
    // its name says its session stopped.
    const bool gone = isGone(name);
    const Descriptor mark(
        ::openat(folder.fd, kMark, O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    struct stat marked {};
    const bool isMarked = mark.fd >= 0 && ::fstat(mark.fd, &marked) == 0 && S_ISREG(marked.st_mode)
                          && marked.st_uid == ::geteuid();
    if (!isMarked && !gone)
        return true;
    // Held: its editor runs, or removes it. Taken, it is held until the
    // folder is gone.
    const bool locked = isMarked && lockWhole(mark.fd);
    if (isMarked && !locked && errno != ENOLCK && errno != EINVAL)
        return true;
    if (!gone) {
        char note[256];
        const ssize_t read = ::pread(mark.fd, note, sizeof note, 0);
        // An older editor, or one where the file system takes no lock, is
        // told only by the process its note names.
        const Named named = namedEditor(QByteArray(note, int(std::max<ssize_t>(read, 0))), here);
        if (named == Named::Running || named == Named::Elsewhere || (!locked && named == Named::NoOne))
            return true;
    }
    Walk walk;
    walk.sweeping = true;
    if (!walk.goOn(MaximaSessionFolders::Step::Judged, name.c_str()))
        return false;
    removeFolder(parent, name, folder.fd, walk);
    return !walk.stopped;
}

// A stopped session's folder, held as its session held it until it is gone.
struct Removal {
    Descriptor parent;
    std::string name;
    Descriptor folder;
    Descriptor mark;
};

// Removes a stopped session's folder; where it stops part-way or fails, the
// folder keeps its mark, and its name says it is gone, for a later sweep.
void removeStopped(Removal& removal)
{
    Walk walk;
    walk.sweeping = true;
    if (walk.goOn(MaximaSessionFolders::Step::Judged, removal.name.c_str()))
        removeFolder(removal.parent.fd, removal.name, removal.folder.fd, walk);
}

// The sweeps and the stopped sessions' removals begun beside the program's
// work, one after another in a thread of their own, which the program's end
// stops and waits for.
struct Sweeper {
    std::mutex mutex;
    std::condition_variable idle;
    std::deque<std::pair<QString, QString>> asked;
    std::deque<Removal> removals;
    std::thread thread;
    bool running = false;

    ~Sweeper()
    {
        gEnding = true;
        std::unique_lock<std::mutex> lock(mutex);
        asked.clear();
        // Their folders keep their marks, free once these go.
        removals.clear();
        idle.wait(lock, [&] { return !running; });
        lock.unlock();
        if (thread.joinable())
            thread.join();
    }

    // Runs the thread unless it runs; under the mutex.
    void runBeside()
    {
        if (running)
            return;
        // A thread that ended needs the mutex no more: it is joined at once.
        if (thread.joinable())
            thread.join();
        try {
            thread = std::thread([this] { run(); });
            running = true;
        } catch (const std::system_error&) {
            // No thread to be had: a later start sweeps.
            asked.clear();
            removals.clear();
        }
    }

    void run()
    {
        // It yields to all else of the user's: the lowest processor priority
        // and the idle class of disk priority, for its thread alone.
        if (gYielding) {
            const long self = ::syscall(SYS_gettid);
            ::setpriority(PRIO_PROCESS, id_t(self), 19);
            constexpr int kOfProcess = 1;
            constexpr int kIdleClass = 3 << 13;
            ::syscall(SYS_ioprio_set, kOfProcess, self, kIdleClass);
        }
        for (;;) {
            std::pair<QString, QString> next;
            std::unique_ptr<Removal> removal;
            {
                std::lock_guard<std::mutex> lock(mutex);
                if ((asked.empty() && removals.empty()) || gEnding) {
                    running = false;
                    idle.notify_all();
                    return;
                }
                // A stop's own folder first: it is the user's latest.
                if (!removals.empty()) {
                    removal = std::make_unique<Removal>(std::move(removals.front()));
                    removals.pop_front();
                } else {
                    next = std::move(asked.front());
                    asked.pop_front();
                }
            }
            try {
                if (removal)
                    removeStopped(*removal);
                else
                    MaximaSessionFolders::sweep(next.first, next.second);
            } catch (...) {
                // What cannot be removed now is taken by a later start's sweep.
            }
        }
    }
};

Sweeper& sweeper()
{
    static Sweeper instance;
    return instance;
}

#endif

} // namespace

#ifdef __linux__

MaximaSessionFolder::~MaximaSessionFolder()
{
    removeBeside();
}

std::unique_ptr<MaximaSessionFolder> MaximaSessionFolder::make(const QString& parent, const QString& prefix,
                                                               QString& error)
{
    QByteArray path = QFile::encodeName(parent + QLatin1Char('/') + prefix + QStringLiteral("XXXXXX"));
    if (!::mkdtemp(path.data())) {
        error = QString::fromLocal8Bit(std::strerror(errno));
        return nullptr;
    }
    std::unique_ptr<MaximaSessionFolder> folder(new MaximaSessionFolder);
    folder->path_ = QFile::decodeName(path);
    folder->parent_ = parent;
    folder->name_ = path.mid(path.lastIndexOf('/') + 1).toStdString();
    folder->folder_ = ::open(path.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (folder->folder_ >= 0)
        folder->mark_ = markFolder(folder->folder_, true);
    if (folder->mark_ < 0) {
        error = QString::fromLocal8Bit(std::strerror(errno));
        return nullptr;
    }
    return folder;
}

bool MaximaSessionFolder::remove()
{
    if (folder_ < 0)
        return true;
    Walk all;
    const Descriptor parent(
        ::open(QFile::encodeName(parent_).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    const bool gone = removeFolder(parent.fd, name_, folder_, all);
    // The lock goes last: a folder left holds its mark, free for a sweep.
    if (mark_ >= 0)
        ::close(mark_);
    ::close(folder_);
    mark_ = -1;
    folder_ = -1;
    return gone;
}

void MaximaSessionFolder::removeBeside()
{
    if (folder_ < 0)
        return;
    Removal removal;
    removal.parent =
        Descriptor(::open(QFile::encodeName(parent_).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    removal.folder = Descriptor(std::exchange(folder_, -1));
    removal.mark = Descriptor(std::exchange(mark_, -1));
    removal.name = name_;
    // Renamed at once, while its lock is held: from now on no editor takes
    // it for a live session's. Where it cannot be (a mount point), it goes
    // by its name.
    struct stat status {};
    if (removal.parent.fd >= 0 && ::fstat(removal.folder.fd, &status) == 0) {
        const std::string gone = name_ + kGone + std::to_string(status.st_ino);
        if (::renameat(removal.parent.fd, name_.c_str(), removal.parent.fd, gone.c_str()) == 0)
            removal.name = gone;
    }
    // At the program's end its thread is gone: the folder keeps its mark,
    // which the next start's sweep takes.
    if (gEnding)
        return;
    Sweeper& sweeps = sweeper();
    std::lock_guard<std::mutex> lock(sweeps.mutex);
    if (gEnding)
        return;
    sweeps.removals.push_back(std::move(removal));
    sweeps.runBeside();
}

void MaximaSessionFolders::sweep(const QString& parent, const QString& prefix)
{
    const Descriptor folder(
        ::open(QFile::encodeName(parent).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    const Where here = Where::here();
    if (folder.fd < 0 || here.boot.isEmpty())
        return;
    const QByteArray start = QFile::encodeName(prefix);
    std::vector<std::string> names;
    const int listed = ::fcntl(folder.fd, F_DUPFD_CLOEXEC, 0);
    DIR* entries = listed >= 0 ? ::fdopendir(listed) : nullptr;
    if (!entries) {
        if (listed >= 0)
            ::close(listed);
        return;
    }
    while (const dirent* entry = ::readdir(entries))
        if (std::strncmp(entry->d_name, start.constData(), size_t(start.size())) == 0)
            names.emplace_back(entry->d_name);
    ::closedir(entries);
    for (const std::string& name : names)
        if (gEnding || !take(folder.fd, name, here))
            return;
}

void MaximaSessionFolders::sweepBeside(const QString& parent, const QString& prefix)
{
    Sweeper& sweeps = sweeper();
    std::lock_guard<std::mutex> lock(sweeps.mutex);
    if (gEnding)
        return;
    const std::pair<QString, QString> asked(parent, prefix);
    if (std::find(sweeps.asked.begin(), sweeps.asked.end(), asked) == sweeps.asked.end())
        sweeps.asked.push_back(asked);
    sweeps.runBeside();
}

void MaximaSessionFolders::waitForSweeps()
{
    Sweeper& sweeps = sweeper();
    std::unique_lock<std::mutex> lock(sweeps.mutex);
    sweeps.idle.wait(lock, [&] { return !sweeps.running; });
}

bool MaximaSessionFolders::waitForSweeps(std::chrono::milliseconds within)
{
    Sweeper& sweeps = sweeper();
    std::unique_lock<std::mutex> lock(sweeps.mutex);
    return sweeps.idle.wait_for(lock, within, [&] { return !sweeps.running; });
}

#else

MaximaSessionFolder::~MaximaSessionFolder()
{
    remove();
}

std::unique_ptr<MaximaSessionFolder> MaximaSessionFolder::make(const QString& parent, const QString& prefix,
                                                               QString& error)
{
    QByteArray path = QFile::encodeName(parent + QLatin1Char('/') + prefix + QStringLiteral("XXXXXX"));
    if (!::mkdtemp(path.data())) {
        error = QString::fromLocal8Bit(std::strerror(errno));
        return nullptr;
    }
    std::unique_ptr<MaximaSessionFolder> folder(new MaximaSessionFolder);
    folder->path_ = QFile::decodeName(path);
    return folder;
}

bool MaximaSessionFolder::remove()
{
    return path_.isEmpty() || QDir(std::exchange(path_, QString())).removeRecursively();
}

void MaximaSessionFolder::removeBeside()
{
    remove();
}

void MaximaSessionFolders::sweep(const QString&, const QString&) {}
void MaximaSessionFolders::sweepBeside(const QString&, const QString&) {}
void MaximaSessionFolders::waitForSweeps() {}
bool MaximaSessionFolders::waitForSweeps(std::chrono::milliseconds)
{
    return true;
}

#endif

void MaximaSessionFolders::setSeam(Seam seam)
{
    gSeam = seam;
}

void MaximaSessionFolders::setYielding(bool yielding)
{
    gYielding = yielding;
}
