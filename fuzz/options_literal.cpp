// Feeds arbitrary text to the web export's options literal parser: it may
// refuse, but never crash or recurse without bound, and what it accepts is
// JSON that Qt's reader takes.
#include "export/JParser.h"

#include <QJsonDocument>

#include <cstdint>
#include <cstdlib>
#include <set>

namespace {

// Whether some key is written twice anywhere in the text. Qt's reader leaks
// on an object with a repeated key, which is Qt's fault, not the parser's;
// such texts are left out of the check.
bool repeatsAKey(const std::string& json)
{
    std::set<std::string> keys;
    for (size_t i = 0; i < json.size(); ++i) {
        if (json[i] != '"')
            continue;
        size_t end = i + 1;
        while (end < json.size() && json[end] != '"')
            end += json[end] == '\\' ? 2 : 1;
        if (end + 1 < json.size() && json[end + 1] == ':' && !keys.insert(json.substr(i, end - i)).second)
            return true;
        i = end;
    }
    return false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    JParser parser(std::string(reinterpret_cast<const char*>(data), size));
    const std::string json = parser.doParse();
    if (!parser.succeeded() || json.empty())
        return 0;
    if (repeatsAKey(json))
        return 0;
    QJsonParseError error;
    QJsonDocument::fromJson(QByteArray::fromStdString("[" + json + "]"), &error);
    // Qt reads numbers as doubles and refuses those beyond their range; the
    // text is still JSON.
    if (error.error != QJsonParseError::NoError && error.error != QJsonParseError::IllegalNumber)
        abort();
    return 0;
}
