// One text style: a font family with bold and italic flags, a cache of one
// font per point size, and the shared character components of the style
// (the flyweights every container points to).
#pragma once

#include <QFont>
#include <QString>
#include <QtGlobal>
#include <map>

class ECharacterComp;

class EStyleEntry {
public:
    EStyleEntry(const QString& family, bool bold, bool italic, short id);
    ~EStyleEntry();
    EStyleEntry(const EStyleEntry&) = delete;
    EStyleEntry& operator=(const EStyleEntry&) = delete;

    // The entry keeps ownership of the font.
    QFont* getFont(int pointSize);
    // The one shared component of c in this style, for the life of the entry.
    // Any code unit has one, lone surrogates included. Reading a document asks
    // here for every character, so a made component is two array steps away.
    ECharacterComp* getComponent(QChar c)
    {
        const ushort code = c.unicode();
        if (ECharacterComp** page = pages_[code >> 8])
            if (ECharacterComp* comp = page[code & 0xFF])
                return comp;
        return makeComponent(c);
    }
    // Whether c is one of this entry's ASCII characters. Those lie in one
    // array, so the test is a pointer comparison: writers and readers that
    // walk a line unit by unit make it instead of a virtual call per unit.
    bool ownsAscii(const void* c) const { return quintptr(c) - asciiBegin_ < asciiBytes_; }
    // The components of the codes 0 to 127, in code order.
    ECharacterComp* asciiComponents() const { return ascii_; }
    // New families drop every cached font; the components stay valid.
    void setFont(const QString& family, bool bold, bool italic);

    short getId() const { return id_; }
    const QString& getFamily() const { return family_; }
    bool isBold() const { return bold_; }
    bool isItalic() const { return italic_; }

private:
    void dropFonts();
    ECharacterComp* makeComponent(QChar c);

    std::map<int, QFont*> fonts_;
    QString family_;
    bool bold_;
    bool italic_;
    short id_;
    // The components by code unit: 256 pages of 256, a page made on first use.
    // The first 128 point into ascii_, the rest are made one by one.
    ECharacterComp** pages_[256] = {};
    ECharacterComp* ascii_ = nullptr; // 128 components in one allocation
    quintptr asciiBegin_ = 0;
    quintptr asciiBytes_ = 0;
};
