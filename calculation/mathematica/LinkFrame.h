// The byte framing between the back-end and a kernel program over a pipe:
// every packet is one frame of a header line and a payload of tokens. Pure
// standard C++ so that the fake kernel of the tests and the fuzz target use
// the very same code. docs/mathematica-link-framing.md describes the format.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace LinkFrame {

// Limits a peer cannot exceed: a larger frame or deeper nesting is a
// protocol violation, not a reason to allocate or recurse.
constexpr std::size_t kMaxPayload = 64u * 1024u * 1024u;
constexpr std::size_t kMaxHeader = 32;
constexpr int kMaxDepth = 256;

struct Token {
    char tag = 0;     // 'F' compound, 'S' string, 'Y' symbol, 'I' integer, 'R' real
    long count = 0;   // arguments of a compound
    std::string text; // the text of an atom
};

// Appending tokens to a payload.
void appendCompound(std::string& payload, long count);
void appendAtom(std::string& payload, char tag, const std::string& text);
// The whole frame for a payload.
std::string frame(int kind, const std::string& payload);

// Checks of atom texts, shared by the writer, the decoder and the kernel.
bool isSymbolName(const std::string& name);
bool isIntegerText(const std::string& text);
bool isRealText(const std::string& text);

enum class HeaderResult { kNeedMore, kBad, kDone };
// Reads the header at the start of bytes: its kind, payload length and the
// header's own length.
HeaderResult parseHeader(const std::string& bytes, int* kind, std::size_t* length, std::size_t* headerLength);

// Splits a payload into tokens; false with a reason when the payload is not
// a sequence of complete expressions within the limits.
bool decodePayload(const std::string& payload, std::vector<Token>* tokens, std::string* why);

} // namespace LinkFrame
