// The HTML page writer: frames one standalone page, writes it into a text
// stream as UTF-8, and saves every picture the protocol produces as a
// numbered PNG file beside the page, referred to by a relative "img" element.
#pragma once

#include "export/EHTMLStream.h"

#include <QString>
#include <QStringList>

class QTextStream;

class EHTMLFileStream : public EHTMLStream {
public:
    // A null stream keeps the page in memory (text()); an empty directory
    // saves no pictures.
    EHTMLFileStream(QTextStream* stream, const QString& directory, const QString& imagePrefix,
                    const QString& title);
    ~EHTMLFileStream() override;

    void writePreamble() override;
    void endDocument() override;
    void writeDisplayed(const EParagraph* p) override;
    void writeHTMLSection(const QString& html) override;
    void writePicture(const QPixmap& picture, int width) override;

    // Picture files that could not be saved and files the export replaced.
    const QStringList& failedPictures() const { return failedPictures_; }
    const QStringList& replacedPictures() const { return replacedPictures_; }

protected:
    void lineDone() override;

private:
    // The size of the pieces the text is handed on in.
    static constexpr int kHandOver = 16384;
    // Hands everything written so far to the stream.
    void handOn();

    QTextStream* stream_;
    int pictureCounter_ = 1;
    QString imagePrefix_;
    QString title_;
    QString directory_;
    QStringList failedPictures_;
    QStringList replacedPictures_;
};
