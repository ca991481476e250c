// The link operations over frames: puts collect one packet's tokens and
// endPacket hands the frame to the transport; nextPacket takes the next
// frame from the transport, decodes it whole and lets the gets walk its
// tokens. Transports (the pipe, the tests' memory buffer) only move bytes.
#pragma once

#include "calculation/mathematica/ILink.h"
#include "calculation/mathematica/LinkFrame.h"

#include <string>
#include <vector>

class FrameLink : public ILink {
public:
    // The kind of the frames the back-end sends: one expression each.
    static constexpr int kExpressionPacket = 1;
    // The kind a kernel sends once when it is ready for requests.
    static constexpr int kReadyPacket = 8;

    void putFunction(const std::string& head, int count) override;
    void putNext(int type) override;
    void putArgCount(int count) override;
    void putSymbol(const std::string& name) override;
    void putString(const std::string& utf8) override;
    void putInteger(const std::string& digits) override;
    void putReal(const std::string& text) override;
    void endPacket() override;

    int nextPacket() override;
    void newPacket() override;
    int getType() override;
    int getNext() override;
    bool getArgCount(int* count) override;
    bool getSymbol(std::string* name) override;
    bool getString(std::string* utf8) override;
    bool getNumberText(std::string* text) override;

    int error() const override { return error_; }
    std::string errorMessage() const override { return message_; }
    void clearError() override;

    bool isDead() const { return dead_; }

protected:
    // Sends one whole frame; false when the peer cannot take it.
    virtual bool sendBytes(const std::string& bytes) = 0;
    // Waits for the next whole frame: its kind and payload, or false with
    // the reason (the transport has then set the link dead).
    virtual bool receiveFrame(int* kind, std::string* payload) = 0;

    void setError(int code, const std::string& message);
    // The peer is gone or broke the framing: every later operation fails.
    void setDead(const std::string& message);

private:
    bool takeAtom(char tag, std::string* text);

    std::string outgoing_;
    std::vector<LinkFrame::Token> tokens_;
    std::size_t next_ = 0;
    int error_ = kNoError;
    std::string message_;
    bool dead_ = false;
};
