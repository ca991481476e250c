// Whether a test may judge the code's memory by what the process holds, and
// how it reads that memory. AddressSanitizer keeps freed memory out of use
// for a while (its quarantine) and pads every block, so under it a process's
// resident memory tells of the sanitizer, not of the code: a bound on it is
// checked only in the other builds.
#pragma once

#include <QByteArray>
#include <QFile>

namespace testsupport {

#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kResidentMemoryIsTheCodes = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool kResidentMemoryIsTheCodes = false;
#else
inline constexpr bool kResidentMemoryIsTheCodes = true;
#endif
#else
inline constexpr bool kResidentMemoryIsTheCodes = true;
#endif

// A figure of /proc/self/status in bytes: "VmRSS", the memory resident now,
// or "VmHWM", the most resident since the process started or since
// resetPeakResident(); 0 where the kernel does not tell it.
inline long long statusBytes(const char* field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray key = QByteArray(field) + ':';
    for (QByteArray line = status.readLine(); !line.isEmpty(); line = status.readLine())
        if (line.startsWith(key))
            return line.mid(key.size()).trimmed().split(' ').value(0).toLongLong() * 1024;
    return 0;
}

// Makes VmHWM the memory resident now; false where the kernel does not offer
// that, and then only what is resident afterwards can be judged.
inline bool resetPeakResident()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    return clear.open(QIODevice::WriteOnly) && clear.write("5") == 1;
}

} // namespace testsupport
