// A confined start's control group (cgroup version 2) of its own, where the
// system delegates a part of the hierarchy to this user: the group bounds the
// memory and the processes of all the start's processes together, which the
// limits of each process cannot, and lists them exactly, so that what a
// request left is found and the whole start ends through it. The editor makes
// the group and opens the file that moves a process into it; the child moves
// itself in between fork and exec, before it forks anything else, so that
// every process of the start is born inside. Between two requests the
// program's own processes are held in a group of their own below it, frozen
// (cgroup.freeze), which no signal undoes; the keepers stay outside, free to
// end the session should the editor go meanwhile.
// On a systemd machine the delegation is asked of the user's service manager
// as flatpak asks for its applications: a transient scope with Delegate=yes,
// started through its D-Bus call StartTransientUnit with the editor's own
// process, which busctl makes without a library of D-Bus's in the editor.
#pragma once

#include <QString>

#include <vector>

class MaximaControlGroup {
public:
    // In the editor, before the fork: a group of its own below the delegated
    // folder, with each limit the kernel offers there (0 for none): the
    // bytes of memory (swap included) and the tasks (threads included).
    MaximaControlGroup(const QString& delegated, unsigned long long mostMemory, unsigned long long mostTasks);
    // Ends whatever runs in it and removes it.
    ~MaximaControlGroup();
    MaximaControlGroup(const MaximaControlGroup&) = delete;
    MaximaControlGroup& operator=(const MaximaControlGroup&) = delete;

    // False when the group could not be made; error() tells why (an errno).
    bool isValid() const { return procs_ >= 0; }
    int error() const { return error_; }
    // The group's folder.
    QString folder() const { return folder_; }
    // Whether the kernel holds the group to the limit asked for.
    bool limitsMemory() const { return limitsMemory_; }
    bool limitsTasks() const { return limitsTasks_; }

    // In the child between fork and exec: only async-signal-safe calls.
    // Moves the calling process into the group; false with errno.
    bool enter() const noexcept;

    // In the editor: the processes in the group now, those in the group held
    // apart below it included, by their numbers as the editor sees them;
    // false where the group cannot be read.
    bool members(std::vector<long long>& pids) const;
    // True while the process of that number is in this group or the one
    // held apart below it.
    bool holds(long long pid) const;
    // Ends every process in the group and waits, up to the time given, until
    // none is left; true once it is empty.
    bool end(int timeoutMs);

    // The group held apart below this one ("program"), which the editor
    // freezes between requests: the program, moved there at its first hold,
    // and all it starts from then on. The keepers stay in this group, whose
    // limits bound both. Each of these is for the editor's thread that holds
    // the program.
    // Whether the kernel freezes groups here (cgroup.freeze, Linux 5.2 on).
    bool freezes() const;
    // True once the process of that number is in the group held apart;
    // otherwise makes that group where it is not yet there and moves the
    // process (all its threads) into it. False with errno where it cannot.
    bool holdApart(long long pid) const;
    // Freezes the group held apart, or lets it go on; false with errno.
    bool setFrozen(bool frozen) const;
    // 1 while the kernel has frozen every process of the group held apart,
    // 0 while it has not, -1 where that cannot be read.
    int frozen() const;
    // A descriptor of the group held apart's cgroup.events, which turns
    // ready (POLLPRI) as the group freezes or thaws; -1 with errno.
    int watchFrozen() const;
    // The processor time its processes have used, in microseconds, those
    // that have ended included; -1 where it cannot be read.
    long long usedApart() const;
    // The processes in the group held apart now; false where it cannot be
    // read (as where it was never made).
    bool membersApart(std::vector<long long>& pids) const;

    // The folder delegated to this user where sessions make their groups,
    // found on the first ask of a program run (asking the user's service
    // manager where one runs); empty where the system delegates none.
    static QString delegation();
    // Finds it now: the user's service manager, where one is reached through
    // busctl on the search path, is asked for a scope with the editor in it;
    // once the editor is in, it moves into a leaf of the scope ("editor"), so
    // that the scope can hand its controllers on to the sessions' groups.
    static QString findDelegation();
    // Tests stand for another system: the folder stands for the delegation
    // found (empty for none) until restoreDelegation(), after which the next
    // ask finds it again.
    static void standInDelegation(const QString& folder);
    static void restoreDelegation();

private:
    // The group held apart, below folder_.
    QString apart() const;

    QString folder_;
    // Whether the group held apart was made.
    mutable bool madeApart_ = false;
    // The group's cgroup.procs, open for writing; -1 where none was made.
    int procs_ = -1;
    int error_ = 0;
    bool limitsMemory_ = false;
    bool limitsTasks_ = false;
};
