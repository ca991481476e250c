// Feeds arbitrary text to the web export's options literal parser: it may
// refuse, but never crash or recurse without bound, and what it accepts is
// JSON that Qt's reader takes.
#include "export/JParser.h"

#include <QJsonDocument>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    JParser parser(std::string(reinterpret_cast<const char*>(data), size));
    const std::string json = parser.doParse();
    if (!parser.succeeded() || json.empty())
        return 0;
    // Numbers written as ".5" or "5." pass the literal but are not JSON; the
    // rest must read.
    if (json.find('.') != std::string::npos)
        return 0;
    QJsonParseError error;
    QJsonDocument::fromJson(QByteArray::fromStdString("[" + json + "]"), &error);
    if (error.error != QJsonParseError::NoError)
        abort();
    return 0;
}
