// The LaTeX character table: for each UTF-16 character, the LaTeX text that
// stands for it and how the writer treats it (part of a letter run, a symbol,
// a relation or a space). Filled once at start-up and only read afterwards.
// Beside the text of each row the record keeps the forms the writer needs in
// running text and in math, so that the output stays 7-bit ASCII and compiles
// in whichever mode a character lands.
#pragma once

#include <QChar>
#include <QString>
#include <map>
#include <string>
#include <vector>

class TeXCharInfo {
public:
    // An invisible character (a soft hyphen, a zero width space, a joiner)
    // is written only as what it means, in the mode the output stands in,
    // and never changes that mode: the page shows nothing there.
    // A combining mark (an accent pasted as its own character after its
    // letter) is written as the accent on the letter before it; alone, as
    // the accent over nothing.
    enum Mode { kLetter = 0, kSymbol = 1, kRelation = 2, kSpace = 3, kInvisible = 4, kMark = 5 };

    // A record made without values: a letter whose text is "unknown".
    TeXCharInfo();
    TeXCharInfo(int mode, std::string text);
    TeXCharInfo(int mode, std::string text, std::string textForm, std::string mathForm);

    // Fills the table; called once at start-up (a second call changes nothing).
    static void init();
    // A copy of the character's record, or of the "unknown" record.
    static TeXCharInfo getCharInfo(QChar c);
    static bool hasEntry(QChar c);
    // The character's record in place, or null when it has none: the one
    // look-up the writer makes per character.
    static const TeXCharInfo* find(QChar c) { return index_.empty() ? nullptr : index_[c.unicode()]; }
    static int entryCount() { return int(entries_.size()); }

    // What stands for a visible character without an entry, so that no
    // character is lost: "[U+263A]" in verbatim, in a typewriter box elsewhere.
    static std::string visibleCode(uint code);

    int mode = kLetter;
    std::string text;
    // The form written in running text (symbol commands that exist only in
    // math are wrapped in "$...$") and in math (text accents in "\mbox{}").
    std::string textForm;
    std::string mathForm;
    // The package each form's command needs (blackboard letters amsfonts,
    // the AMS symbols amssymb), or null.
    const char* textPackage = nullptr;
    const char* mathPackage = nullptr;
    // For a mark: the accent command that takes the letter as its argument
    // in running text ("\\'") and in math ("\\acute"), either empty where
    // that mode has none, and whether the mark hangs below the letter (an
    // accent above goes inside one below, and takes the dot off an i or j).
    std::string textAccent;
    std::string mathAccent;
    bool below = false;

private:
    static std::map<QChar, TeXCharInfo> entries_;
    // Every UTF-16 unit straight to its record in entries_ (map nodes never
    // move), so that the writer pays an index rather than a tree search.
    static std::vector<const TeXCharInfo*> index_;
};
