// The generic layer of the JSON reader: turns JSON text into plain values held
// in boost::any (objects as maps, arrays as vectors, strings, doubles, booleans
// and a null pointer). Strings are read with every JSON escape; a lone
// backslash before another character keeps that character, which is how the
// apostrophes of older recordings were written. Nesting is bounded so that
// hostile text cannot exhaust the stack.
#pragma once

#include <boost/any.hpp>

#include <map>
#include <string>
#include <vector>

typedef std::map<std::string, boost::any> JSONObject;
typedef std::vector<boost::any> JSONArray;

class JSONValueReader {
public:
    enum { MaxDepth = 256 };

    explicit JSONValueReader(const std::string& text) : text_(text) {}

    // Reads one value after leading white space; false when the text is not
    // JSON. What follows the value is not looked at.
    bool readValue(boost::any& value);
    std::size_t position() const { return pos_; }

private:
    void skipSpace();
    bool readAny(boost::any& value, int depth);
    bool readObject(boost::any& value, int depth);
    bool readArray(boost::any& value, int depth);
    bool readString(std::string& out);
    bool readNumber(boost::any& value);
    bool readWord(const char* word);
    bool readHex4(unsigned& code);

    const std::string& text_;
    std::size_t pos_ = 0;
};
