// Whether a test may judge the code's memory by what the process holds.
// AddressSanitizer keeps freed memory out of use for a while (its
// quarantine) and pads every block, so under it a process's resident memory
// tells of the sanitizer, not of the code: a bound on it is checked only in
// the other builds.
#pragma once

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

} // namespace testsupport
