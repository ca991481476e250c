// Puts held back until a whole tree has been written: the writer records
// into it and the tokens reach the link only when nothing was refused, so a
// refused tree never leaves half a packet on the link.
#pragma once

#include "calculation/mathematica/ILink.h"

#include <string>
#include <vector>

class LinkRecorder : public ILinkPut {
public:
    void putFunction(const std::string& head, int count) override
    {
        ops_.push_back({kFunction, head, count});
    }
    void putNext(int type) override { ops_.push_back({kNext, std::string(), type}); }
    void putArgCount(int count) override { ops_.push_back({kArgCount, std::string(), count}); }
    void putSymbol(const std::string& name) override { ops_.push_back({kSymbol, name, 0}); }
    void putString(const std::string& utf8) override { ops_.push_back({kString, utf8, 0}); }
    void putInteger(const std::string& digits) override { ops_.push_back({kInteger, digits, 0}); }
    void putReal(const std::string& text) override { ops_.push_back({kReal, text, 0}); }

    void replay(ILinkPut* link) const;
    // The tokens in the fake kernel's FullForm notation, for tests.
    std::string fullForm() const;
    bool empty() const { return ops_.empty(); }

private:
    enum Kind { kFunction, kNext, kArgCount, kSymbol, kString, kInteger, kReal };
    struct Op {
        Kind kind;
        std::string text;
        int number;
    };
    std::string formFrom(std::size_t& pos) const;

    std::vector<Op> ops_;
};
