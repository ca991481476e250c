// Helpers of the export tests: small documents built in code, laid out so
// that labels carry their numbers, and their LaTeX, HTML and plain text.
#pragma once

#include "tests/document/DocModelSupport.h"

#include "document/ECharacterComp.h"
#include "document/ECompList.h"
#include "document/EStyleDictionary.h"
#include "document/EStyleEntry.h"
#include "document/TextStream.h"
#include "export/EHTMLStream.h"
#include "export/ETeXStream.h"

#include <QString>

namespace exporting {

using K = EParFormat::ParKind;

inline ETextComp* character(QChar c, short style)
{
    return gStyles->findEntry(style)->getComponent(c);
}

inline void appendStyled(EParagraph* p, const QString& text, short style)
{
    for (QChar c : text)
        p->appendComponent(character(c, style));
}

// The LaTeX of the flow alone, without preamble and document end.
inline QByteArray flowTeX(EDocument* d)
{
    ETeXStream out;
    d->getFlow()->exportToTeX(&out);
    return out.text();
}

// The HTML of the flow alone, without page head and end.
inline QByteArray flowHTML(EDocument* d)
{
    EHTMLStream out;
    d->getFlow()->writeToHTML(&out);
    return out.text();
}

inline QString plainText(EElement* e)
{
    TextStream out;
    e->writeToText(&out);
    return out.getText();
}

} // namespace exporting
