// How long the processes of a confined start live: no longer than the editor,
// however it ends, nor than the program they run, whatever befalls one of the
// processes that keep them. The editor's child never runs the program: it
// execs the keeper program (calculation/maxima/confinement/keeper) as the outer keeper,
// and its child execs it as the inner keeper, the program's parent; so each
// holds little of its own (about 100 KiB), none of the editor's memory. The
// program leads a process group of its own below them, which nothing it
// starts may leave, and dies with the inner keeper. Each keeper adopts what the program's
// processes leave behind (so no process they make becomes the editor's) and
// holds the far end of a pipe only the editor writes to; when that pipe ends
// (the editor is gone, by a crash, a signal or a quit, or it let the start
// go), when the program ends or when the other keeper is gone, it ends every
// process below it, the program's group as a whole first (the outer keeper
// through a handle on the program, with nothing of the inner one, which it
// ends after), and the inner one also a stopped outer one. Where nothing
// else keeps the program's signals to its own group, the inner keeper
// answers them.
#pragma once

#include <QString>
#include <QStringList>

class MaximaKeeper {
public:
    // In the editor, before the fork: the pipe the keepers watch.
    MaximaKeeper();
    ~MaximaKeeper();
    MaximaKeeper(const MaximaKeeper&) = delete;
    MaximaKeeper& operator=(const MaximaKeeper&) = delete;

    // In the editor: whether the keeper program was found and opened, once
    // per run of the editor, so that a file swapped later is not what the
    // child runs. No confined program may start without it.
    static bool found();
    // Where it was found, or where it was looked for.
    static QString where();
    // Where the keeper program is looked for, in this order, from the folder
    // of the running program: beside it (the build folder, where the tests
    // and benchmarks run too), then where an installation puts it.
    static QStringList places(const QString& programFolder);

    // In the child between fork and exec, its limits set: only async-signal-
    // safe calls. Forks; this process execs the keeper program and never
    // returns, its child returns true and goes on. keepOuter() in the
    // editor's child, then keepInner() in the process it returned in (in
    // processes of their own, the namespace's first, once its /proc is the
    // namespace's), which leaves the program's process, leading a group of
    // its own. False, with errno, in the process that must not go on.
    bool keepOuter(bool ownProcesses) const noexcept;
    bool keepInner(bool ownProcesses) const noexcept;
    // In the program's process: its keepers' numbers as it names them; the
    // outer keeper's is 0 where it is outside the program's processes.
    long innerKeeper() const noexcept;
    long outerKeeper() const noexcept { return outer_; }

    // In the editor: lets the start go; the keepers end all of it.
    void release();

    // In the editor, before the fork: the inner keeper makes the program's
    // connects to this port (keeper/TarvolinKeeper.cpp), told of them
    // through the descriptor the program hands it (handNotices()).
    void makeConnects(unsigned short port) { connectPort_ = port; }
    // The same for the program's signals to a process by its number, which
    // the inner keeper lets through only to the program's own group.
    void answerSignals() { answersSignals_ = true; }
    // In the program's process between fork and exec, once its filter is
    // installed: hands the inner keeper the filter's notices. False, with
    // errno, where it could not.
    bool handNotices(int notices) const noexcept;

    // A descriptor the editor makes for the child, moved above the fixed
    // ones the keeper program takes (and closed where it was), so that the
    // child still holds it once it has placed those; -1, with errno, where
    // it cannot be.
    static int aboveKeepersDescriptors(int fd) noexcept;

private:
    bool keep(bool outer, bool ownProcesses) const noexcept;

    // The editor's end and the keepers'.
    int editorEnd_ = -1;
    int keeperEnd_ = -1;
    // Written in the child only: the pipe between the two keepers, and the
    // outer keeper's number as the program names it.
    mutable int report_[2] = {-1, -1};
    mutable long outer_ = 0;
    // The port whose connects the inner keeper makes, 0 for none, and the
    // program's end of the socket it hands the notices on.
    unsigned short connectPort_ = 0;
    bool answersSignals_ = false;
    mutable int noticeChannel_ = -1;
    // The keeper program, opened in the editor.
    int program_ = -1;
};
