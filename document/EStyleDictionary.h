// The five text styles (0 text, 1 italic, 2 bold, 3 math, 4 code), built from
// the text preferences and reached through the global gStyles from start-up
// to the end of the program.
#pragma once

class EStyleEntry;
class TextPrefs;

class EStyleDictionary {
public:
    enum StyleId : short { kText = 0, kItalic = 1, kBold = 2, kMath = 3, kCode = 4, kMixed = 5 };

    explicit EStyleDictionary(const TextPrefs* prefs);
    ~EStyleDictionary();
    EStyleDictionary(const EStyleDictionary&) = delete;
    EStyleDictionary& operator=(const EStyleDictionary&) = delete;

    // Null for an id outside 0 .. count - 1.
    EStyleEntry* findEntry(short id) const;
    // The entry for an id read from outside: ids that name no entry fall
    // back to the math style, so a component never points nowhere.
    EStyleEntry* entryOrMath(short id) const;
    EStyleEntry* getDefaultStyle() const { return entries_[kText]; }
    EStyleEntry* getItalicStyle() const { return entries_[kItalic]; }
    EStyleEntry* getMathStyle() const { return entries_[kMath]; }
    int getCount() const { return count_; }

    // New families for the five styles (every cached font is dropped); the
    // settings store is written too.
    void setBaseFonts(const TextPrefs* prefs);

private:
    int count_ = 0;
    EStyleEntry* entries_[16] = {};
};

extern EStyleDictionary* gStyles;
