// Fuzzes what a kernel sends back: the bytes are the kernel's whole output,
// cut into frames by the link and read packet by packet by the reader until
// the link dies or the output ends. The reader must always answer a tree (the
// error node at worst), a dead link must stay dead, and every answer must be
// writable again or refused as a whole; the node arena is swept after each
// input so memory stays flat.
#include <cstddef>
#include <cstdint>
#include <string>

#include "calculation/mathematica/FrameLink.h"
#include "calculation/mathematica/LinkRecorder.h"
#include "calculation/mathematica/MMAReader.h"
#include "calculation/mathematica/MathematicaMaker.h"
#include "mathmodel/ScriptNode.h"

namespace {

class BytesLink : public FrameLink {
public:
    explicit BytesLink(std::string bytes) : bytes_(std::move(bytes)) {}
    bool open() override { return true; }
    void close() override {}

protected:
    bool sendBytes(const std::string&) override { return true; }
    bool receiveFrame(int* kind, std::string* payload) override
    {
        std::size_t length = 0;
        std::size_t header = 0;
        if (LinkFrame::parseHeader(bytes_, kind, &length, &header) != LinkFrame::HeaderResult::kDone
            || bytes_.size() < header + length) {
            setDead("the kernel closed the link");
            return false;
        }
        payload->assign(bytes_, header, length);
        bytes_.erase(0, header + length);
        return true;
    }

private:
    std::string bytes_;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (!ScriptNode::isActive())
        ScriptNode::init();
    BytesLink link(std::string(reinterpret_cast<const char*>(data), size));
    MMAReader reader(&link);
    reader.loadNames();
    for (int request = 0; request < 8; ++request) {
        ScriptNode* answer = reader.fetchNode();
        if (!answer)
            __builtin_trap();
        LinkRecorder recorder;
        std::string failure;
        MathematicaMaker::write(answer, true, &recorder, &failure);
        if (reader.isDeadLink()) {
            if (!reader.fetchNode() || !reader.isDeadLink())
                __builtin_trap();
            break;
        }
    }
    ScriptNode::cleanUp();
    return 0;
}
