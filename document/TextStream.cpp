// Plain-text writing; byte strings are taken as UTF-8.
#include "document/TextStream.h"

void TextStream::writeString(const char* s)
{
    if (s)
        text_.append(QString::fromUtf8(s));
}
