// One text style: a font family with bold and italic flags, a cache of one
// font per point size, and the shared character components of the style
// (the flyweights every container points to).
#pragma once

#include <QFont>
#include <QString>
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
    ECharacterComp* getComponent(QChar c);
    // New families drop every cached font; the components stay valid.
    void setFont(const QString& family, bool bold, bool italic);

    short getId() const { return id; }
    const QString& getFamily() const { return family; }
    bool isBold() const { return bold; }
    bool isItalic() const { return italic; }

private:
    void dropFonts();

    std::map<int, QFont*> fonts;
    QString family;
    bool bold;
    bool italic;
    short id;
    ECharacterComp* characters[128];
    std::map<ushort, ECharacterComp*> otherCharacters;
};
