// How long the processes of a confined start live: no longer than the editor,
// however it ends, nor than the program they run. The editor's child never
// runs the program: it stays a keeper that runs none of it, adopts what the
// program's processes leave behind (so no process they make becomes the
// editor's), and holds the far end of a pipe only the editor writes to. When
// that pipe ends (the editor is gone, by a crash, a signal or a quit, or it
// let the start go) or the program ends, the keeper ends every process below
// it and then itself.
#pragma once

class MaximaKeeper {
public:
    // In the editor, before the fork: the pipe the keeper watches.
    MaximaKeeper();
    ~MaximaKeeper();
    MaximaKeeper(const MaximaKeeper&) = delete;
    MaximaKeeper& operator=(const MaximaKeeper&) = delete;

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

private:
    // The editor's end and the keeper's.
    int editorEnd_ = -1;
    int keeperEnd_ = -1;
    // Written in the child only.
    mutable int told_ = -1;
};
