// Builds files of the older document format byte by byte from its layouts
// (little-endian fields, reversed four-character ids, framed component
// records), so the legacy tests and their fixtures need no sample files.
#pragma once

#include <QByteArray>
#include <QtEndian>
#include <initializer_list>

class LegacyBytes {
public:
    LegacyBytes() = default;

    LegacyBytes& i8(int v)
    {
        bytes.append(char(v));
        return *this;
    }
    LegacyBytes& i16(int v)
    {
        char b[2];
        qToLittleEndian<qint16>(qint16(v), b);
        bytes.append(b, 2);
        return *this;
    }
    LegacyBytes& i32(qint64 v)
    {
        char b[4];
        qToLittleEndian<quint32>(quint32(v), b);
        bytes.append(b, 4);
        return *this;
    }
    LegacyBytes& f64(double v)
    {
        char b[8];
        qToLittleEndian<double>(v, b);
        bytes.append(b, 8);
        return *this;
    }
    // The four characters, first one most significant, stored little-endian.
    LegacyBytes& id(const char* four)
    {
        for (int i = 3; i >= 0; --i)
            bytes.append(four[i]);
        return *this;
    }
    // A length byte and the raw 8-bit characters.
    LegacyBytes& str(const QByteArray& s)
    {
        i8(s.size());
        bytes.append(s);
        return *this;
    }
    LegacyBytes& raw(const QByteArray& b)
    {
        bytes.append(b);
        return *this;
    }
    LegacyBytes& add(const LegacyBytes& other) { return raw(other.bytes); }
    // A component record: id, length (its own four bytes included, plus the
    // given error), body.
    LegacyBytes& record(const char* four, const LegacyBytes& body, int lengthError = 0)
    {
        id(four);
        i32(4 + body.bytes.size() + lengthError);
        return add(body);
    }
    // A counted group of records.
    LegacyBytes& group(std::initializer_list<LegacyBytes> records)
    {
        i32(qint64(records.size()));
        for (const LegacyBytes& r : records)
            add(r);
        return *this;
    }

    QByteArray bytes;
};

namespace legacy {

inline LegacyBytes chars(int style, const QByteArray& text)
{
    return LegacyBytes().record("chBk", LegacyBytes().i16(style).str(text));
}
inline LegacyBytes list(std::initializer_list<LegacyBytes> records)
{
    return LegacyBytes().group(records);
}
inline LegacyBytes paragraph(int format, qint32 id, std::initializer_list<LegacyBytes> records)
{
    return LegacyBytes().i16(format).i32(id).group(records);
}
// The preferences block body: a short, two booleans, the first page number,
// four longs, the page-number flag.
inline LegacyBytes prefsBlock(int firstPage, bool wantsNumbers)
{
    LegacyBytes body;
    body.i16(0).i8(1).i8(0).i16(firstPage).i32(0).i32(0).i32(0).i32(0).i8(wantsNumbers ? 1 : 0);
    return LegacyBytes().i16(2).i32(body.bytes.size()).add(body);
}

} // namespace legacy
