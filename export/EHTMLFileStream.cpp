// The page frame and the picture files of the HTML page export. The page
// declares UTF-8 and is written as UTF-8; everything but the title and raw
// HTML sections is ASCII already (character references above 127).
#include "export/EHTMLFileStream.h"

#include "export/EStreamHandOver.h"

#include <QFileInfo>
#include <QTextStream>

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

void EHTMLFileStream::writePreamble()
{
    writeString("<!DOCTYPE html>\n");
    writeString("<html>\n");
    writeString("<head>\n");
    writeString("<meta charset=\"utf-8\">\n");
    writeString("<title>");
    writeText(title_);
    writeString("</title>\n");
    writeString("<link href=\"bootstrap.min.css\" rel=\"stylesheet\" type=\"text/css\">\n");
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
    const QString name = imagePrefix_ + QString::number(pictureCounter_++) + QStringLiteral(".png");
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
    writeAttribute("src", name);
    if (width > 0)
        writeAttribute("width", QString::number(width) + QLatin1Char('%'));
    finishTag();
}
