// The names a folder lists, read with getdents64 into a buffer on the stack,
// for the walks of /proc that run between fork and exec or in the keeper:
// there only async-signal-safe calls are allowed and nothing may allocate,
// which rules out opendir and readdir.
#pragma once

#ifdef __linux__
#include <cstring>
#include <sys/syscall.h>
#include <unistd.h>

class MaximaFolderListing {
public:
    // Calls visit(name) for each name the open folder lists, "." and ".."
    // too, in the order the kernel gives them. Returns getdents64's last
    // answer: 0 once the whole folder was listed, negative (errno set) when
    // a listing failed. Safe after fork as long as visit is.
    template <class Visit>
    static long forEachName(int folder, Visit&& visit) noexcept
    {
        alignas(8) char entries[2048];
        long got;
        while ((got = ::syscall(SYS_getdents64, folder, entries, sizeof entries)) > 0) {
            for (long at = 0; at < got;) {
                // struct linux_dirent64: inode, offset, length, type, name.
                unsigned short length = 0;
                std::memcpy(&length, entries + at + 16, sizeof length);
                const char* name = entries + at + 19;
                at += length;
                visit(name);
            }
        }
        return got;
    }
};
#endif
