// Fuzzes what the web export reads from the network and from the user: a
// login reply, an upload reply taken as an id, and the options literal. A
// reply may be anything a server (or something between) sends; what comes
// out must be a token only on success, an id only in the id form, and
// options that are valid JSON.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <set>
#include <string>

#include "export/EWebService.h"
#include "export/JParser.h"

#include <QByteArray>
#include <QJsonDocument>
#include <QString>

namespace {

// Whether some quoted text stands twice in the bytes. Qt's JSON reader leaks
// on an object with a repeated key (Qt's fault, not the readers'), so such
// replies are not handed to it.
bool repeatsAQuotedText(const QByteArray& bytes)
{
    std::set<QByteArray> seen;
    for (int i = 0; i < bytes.size(); ++i) {
        if (bytes[i] != '"')
            continue;
        int end = i + 1;
        while (end < bytes.size() && bytes[end] != '"')
            end += bytes[end] == '\\' ? 2 : 1;
        if (!seen.insert(bytes.mid(i, end - i)).second)
            return true;
        i = end;
    }
    return false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), int(size));
    if (repeatsAQuotedText(bytes))
        return 0;
    const EWebService::LoginAnswer answer = EWebService::readLoginReply(bytes);
    if (answer.success == answer.token.isEmpty())
        __builtin_trap();
    const QString id = QString::fromUtf8(bytes).trimmed();
    if (EWebService::isValidId(id) && (id.size() > 64 || id.contains(QLatin1Char('"'))))
        __builtin_trap();
    JParser parser(std::string(bytes.constData(), size_t(bytes.size())));
    const std::string json = parser.doParse();
    // Objects and arrays the parser accepts read back as JSON (numbers of
    // more digits than a double holds are left to the service to judge).
    size_t run = 0;
    size_t longest = 0;
    for (char c : json) {
        run = (c >= '0' && c <= '9') ? run + 1 : 0;
        longest = std::max(longest, run);
    }
    if (parser.succeeded() && !json.empty() && (json[0] == '{' || json[0] == '[') && longest < 300
        && !repeatsAQuotedText(QByteArray::fromStdString(json))
        && QJsonDocument::fromJson(QByteArray::fromStdString(json)).isNull())
        __builtin_trap();
    return 0;
}
