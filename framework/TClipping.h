// A small value handle on a clipboard payload: it holds one reference while
// not empty and forwards to the payload. Reading looks the payload tag up in a
// table that each payload class fills with its maker.
#pragma once

#include "framework/TTypeDescriptor.h"

#include <QPixmap>
#include <QString>

class TClipData;
class TInStream;
class TOutStream;
class TResolver;
class TextStream;
struct TExtendedClipDescriptor;

class TClipping {
public:
    using PayloadMaker = TClipData* (*)();
    using TextPayloadMaker = TClipData* (*)(const QString&);

    TClipping() = default;
    explicit TClipping(TClipData* data); // takes a reference
    TClipping(const TClipping& other);
    TClipping& operator=(const TClipping& other);
    ~TClipping();

    // Drops the reference; the payload dies with its last one.
    void release();
    bool isEmpty() const { return data_ == nullptr; }

    bool hasImageData() const;
    bool canConvertTo(const TTypeDescriptor& tag) const;
    TClipData* peek() const { return data_; }
    TTypeDescriptor getType() const; // "Null" when empty
    void getExtendedInfo(const TTypeDescriptor& tag, TExtendedClipDescriptor& info) const;
    TClipping convertTo(const TTypeDescriptor& tag) const;
    TClipping clone(TResolver* resolver) const;
    void writeTo(TOutStream* out) const;
    void writeToText(TextStream* out) const;
    QPixmap getPicture() const;
    // On an empty clipping: the clipping version, the payload tag, then the
    // payload's body. An unknown tag throws TIOException, as does any damage.
    void readFrom(TInStream* in);
    // A document payload ("Docu") when the text holds a line feed, else a text
    // payload ("Text"); stays empty while those classes have not registered.
    void readFromText(const QString& text);
    void doPostRead();

    // Each payload class that travels in the private flavour registers its
    // reading maker ("Pict" never does). Answers false for "Pict".
    static bool registerPayload(const TTypeDescriptor& tag, PayloadMaker maker);
    static bool isPayloadRegistered(const TTypeDescriptor& tag);
    // Makers of the text ("Text") and document ("Docu") payloads from plain text.
    static void registerTextPayloads(TextPayloadMaker text, TextPayloadMaker document);

private:
    TClipData* data_ = nullptr;
};
