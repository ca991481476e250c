// The one exception of the stream layer: a short read or write, or stored bytes
// that cannot be what a well-formed stream holds (a length past the end of its
// element, a negative count). Loaders and the clipboard reader catch it.
#pragma once

#include <exception>
#include <string>

class TIOException : public std::exception {
public:
    TIOException() = default;
    // The reason only helps the person who reads a log or a message box; callers
    // must not branch on it.
    explicit TIOException(std::string reason) : reason_(std::move(reason)) {}
    const char* what() const noexcept override;

private:
    std::string reason_;
};
