// The page frame and the picture files of the HTML page export. The page
// declares UTF-8 and is written as UTF-8; everything but the title and raw
// HTML sections is ASCII already (character references above 127).
#include "export/EHTMLFileStream.h"

#include "export/EStreamHandOver.h"

#include <QFileInfo>
#include <QTextStream>
#include <QUrl>

EHTMLFileStream::EHTMLFileStream(QTextStream* stream, const QString& directory, const QString& imagePrefix,
                                 const QString& title)
    : stream_(stream), imagePrefix_(imagePrefix), title_(title), directory_(directory)
{
    // Reserved, the text keeps its room when it is handed on and emptied.
    if (stream_)
        text_.reserve(kHandOver + 4096);
}

EHTMLFileStream::~EHTMLFileStream()
{
    handOn();
}

void EHTMLFileStream::lineDone()
{
    // Handed on in pieces of some kilobytes, always at a line end, so that no
    // UTF-8 sequence is cut; the text stream buffers them and is flushed at
    // the page end, which spares a write to the file per line.
    if (text_.size() >= kHandOver)
        handOn();
}

void EHTMLFileStream::handOn()
{
    if (!stream_ || text_.isEmpty())
        return;
    EStreamHandOver::write(stream_, text_.constData(), text_.size(), true);
    text_.resize(0);
}

namespace {

const char* const kStyleSheet =
    "<style>\n"
    "body { margin: 0; background: #fff; color: #1a1a1a; font: 17px/1.5 Georgia, \"DejaVu Serif\", serif; }\n"
    ".container { max-width: 44em; margin: 0 auto; padding: 1em 1.5em 3em; }\n"
    "h1 { font-size: 2em; margin: 0.8em 0 0.6em; }\n"
    "h2 { font-size: 1.5em; margin: 1.2em 0 0.5em; }\n"
    "h3 { font-size: 1.2em; margin: 1em 0 0.4em; }\n"
    "p, li { margin: 0.5em 0; }\n"
    "i { font-family: \"DejaVu Serif\", Georgia, serif; }\n"
    ".text-center { text-align: center; }\n"
    ".text-right { text-align: right; }\n"
    "img { max-width: 100%; height: auto; vertical-align: middle; }\n"
    "table { border-collapse: collapse; max-width: 100%; }\n"
    "td { padding: 0.2em 0.5em; vertical-align: middle; }\n"
    "pre, code { font-family: \"DejaVu Sans Mono\", \"Liberation Mono\", monospace; font-size: 0.9em; }\n"
    "pre { background: #f4f4f4; padding: 0.6em; white-space: pre-wrap; overflow-wrap: anywhere; }\n"
    "a { color: #1a4f9c; overflow-wrap: anywhere; }\n"
    "</style>\n";

} // namespace

void EHTMLFileStream::writePreamble()
{
    writeString("<!DOCTYPE html>\n");
    writeString("<html>\n");
    writeString("<head>\n");
    writeString("<meta charset=\"utf-8\">\n");
    writeString("<title>");
    writeText(title_);
    writeString("</title>\n");
    // The page carries its own small stylesheet, so that it reads the same
    // from any folder and with no network: a centred column of text, one
    // scale of heading sizes, pictures never wider than the column.
    writeString("<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n");
    writeString(kStyleSheet);
    writeString("</head>\n");
    writeString("<body>\n");
    writeString("<div class=\"container\">\n");
}

void EHTMLFileStream::endDocument()
{
    finishSpecialModes();
    writeString("</div>\n");
    writeString("</body>");
    writeEndline();
    writeString("</html>");
    handOn();
    if (stream_)
        stream_->flush();
}

void EHTMLFileStream::writeDisplayed(const EParagraph* p)
{
    writeSharedDisplayed(p);
}

void EHTMLFileStream::writeHTMLSection(const QString& html)
{
    finishSpecialModes();
    writeString(html.toUtf8().constData());
    writeEndline();
}

void EHTMLFileStream::writePicture(const QPixmap& picture, int width)
{
    // "-html-" keeps the files apart from a LaTeX export's of the same name.
    const QString name =
        imagePrefix_ + QStringLiteral("-html-") + QString::number(pictureCounter_++) + QStringLiteral(".png");
    const QString path = directory_ + QLatin1Char('/') + name;
    const bool existed = !directory_.isEmpty() && QFileInfo::exists(path);
    if (directory_.isEmpty() || picture.isNull() || !picture.save(path)) {
        // No element points at a file that is not there: the reader sees
        // which picture is missing, and the export reports it.
        failedPictures_.append(path);
        writeText(QStringLiteral("[missing picture %1]").arg(name));
        return;
    }
    if (existed)
        replacedPictures_.append(path);
    beginEmptyTag(gImageText);
    // A relative address: characters such as a space or "#" in the name are
    // encoded, or the address would name another file.
    writeAttribute("src", QString::fromLatin1(QUrl::toPercentEncoding(name)));
    writeAttribute("alt", QStringLiteral("picture %1").arg(pictureCounter_ - 1));
    if (width > 0)
        writeAttribute("width", QString::number(width) + QLatin1Char('%'));
    finishTag();
}
