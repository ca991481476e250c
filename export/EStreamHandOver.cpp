/*
 * Each write first tests the stream's device, codec, byte order mark setting and status, then
 * either bypasses the stream's buffer or falls back to a QString.
 */
#include "export/EStreamHandOver.h"

#include <QIODevice>
#include <QString>
#include <QTextCodec>
#include <QTextStream>

#include <cstring>

namespace {

constexpr int kLatin1 = 4;
constexpr int kUtf8 = 106;

// Eight bytes at a time: the check runs over every byte written.
bool allAscii(const char* bytes, int n)
{
    quint64 any = 0;
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        quint64 block;
        std::memcpy(&block, bytes + i, 8);
        any |= block;
    }
    for (; i < n; ++i)
        any |= static_cast<unsigned char>(bytes[i]);
    // Bytes from 0x80 up have their top bit set, and OR keeps it: one 0xC3 among the n bytes makes
    // this false.
    return (any & 0x8080808080808080ULL) == 0;
}

bool takesBytesAsTheyAre(QTextStream* stream, const char* bytes, int n, bool utf8)
{
    QIODevice* device = stream->device();
    const QTextCodec* codec = stream->codec();
    if (!device || !codec || stream->generateByteOrderMark() || stream->status() != QTextStream::Ok)
        return false;
    const int mib = codec->mibEnum();
    if (mib == kUtf8 && utf8)
        return true;
    // Latin-1 0xE9 would become two bytes in UTF-8, so other input passes only if all ASCII.
    return (mib == kUtf8 || mib == kLatin1) && allAscii(bytes, n);
}

} // namespace

void EStreamHandOver::write(QTextStream* stream, const char* bytes, int n, bool utf8)
{
    if (n <= 0)
        return;
    if (!takesBytesAsTheyAre(stream, bytes, n, utf8)) {
        *stream << (utf8 ? QString::fromUtf8(bytes, n) : QString::fromLatin1(bytes, n));
        return;
    }
    // What the stream still holds goes first.
    stream->flush();
    if (stream->status() != QTextStream::Ok)
        return;
    // A short count is a failure too; the device was checked for null above.
    if (stream->device()->write(bytes, n) != n)
        stream->setStatus(QTextStream::WriteFailed);
}
