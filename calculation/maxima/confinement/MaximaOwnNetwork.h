// A network and processes of the confined program's own: a new user
// namespace and in it a network holding only a loopback, processes and
// System V shared memory and message queues of its own, and a /proc of its
// own mounted over the machine's (under Landlock the program cannot read it
// at all), entered by the child between fork and exec. Nothing of the
// editor's, nor any other process of the user's, is visible there, so none
// can be signalled or have its limits changed.
// Landlock's TCP rule names a port, not an address, so on the machine's
// network the session's port would be open at every address; in a network
// of its own the program reaches nothing but what listens inside it. With a
// port given, the child listens on its loopback there before its program
// starts and hands the listening socket to the editor over a connected pair
// of sockets, so the editor accepts the program's connection inside the
// program's network. A folder given is held in a memory file system of the
// namespace's own, mounted over it, so that all the program writes there
// together is bounded; the editor sees the folder below, and reaches the
// mounted one only through a process of the namespace (/proc/<pid>/root).
#pragma once

#include <QString>
#include <QtGlobal>

#include <array>
#include <vector>

class MaximaOwnNetwork {
public:
    // In the editor, before the start; listenPort 0 for a network with no
    // listener (gnuplot's).
    explicit MaximaOwnNetwork(quint16 listenPort);
    ~MaximaOwnNetwork();
    MaximaOwnNetwork(const MaximaOwnNetwork&) = delete;
    MaximaOwnNetwork& operator=(const MaximaOwnNetwork&) = delete;

    // What entering came to: the step that failed, errno telling why.
    enum class Entered { Yes, NoUserNamespace, NoNetwork };
    // In the child: only async-signal-safe calls. Anything but Yes: the
    // child must not go on to exec.
    Entered enter() const noexcept;

    // In the editor, before the start: the folder to hold in a memory file
    // system of the namespace's own, of at most so many bytes and entries
    // (files and folders).
    void boundFolder(const QString& folder, quint64 bytes, quint64 entries);
    // The folder as bytes, or null for none.
    const char* boundedFolder() const { return folder_.empty() ? nullptr : folder_.data(); }
    // In the child once entered: mounts the file system over the folder,
    // readable and writable by this user only, and makes the mounted folder
    // the child's working folder. False, errno telling why, where it cannot;
    // true where there is no folder.
    bool mountBoundedFolder() const noexcept;

    // In the child once entered, its limits set, in the namespace's first
    // process: a new process namespace moves only the children made after
    // it, so the outer keeper's child is the first, which becomes the inner
    // keeper (MaximaKeeper) and so keeps the namespace, which ends with it.
    // Before it makes the program's process, it gets the namespace a /proc
    // of its own.
    void mountProcesses() const noexcept;

    // In the editor once the child has started: the listening socket the
    // child made, or -1 when none came within the time. The caller owns it.
    int takeListener(int timeoutMs);

    // Whether the kernel lets this user make a user namespace and in it the
    // others,
    // tried once per program run in a child of its own.
    static bool available();
    // Why not, in plain words; empty when it does.
    static QString unavailableReason();
    // Tests stand for another system: the probe's answer is used instead of
    // the kernel's; null restores the kernel's.
    using Probe = bool (*)();
    static void setProbe(Probe probe);

private:
    quint16 port_;
    // The editor's and the child's end of the pair the listener crosses.
    int editorEnd_ = -1;
    int childEnd_ = -1;
    // "inside outside 1": the user keeps its own ids inside, so that the
    // files it makes are its own.
    std::array<char, 48> uidMap_{};
    std::array<char, 48> gidMap_{};
    // The bounded folder, ended by a zero, and the file system's options.
    std::vector<char> folder_;
    std::array<char, 96> folderOptions_{};
};
