// How the export writers pass the bytes they made to the text stream they
// were given. The writers make bytes, not text: when the stream writes to a
// device in an encoding that turns those bytes into themselves (UTF-8, or
// ASCII text in an ASCII-compatible encoding), the bytes go straight to the
// device, sparing a decoding and an encoding of every byte; otherwise they
// are decoded and written as text, as any other writer of the stream does.
#pragma once

class QTextStream;

namespace EStreamHandOver {

// The n bytes, UTF-8 when utf8 is set, else Latin-1, to the stream. A write
// the device refuses leaves the stream in its write-failed state, as a
// refused text write does.
void write(QTextStream* stream, const char* bytes, int n, bool utf8);

} // namespace EStreamHandOver
