// Font settings live under the organisation and application names that the
// application object sets, so a default QSettings finds them.
#include "document/TextPrefs.h"

#include <QSettings>

namespace {
QString readKey(QSettings& s, const char* key, const char* fallback)
{
    return s.contains(key) ? s.value(key).toString() : QString::fromLatin1(fallback);
}
} // namespace

TextPrefs::TextPrefs()
{
    QSettings s;
    textFont = readKey(s, "font/textFont", "STIXGeneral");
    mathFont = readKey(s, "font/mathFont", "STIXGeneral");
    italicFont = readKey(s, "font/italicFont", "STIXGeneral");
    boldFont = readKey(s, "font/boldFont", "STIXGeneral");
    codeFont = readKey(s, "font/codeFont", "Courier");
}

void TextPrefs::write() const
{
    QSettings s;
    s.setValue("font/textFont", textFont);
    s.setValue("font/mathFont", mathFont);
    s.setValue("font/italicFont", italicFont);
    s.setValue("font/boldFont", boldFont);
    s.setValue("font/codeFont", codeFont);
}
