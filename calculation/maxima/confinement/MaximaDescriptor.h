// A file descriptor closed with its holder, for the walks of the session's
// folders, which open one folder relative to another.
#pragma once

#ifdef __linux__
#include <unistd.h>

#include <utility>

struct MaximaDescriptor {
    explicit MaximaDescriptor(int opened = -1) : fd(opened) {}
    MaximaDescriptor(MaximaDescriptor&& other) noexcept : fd(std::exchange(other.fd, -1)) {}
    ~MaximaDescriptor() { reset(); }
    MaximaDescriptor(const MaximaDescriptor&) = delete;
    MaximaDescriptor& operator=(const MaximaDescriptor&) = delete;
    MaximaDescriptor& operator=(MaximaDescriptor&& other) noexcept
    {
        reset(std::exchange(other.fd, -1));
        return *this;
    }
    void reset(int to = -1)
    {
        if (fd >= 0)
            ::close(fd);
        fd = to;
    }
    int fd;
};
#endif
