// The clipboard singleton: it holds the current clipping, mirrors it to the
// platform clipboard (the private flavour "application/Tarvolin", plain text,
// or a picture), recognises its own latest put when the platform clipboard
// signals a change, and reads foreign or older data back into a clipping.
//
// A private flavour that cannot be read leaves the clipping empty and raises
// the read-error flag with a message, so that paste can refuse it plainly.
#pragma once

#include "framework/TClipping.h"

#include <QObject>
#include <QString>

class QPixmap;

class TClipboard : public QObject {
    Q_OBJECT
public:
    using TextFormWriter = QString (*)(const TClipping&);
    using PictureMaker = TClipData* (*)(const QPixmap&);

    static constexpr const char* kMimeType = "application/Tarvolin";

    // Made on first use: reads the platform clipboard once, then follows it.
    static TClipboard* getInstance();
    static void shutdown();

    TClipping getClipping() const { return clipping_; }
    // A deep copy with publisher links re-made inside the copy; empty stays empty.
    TClipping copyClipping();
    // Makes the given clipping current, puts it to the platform clipboard and
    // answers the previous one.
    TClipping swapClipping(const TClipping& clipping);

    // Whether the last read of the platform clipboard failed, and why. The
    // clipping is then empty.
    bool hasReadError() const { return readError_; }
    QString readErrorMessage() const { return readErrorMessage_; }

    // The bytes of the private flavour for a clipping, as a put writes them
    // with the given counter (measured first, then written at their exact size).
    QByteArray privateFlavour(const TClipping& clipping, qint32 putCounter) const;
    quint64 writerToken() const { return token_; }

    // The plain-text form needs the document's text writer and a picture
    // payload needs its class: both register here when they exist. Without a
    // text writer the text flavour is empty; without a picture maker an image
    // on the platform clipboard is read as whatever text comes with it.
    static void setTextFormWriter(TextFormWriter writer);
    static void setPictureMaker(PictureMaker maker);
    // A picture payload made by the registered maker; null without one.
    static TClipData* makePicturePayload(const QPixmap& picture);

public slots:
    void checkClipboard();

private:
    TClipboard();
    ~TClipboard() override;
    void putToSystemScrap();
    void getFromSystemScrap();
    // The work of getFromSystemScrap; throws what the payload readers throw.
    void readSystemScrap();
    void writePrivate(TOutStream* out, const TClipping& clipping, qint32 putCounter) const;
    void setReadError(const QString& message);

    static TClipboard* instance_;

    TClipping clipping_;
    qint32 putCounter_ = 0;
    quint64 token_ = 0;
    bool readError_ = false;
    QString readErrorMessage_;
};
