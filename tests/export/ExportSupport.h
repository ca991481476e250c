// Helpers of the export tests: small documents built in code, laid out so
// that labels carry their numbers, and their LaTeX, HTML and plain text.
#pragma once

#include "tests/document/DocModelSupport.h"

#include "document/ECharacterComp.h"
#include "document/ECompList.h"
#include "document/EStyleDictionary.h"
#include "document/EStyleEntry.h"
#include "document/TextStream.h"
#include "export/EHTMLFileStream.h"
#include "export/ETeXStream.h"

#include <QString>
#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace exporting {

using K = EParFormat::ParKind;

// The export tests' fixture: the model (styles, element makers) is started
// before any document is built.
class ExportTest : public ::testing::Test {
protected:
    void SetUp() override { docmodel::startModel(); }
};

// Byte arrays as strings, so that a failed comparison prints the text.
inline std::string str(const QByteArray& b)
{
    return b.toStdString();
}

inline ETextComp* character(QChar c, short style)
{
    return gStyles->findEntry(style)->getComponent(c);
}

inline void appendStyled(EParagraph* p, const QString& text, short style)
{
    for (QChar c : text)
        p->appendComponent(character(c, style));
}

// A laid-out document of a single paragraph of this kind holding the text in
// one style.
inline std::unique_ptr<EDocument> styledParagraph(K kind, const QString& text, short style)
{
    auto d = docmodel::documentOf({});
    auto* p = new EParagraph(kind);
    d->getFlow()->appendElement(p);
    appendStyled(p, text, style);
    docmodel::layOut(d.get());
    return d;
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
    EHTMLFileStream out(nullptr, QString(), QString(), QString());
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
