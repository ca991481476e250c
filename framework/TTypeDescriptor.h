// The four-character type tag that names every stored element class and
// clipboard payload; compared by value and written as four bytes.
#pragma once

#include <cstring>

class TOutStream;

class TTypeDescriptor {
public:
    TTypeDescriptor() { std::memset(chars_, ' ', 4); }
    explicit TTypeDescriptor(const char* text)
    {
        std::memset(chars_, ' ', 4);
        for (int i = 0; i < 4 && text[i]; ++i)
            chars_[i] = text[i];
    }
    TTypeDescriptor(char a, char b, char c, char d) : chars_{a, b, c, d} {}

    bool operator==(const TTypeDescriptor& o) const { return std::memcmp(chars_, o.chars_, 4) == 0; }
    bool operator!=(const TTypeDescriptor& o) const { return !(*this == o); }
    bool operator<(const TTypeDescriptor& o) const { return std::memcmp(chars_, o.chars_, 4) < 0; }

    char at(int i) const { return chars_[i]; }
    void writeTo(TOutStream* out) const;

private:
    char chars_[4];
};
