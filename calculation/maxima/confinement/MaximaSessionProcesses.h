// The editor's walks of /proc over the processes of a confined start: the
// program below its keeper, what a request left running, the program held
// between requests, and the process group a keeper leads, whose processor
// time it reads and which it ends.
// Each walk judges a process by what /proc shows of it at that moment, and
// acts only on what is still the one it saw.
#pragma once

class MaximaControlGroup;

class MaximaSessionProcesses {
public:
    // In the editor once the child has started: the process below the
    // keepers that runs the program, which leads the program's process
    // group; the outer keeper where none is seen.
    static long long programOf(long long keeper);
    // After a request: ends every process of the program's process group and
    // below the outer keeper but the program and what runs it (the inner
    // keeper between the two), those whose main thread left while others run
    // included, stopped or not; returns once each has ended, with the program
    // going on. Mostly nothing is left, which the kernel's lists tell at once;
    // a child the program makes after that look is the next one's (the
    // next request's, or the hold's). Where anything is left, the group is
    // stopped as a whole and emptied round by round; below the keeper what is
    // outside the group is stopped as it is found, and all of it killed once
    // a walk finds nothing new left running, or once a walk has taken too
    // long, after which the walks go on: it returns only once nothing is left
    // running. With the start's control group, its members are read instead
    // of /proc and of what is below the keeper. Answers how many it ended.
    static int endLeftovers(long long keeper, long long program, const MaximaControlGroup* group = nullptr);

    // How the program is held between requests, as hold() left it, for its
    // release to check.
    struct Hold {
        enum class How { None, Stopped, Frozen };
        How how = How::None;
        // Whether every thread of the program had taken its stop, or the
        // group held apart was frozen, as the hold began; a process held in
        // the kernel past the cleanup's time may not have yet.
        bool complete = false;
        // The processor time the held processes had used as the hold began,
        // in nanoseconds; -1 where it cannot be read. Counted in steps of
        // grain nanoseconds (a clock tick where the scheduler's own count
        // cannot be read).
        long long used = -1;
        long long grain = 0;
    };
    // Holds the program, once it has nothing of its own running, until
    // release(): what is left of its requests is ended as by endLeftovers,
    // and the program is held where no signal undoes it, in the start's
    // control group's group held apart, frozen; without such a group, its
    // process group is stopped, which a continue would undo (the filter
    // leaves the program no way to send one). Waits for the stop or the
    // freeze without spinning.
    static Hold hold(long long keeper, long long program, const MaximaControlGroup* group = nullptr);
    // Lets the held program go on; true where anything held ran while it
    // was held: it was continued or thawed, or used the processor beyond
    // the moment it takes to leave it as the hold begins.
    static bool release(const Hold& held, long long keeper, long long program,
                        const MaximaControlGroup* group = nullptr);
    // True while the program is held as hold() left it: a release that was
    // not made, or did not take.
    static bool stillHeld(const Hold& held, long long program, const MaximaControlGroup* group = nullptr);
    // Told, on the calling thread alone, as a wait of a cleanup there that
    // has lasted longer than a process takes to stop or end on a busy
    // machine begins (true), a wait on what the kernel holds, and as it ends
    // (false); null for none.
    static void watchLongWaits(void (*watcher)(bool begins));
    // Ends every process of the group a keeper leads, those it left behind
    // and a leader whose main thread left while others run included.
    static void endGroup(long long leader);
    // The processor time, in clock ticks, that the group's live processes
    // have used so far; -1 where /proc does not tell.
    static long long groupTicks(long long leader);
};
