// The process-wide table between the characters typed into document
// mathematics and the symbol names that expression trees carry. The math
// grammar asks it how to class and name each character it reads; the result
// builder asks it which character stands for a name ("kxPi", "<=").
#pragma once

#include <atomic>
#include <map>
#include <string>

class UnicodeDictionary {
public:
    enum CharClass {
        Unknown = 0,     // not in the table (never stored)
        Letter = 1,      // a letter or '_': starts or continues a multi-character name
        NamedSymbol = 2, // stands alone for a named symbol
        Digit = 3,       // continues a name, makes numbers
        Relation = 4     // a comparison character
    };

    static UnicodeDictionary* getInstance();
    static void shutDown();

    bool containsName(const std::string& name) const;
    // The character of a name; 0 for a name that is not in the table.
    unsigned short translateName(const std::string& name) const;
    // The name of a character; empty for a character that is not in the table.
    std::string translateCharacter(unsigned short c) const;
    CharClass getClass(unsigned short c) const;

private:
    UnicodeDictionary();
    void addEntry(unsigned short c, const char* name, CharClass cls);

    // Misses never enter anything: a probe for an unknown name must not make
    // containsName answer true afterwards, or the result builder would write
    // character 0 into the document for it.
    std::map<unsigned short, std::string> names_;
    std::map<unsigned short, CharClass> classes_;
    std::map<std::string, unsigned short> characters_;
    // The classes of the codes below 128 again, for the parser's hot path: it
    // asks for the class of every character it reads.
    CharClass asciiClasses_[128];

    // Made by the first parse of any thread; two parses starting at once
    // must find one table.
    static std::atomic<UnicodeDictionary*> instance_;
};
