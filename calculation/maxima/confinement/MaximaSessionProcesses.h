// The editor's walks of /proc over the processes of a confined start: the
// program below its keeper, what a request left running, and the process
// group a keeper leads, whose processor time it reads and which it ends.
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
    // Ends every process of the program's process group and below the outer
    // keeper but the program and what runs it (the inner keeper between the
    // two), those whose main thread left while others run included, stopped
    // or not; returns once each has ended. The group is stopped as a whole
    // and emptied round by round, and stays stopped, the program with it,
    // which has taken its stop once this returns: nothing of the program's
    // runs until resume(). Below the keeper what is outside the group is
    // stopped as it is found, and all of it killed once a walk finds nothing
    // new left running, or once a walk has taken too long, after which the
    // walks go on: it returns only once nothing is left running. With the
    // start's control group, its members are read instead of /proc and of
    // what is below the keeper. Answers how many it ended.
    static int endLeftovers(long long keeper, long long program, const MaximaControlGroup* group = nullptr);
    // Told, on the calling thread alone, as a wait of a cleanup there that
    // has lasted longer than a process takes to stop or end on a busy
    // machine begins (true), a wait on what the kernel holds, and as it ends
    // (false); null for none.
    static void watchLongWaits(void (*watcher)(bool begins));
    // Continues the program and what runs it within its group, which
    // endLeftovers left stopped; whatever else of the group is there stays
    // stopped.
    static void resume(long long keeper, long long program);
    // Ends every process of the group a keeper leads, those it left behind
    // and a leader whose main thread left while others run included.
    static void endGroup(long long leader);
    // The processor time, in clock ticks, that the group's live processes
    // have used so far; -1 where /proc does not tell.
    static long long groupTicks(long long leader);
};
