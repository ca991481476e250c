// One four-character id of the older document format: the characters packed
// into 32 bits, the first one most significant, compared as a whole value
// (so case matters). Files store it little-endian, the characters reversed.
#pragma once

#include <QString>
#include <QtGlobal>

class TLegacyIDType {
public:
    // The format's "null" id.
    constexpr TLegacyIDType() : id_(0x6E756C6Cu) {}
    constexpr explicit TLegacyIDType(qint64 value) : id_(quint32(value)) {}
    // The text needs four characters at least, none of the first four zero.
    constexpr TLegacyIDType(const char (&text)[5])
        : id_(quint32(uchar(text[0])) << 24 | quint32(uchar(text[1])) << 16 | quint32(uchar(text[2])) << 8
              | quint32(uchar(text[3])))
    {}

    constexpr bool operator==(TLegacyIDType other) const { return id_ == other.id_; }
    constexpr bool operator!=(TLegacyIDType other) const { return id_ != other.id_; }
    constexpr bool operator<(TLegacyIDType other) const { return id_ < other.id_; }
    constexpr bool operator==(qint64 value) const { return id_ == quint32(value); }
    constexpr qint64 toLong() const { return qint64(id_); }
    QString text() const
    {
        QString s;
        for (int shift = 24; shift >= 0; shift -= 8)
            s.append(QChar(ushort((id_ >> shift) & 0xFF)));
        return s;
    }

private:
    quint64 id_; // the 32-bit id, zero-extended
};
