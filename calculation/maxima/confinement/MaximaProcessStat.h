// What the kernel tells of a process in /proc/<pid>/stat, read by the keeper
// (between fork and exec, where nothing may allocate), by the editor's walks
// over a session's processes and by the peer check. The process names
// itself (its name may hold spaces and parentheses), so the fields are
// counted from the last ')' of the line.
#pragma once

struct MaximaProcessStat {
    // The state's letter: R, S, D, Z (a zombie), X (dead), ...
    char state = 0;
    // The parent's number and the process group's; -1 where the line ends
    // before them.
    long long parent = -1;
    long long group = -1;
    // The processor time, in clock ticks, of the process and of the
    // children it has waited for: a compiler's time moves there when it
    // ends.
    long long ticks = 0;
    // The start, in clock ticks after the boot: tells a process from a later
    // one of the same number.
    unsigned long long started = 0;
    // True when the line held every field up to the start.
    bool complete = false;

    // A zombie is ended already: its parent takes it away.
    bool zombie() const noexcept { return state == 'Z' || state == 'X'; }

    // The fields of a stat line of that many bytes (no ending zero needed);
    // those the line does not hold keep their defaults. Only async-signal-
    // safe, and allocates nothing.
    static MaximaProcessStat parse(const char* line, long length) noexcept;
    // The stat of that process as /proc shows it now; not complete where the
    // process is gone or its stat cannot be read.
    static MaximaProcessStat of(long long pid);
};
