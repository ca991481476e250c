// How long the processes of a confined start live: no longer than the editor,
// however it ends, nor than the program they run, and for a session's
// requests, nothing a request started lives past its answer. The editor's
// child never runs the program: it stays a keeper that runs none of it,
// adopts what the program's processes leave behind (so no process they make
// becomes the editor's), and holds the far end of a pipe only the editor
// writes to. When that pipe ends (the editor is gone, by a crash, a signal
// or a quit, or it let the start go) or the program ends, the keeper ends
// every process below it and then itself. The editor finds the program below
// the keeper, reads the processor time of the group they share, and marks
// each session's folder with its own identity, so that the start of a later
// session removes the folders of editors that are gone.
#pragma once

#include <QString>

class MaximaLifetime {
public:
    // In the editor, before the fork: the pipe the keeper watches.
    MaximaLifetime();
    ~MaximaLifetime();
    MaximaLifetime(const MaximaLifetime&) = delete;
    MaximaLifetime& operator=(const MaximaLifetime&) = delete;

    // In the child between fork and exec, its limits set: only async-signal-
    // safe calls. The child stays the keeper and never returns from here;
    // the process that goes on towards the program returns true, dying with
    // the keeper. In a process namespace made before this, that process is
    // the namespace's first and tells the keeper how the program ended
    // through told() (MaximaOwnNetwork::enterProcesses). False, with errno,
    // where the keeper could not be set up; the caller must not go on.
    bool keep(bool ownProcesses) const noexcept;
    // In the process keep() returned true in: where to write the program's
    // wait status.
    int told() const noexcept { return told_; }

    // In the editor: lets the start go; the keeper ends all of it.
    void release();

    // In the editor once the child has started: the process below the
    // keeper that runs the program (below the namespace's first process in
    // processes of its own); the keeper where none is seen.
    static long long programOf(long long keeper, bool ownProcesses);
    // Ends every process below the keeper but the program and what runs it
    // (the processes between the two). Answers how many it ended.
    static int endLeftovers(long long keeper, long long program);
    // Ends every process of the group a keeper leads, those it left behind
    // included.
    static void endGroup(long long leader);
    // The processor time, in clock ticks, that the group's live processes
    // have used so far; -1 where /proc does not tell.
    static long long groupTicks(long long leader);

    // Marks the session's folder, made afresh, as this editor's.
    static bool markFolder(const QString& folder);
    // Removes the marked folders whose name starts with the prefix in the
    // parent folder, of this user, whose editor is gone.
    static void sweepFolders(const QString& parent, const QString& prefix);

private:
    // The editor's end and the keeper's.
    int editorEnd_ = -1;
    int keeperEnd_ = -1;
    // Written in the child only.
    mutable int told_ = -1;
};
