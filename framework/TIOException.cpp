// A plain exception; the message is a hint for people, never parsed.
#include "framework/TIOException.h"

const char* TIOException::what() const noexcept
{
    return reason_.empty() ? "stream read or write failed" : reason_.c_str();
}
