// Reads the kernel's answer to one request from the link and builds the
// expression tree of the node kinds the writer sends. The kernel is a peer,
// not a friend: every get is checked, a value a failed get did not deliver
// is never used, arguments are counted before they are taken, and nesting is
// bounded. Any violation answers the error node with a message and marks the
// link dead.
#pragma once

#include <QString>

#include <map>
#include <string>
#include <vector>

class ILink;
class ScriptNode;
class ScriptSymbolObject;

class MMAReader {
public:
    // Nesting deeper than this is a violation.
    static constexpr int kMaxDepth = 256;

    explicit MMAReader(ILink* link);

    // The answer to one request; the error node on any failure, never null.
    ScriptNode* fetchNode();
    // The packet loop: true when the return packet is current and the link
    // alive.
    bool processReturn();
    ScriptNode* getANode();
    ScriptSymbolObject* readASymbol();
    ScriptNode* readAFunction();
    ScriptNode* buildAComplex(ScriptNode* real, ScriptNode* imaginary);
    void mathLinkError();
    static ScriptSymbolObject* generateErrorNode();
    void loadNames();
    // Records the link's error when a get failed (result false).
    void MMAErrorCheck(bool result);

    const QString& errorText() const { return errorText_; }
    bool isDeadLink() const { return deadLink_; }
    void setDeadLink() { deadLink_ = true; }

    // A name as it arrives: the private context of the document's names is
    // taken off again.
    static std::string incomingName(const std::string& name);

private:
    // The peer broke the rules: error text, dead link, and every further read
    // of this answer gives up.
    void violation(const std::string& why);
    ScriptNode* build(int code, const std::string& head, std::vector<ScriptNode*>& args);

    ILink* link_;
    QString errorText_;
    bool deadLink_ = false;
    std::map<std::string, int> heads_;
    // Set by a failed get during the current answer.
    bool failed_ = false;
    int depth_ = 0;
};
