// The folders a session keeps its files in. Each holds a mark, a file its
// session's programs may neither write nor lock, on which the editor that
// made the folder holds a lock for as long as the session lives: the kernel
// lets the lock go as the editor ends, however it ends, in whatever process
// namespace it runs, and, where the file system takes locks across machines
// (NFS with its lock service), on whatever machine shares the folder. Where
// the file system takes no lock, the mark names the editor's process, its
// start, the boot, the machine and the process namespace instead, and only
// an editor of this machine can be judged: one of this boot by its process,
// in this process namespace alone, and one of an earlier boot as gone; a
// folder of another machine's editor, or of another process namespace's,
// is kept. At its session's stop a folder is renamed at
// once to a name that says it is gone and removed beside the stop; a later
// start's sweep takes the folders so named and the marked folders of this
// user whose lock it can take itself. Both remove by descriptors, never
// following a link, to any depth and whatever the names' bytes, the mark
// last: a removal that stops part-way, or a folder that stays, leaves the
// folder marked for the next sweep.
#pragma once

#include <QString>

#include <chrono>
#include <memory>
#include <string>

// One session's folder, made afresh, marked as this editor's and locked; it
// is removed as it goes.
class MaximaSessionFolder {
public:
    ~MaximaSessionFolder();
    MaximaSessionFolder(const MaximaSessionFolder&) = delete;
    MaximaSessionFolder& operator=(const MaximaSessionFolder&) = delete;

    // Makes a folder named with the prefix and a random part in the parent
    // folder, readable by this user only; null, with why in the error, where
    // it cannot be made or marked.
    static std::unique_ptr<MaximaSessionFolder> make(const QString& parent, const QString& prefix,
                                                     QString& error);

    QString path() const { return path_; }

    // Removes the folder and all it holds, the mark last, and lets go of its
    // lock. False where something is left: the folder keeps its mark, and a
    // later sweep takes it.
    bool remove();
    // The same beside the caller, which never waits for it (a stop of a
    // session whose programs left many files would): the folder takes a
    // name that says it is gone at once, and is removed, its lock held, in
    // the thread of the sweeps (waitForSweeps), which the program's end stops
    // after the entry it is removing. What is left then is the next start's
    // sweep's. Going, the folder goes so.
    void removeBeside();

private:
    MaximaSessionFolder() = default;

    QString path_;
    // The folder's name in its parent, as bytes.
    std::string name_;
    QString parent_;
    // The folder and its mark, on which the lock is held.
    int folder_ = -1;
    int mark_ = -1;
};

class MaximaSessionFolders {
public:
    // The start of the name of every session's folder.
    static constexpr char kPrefix[] = "tarvolin-maxima-";

    // Removes the folders whose name starts with the prefix in the parent
    // folder that are this user's, marked or named as gone, and whose mark's
    // lock it can take: no editor holds it. A folder with neither, another
    // user's, and a link are left alone. A mark that names its editor's
    // process number, start and boot and is locked by no one (an older
    // editor's, or one on a file system that takes no lock) is taken only
    // where that process is not seen running in this boot and process
    // namespace, or where it names an earlier boot of this machine (an older
    // editor's, which names neither, any earlier boot; and it is judged in
    // any process namespace).
    static void sweep(const QString& parent, const QString& prefix);
    // The same beside the caller, in a thread of its own at the lowest
    // priority, so that a start never waits for it; the program's end stops
    // it after the entry it is removing.
    static void sweepBeside(const QString& parent, const QString& prefix);
    // Waits until every sweep and removal begun beside has ended.
    static void waitForSweeps();
    // The same for at most that long; false where one still runs.
    static bool waitForSweeps(std::chrono::milliseconds within);

    // For the tests: called by a sweep once it judged a folder to be taken,
    // and by a removal beside before it begins, before either walks it
    // (Judged, with the folder's name), and after each entry it removed
    // (Removed, with the entry's name); answering false stops the walk
    // there, as the program's end stops it.
    enum class Step { Judged, Removed };
    using Seam = bool (*)(Step step, const char* name);
    static void setSeam(Seam seam);
    // For the tests: whether the thread beside yields to all else of the
    // user's, as it does unless a test says otherwise; taken as the thread
    // starts. A test that waits for what a removal left has it keep the
    // priority of the thread that begins it, which the other work of a busy
    // machine does not starve.
    static void setYielding(bool yielding);
};
