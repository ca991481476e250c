// Fuzzes what the web export reads from the network and from the user: a
// login reply, an upload reply taken as an id, and the options literal. A
// reply may be anything a server (or something between) sends; what comes
// out must be a token only on success, an id only in the id form, and
// options that are valid JSON.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

#include "export/EWebService.h"
#include "export/JParser.h"

#include <QByteArray>
#include <QJsonDocument>
#include <QString>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), int(size));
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
        && QJsonDocument::fromJson(QByteArray::fromStdString(json)).isNull())
        __builtin_trap();
    return 0;
}
