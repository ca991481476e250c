// The link to a Mathematica kernel as the back-end sees it: a writer of
// tokens that ends each expression as one packet, and a cursor over the
// tokens of the packet that came back. The back-end uses exactly these
// operations, so a pipe, a test double or any other transport can carry it.
#pragma once

#include <string>

// The put half, also implemented by the writer's recorder, so that a tree
// can be checked whole before a single token reaches the kernel.
class ILinkPut {
public:
    virtual ~ILinkPut() = default;

    // A compound with a symbol head; the next count expressions are its
    // arguments.
    virtual void putFunction(const std::string& head, int count) = 0;
    // With the compound token: a compound whose head is the next expression
    // written, followed by the count given to putArgCount.
    virtual void putNext(int type) = 0;
    virtual void putArgCount(int count) = 0;
    virtual void putSymbol(const std::string& name) = 0;
    virtual void putString(const std::string& utf8) = 0;
    // Decimal text of any length, with an optional leading minus.
    virtual void putInteger(const std::string& digits) = 0;
    // Decimal text with a point or an exponent, sent as written.
    virtual void putReal(const std::string& text) = 0;
};

class ILink : public ILinkPut {
public:
    // Element types, as the cursor reports them.
    enum Type { kErrorType = 0, kString = 34, kSymbol = 35, kReal = 42, kInteger = 43, kFunction = 70 };
    // Packet kinds.
    enum Packet { kIllegalPacket = 0, kTextPacket = 2, kReturnPacket = 3, kMessagePacket = 5 };
    // Error codes: none, a token asked for that is not there, the peer is
    // gone or broke the framing (the link is dead from then on).
    enum Error { kNoError = 0, kWrongToken = 3, kPeerClosed = 11 };

    // Starts the peer and waits for its activation; false with an error
    // message when it does not come.
    virtual bool open() = 0;
    // Ends the peer; safe to call more than once.
    virtual void close() = 0;

    // The expression written since the last packet is complete and goes out.
    virtual void endPacket() = 0;
    // Skips what is left of the current packet and waits for the next one;
    // its kind, or the illegal packet on failure.
    virtual int nextPacket() = 0;
    // Skips what is left of the current packet.
    virtual void newPacket() = 0;
    // The type of the element the next get reads, without moving.
    virtual int getType() = 0;
    // Moves to the next element not yet read and gives its type.
    virtual int getNext() = 0;
    // Each get reads the current element and moves past it; false (and an
    // error state) when the element is of another kind or missing.
    virtual bool getArgCount(int* count) = 0;
    virtual bool getSymbol(std::string* name) = 0;
    virtual bool getString(std::string* utf8) = 0;
    virtual bool getNumberText(std::string* text) = 0;

    virtual int error() const = 0;
    virtual std::string errorMessage() const = 0;
    // Clears a recoverable error; a dead link stays dead.
    virtual void clearError() = 0;
};
