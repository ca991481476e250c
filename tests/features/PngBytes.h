// The bytes of PNG pictures written by hand for the plot picture tests: a
// chunk with its length and check, and zlib streams of many zero bytes that
// are never held inflated.
#pragma once

#include <QByteArray>
#include <QtEndian>

#include <zlib.h>

namespace pngbytes {

inline QByteArray bigEndian(quint32 value)
{
    QByteArray bytes(4, '\0');
    qToBigEndian(value, bytes.data());
    return bytes;
}

// A chunk: its data's length, its type and data, and the CRC-32 of both.
inline QByteArray chunk(const char* type, const QByteArray& data)
{
    const QByteArray typed = QByteArray(type) + data;
    const uLong check = ::crc32(::crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(typed.constData()),
                                uInt(typed.size()));
    return bigEndian(quint32(data.size())) + typed + bigEndian(quint32(check));
}

// Deflate's bits, first bit lowest.
class BitWriter {
public:
    explicit BitWriter(QByteArray* out) : out_(out) {}
    void put(quint32 value, int bits)
    {
        for (int i = 0; i < bits; ++i)
            bit((value >> i) & 1u);
    }
    // A Huffman code goes highest bit first.
    void putCode(quint32 code, int bits)
    {
        for (int i = bits - 1; i >= 0; --i)
            bit((code >> i) & 1u);
    }
    void flush()
    {
        if (count_ > 0)
            out_->append(char(byte_));
        byte_ = 0;
        count_ = 0;
    }

private:
    void bit(quint32 b)
    {
        byte_ |= b << count_;
        if (++count_ == 8)
            flush();
    }
    QByteArray* out_;
    quint32 byte_ = 0;
    int count_ = 0;
};

// The zlib stream of n zero bytes in one block of deflate's fixed codes: a
// literal zero, then copies of 258 bytes from one byte back (13 bits each),
// then what is left as literals. Half a gigabyte of zeros takes 3 MB, and is
// never held.
inline QByteArray zeros(qint64 n)
{
    QByteArray out("\x78\x01", 2);
    BitWriter bits(&out);
    bits.put(1, 1); // the last block
    bits.put(1, 2); // of fixed codes
    const quint32 literalZero = 0x30;
    const quint32 length258 = 0xc5;
    bits.putCode(literalZero, 8);
    for (qint64 i = 0; i < (n - 1) / 258; ++i) {
        bits.putCode(length258, 8);
        bits.putCode(0, 5); // distance 1
    }
    for (qint64 i = 0; i < (n - 1) % 258; ++i)
        bits.putCode(literalZero, 8);
    bits.putCode(0, 7); // end of block
    bits.flush();
    // Adler-32 of zeros: the first sum stays 1, the second grows by 1 a byte.
    out += bigEndian(quint32((n % 65521) << 16) | 1u);
    return out;
}

} // namespace pngbytes
