// The calls a child of the editor makes between fork and exec, shared by the
// confinement, the keeper and the namespace's first process. A copy of a
// threaded editor may take no lock and allocate nothing there, so each of
// these makes only async-signal-safe calls and keeps what it reads on the
// stack.
#pragma once

class MaximaAfterFork {
public:
    // Every descriptor numbered first or more, keep excepted, is closed, or
    // with onExecOnly made to close at exec; for kernels without
    // close_range() too.
    static void closeDescriptors(int first, bool onExecOnly, int keep = -1) noexcept;

    // The signal does what it does in a new process: the handlers in place
    // are the editor's.
    static void setSignalDefault(int signal) noexcept;

    // Calls each with every number in the text, as the kernel lists
    // children: numbers apart by spaces. The text may come in pieces; the
    // number it ends inside is kept in partial and inNumber for the next,
    // and after the last piece the caller ends it (each(partial) while
    // inNumber).
    template <typename Each>
    static void eachNumber(const char* text, long length, long long& partial, bool& inNumber,
                           Each each) noexcept
    {
        for (long at = 0; at < length; ++at) {
            const char c = text[at];
            if (c >= '0' && c <= '9') {
                partial = partial * 10 + (c - '0');
                inNumber = true;
            } else if (inNumber) {
                each(partial);
                partial = 0;
                inNumber = false;
            }
        }
    }
};
