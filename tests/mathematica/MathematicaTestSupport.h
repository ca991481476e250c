// Shared pieces of the Mathematica back-end tests: the fake kernel's place,
// a FullForm reader that turns the kernel's notation into frame payloads,
// and a link whose incoming frames are given by the test.
#pragma once

#include "calculation/mathematica/FrameLink.h"
#include "calculation/mathematica/LinkFrame.h"
#include "tests/support/TestPaths.h"

#include <deque>
#include <string>
#include <utility>

namespace mmatest {

inline QString fakeKernelPath()
{
    return tarvolinBuildPath(QStringLiteral("tarvolin_fake_kernel"));
}

// FullForm as the fake kernel logs it: Head[a, b], "strings", symbols,
// integers and reals. Appends the tokens to payload.
class FullFormEncoder {
public:
    explicit FullFormEncoder(const std::string& text) : s_(text) {}

    std::string payload()
    {
        std::string out;
        while (skip(), pos_ < s_.size())
            expression(out);
        return out;
    }

private:
    void skip()
    {
        while (pos_ < s_.size() && s_[pos_] == ' ')
            ++pos_;
    }

    std::string atom(char* tag)
    {
        skip();
        std::string text;
        if (pos_ < s_.size() && s_[pos_] == '"') {
            *tag = 'S';
            ++pos_;
            while (pos_ < s_.size() && s_[pos_] != '"') {
                if (s_[pos_] == '\\' && pos_ + 1 < s_.size())
                    ++pos_;
                text += s_[pos_++];
            }
            ++pos_;
            return text;
        }
        while (pos_ < s_.size() && s_[pos_] != '[' && s_[pos_] != ']' && s_[pos_] != ',' && s_[pos_] != ' ')
            text += s_[pos_++];
        *tag = LinkFrame::isIntegerText(text) ? 'I' : LinkFrame::isRealText(text) ? 'R' : 'Y';
        return text;
    }

    // An expression with its head applications, written into out.
    void expression(std::string& out)
    {
        char tag = 0;
        std::string head = atom(&tag);
        std::string written;
        LinkFrame::appendAtom(written, tag, head);
        skip();
        while (pos_ < s_.size() && s_[pos_] == '[') {
            ++pos_;
            std::string args;
            long count = 0;
            skip();
            if (pos_ < s_.size() && s_[pos_] == ']') {
                ++pos_;
            } else {
                while (pos_ < s_.size()) {
                    expression(args);
                    ++count;
                    skip();
                    const char c = pos_ < s_.size() ? s_[pos_++] : ']';
                    if (c == ']')
                        break;
                }
            }
            std::string compound;
            LinkFrame::appendCompound(compound, count);
            written = compound + written + args;
            skip();
        }
        out += written;
    }

    const std::string& s_;
    std::size_t pos_ = 0;
};

inline std::string payloadOf(const std::string& fullForm)
{
    return FullFormEncoder(fullForm).payload();
}

// A link whose peer is the test: incoming frames are queued beforehand, and
// what the back-end sends is kept as raw payloads.
class MemoryLink : public FrameLink {
public:
    void queue(int kind, const std::string& payload) { incoming_.emplace_back(kind, payload); }
    void queueForm(int kind, const std::string& fullForm) { queue(kind, payloadOf(fullForm)); }
    // Raw bytes that stand for the peer's whole remaining output.
    void queueBytes(const std::string& bytes) { raw_ += bytes; }

    bool open() override { return true; }
    void close() override {}

    std::vector<std::string> sent;

protected:
    bool sendBytes(const std::string& bytes) override
    {
        sent.push_back(bytes);
        return true;
    }

    bool receiveFrame(int* kind, std::string* payload) override
    {
        if (!incoming_.empty()) {
            *kind = incoming_.front().first;
            *payload = incoming_.front().second;
            incoming_.pop_front();
            return true;
        }
        std::size_t length = 0;
        std::size_t header = 0;
        switch (LinkFrame::parseHeader(raw_, kind, &length, &header)) {
        case LinkFrame::HeaderResult::kDone:
            if (raw_.size() >= header + length) {
                payload->assign(raw_, header, length);
                raw_.erase(0, header + length);
                return true;
            }
            setDead("the kernel closed the link in the middle of a packet");
            return false;
        case LinkFrame::HeaderResult::kBad:
            setDead("the kernel sent a malformed packet header");
            return false;
        default: setDead("the kernel closed the link"); return false;
        }
    }

private:
    std::deque<std::pair<int, std::string>> incoming_;
    std::string raw_;
};

} // namespace mmatest
