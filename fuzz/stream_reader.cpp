// Fuzz target for the stream reader: outside bytes read as a group of
// elements that hold groups, shared references, strings, pictures, counted
// arrays and publisher links, then as a clipboard payload. TIOException is
// the expected answer to bad bytes; a crash or sanitizer report is a failure.
//
// With TARVOLIN_WRITE_SEEDS=<folder> set, the target first writes a few valid
// streams into that folder (the committed seed corpus was made that way).
#include "document/MissingMarker.h"
#include "framework/EElement.h"
#include "framework/TClipData.h"
#include "framework/TClipping.h"
#include "framework/TEditorFactory.h"
#include "framework/TElementFactory.h"
#include "framework/TIOException.h"
#include "framework/TInStream.h"
#include "framework/TOutStream.h"
#include "framework/TPublisher.h"
#include "framework/TSubscriber.h"

#include <QBuffer>
#include <QColor>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <vector>

namespace {
// Every element reached by reference, freed once after each input: groups own
// their children, references own nothing.
std::set<EElement*> gReferenced;

// Tags that name each element type in a stream. Factory compares the first seven with the tag it
// is handed, while kPayload is registered with TClipping instead. Block has no constant here
// because it answers the application's own gTagCBlk.
constexpr TTypeDescriptor kGroup("FGrp");
constexpr TTypeDescriptor kRef("FRef");
constexpr TTypeDescriptor kMix("FMix");
constexpr TTypeDescriptor kPub("FPub");
constexpr TTypeDescriptor kSub("FSub");
constexpr TTypeDescriptor kPix("FPix");
constexpr TTypeDescriptor kArr("FArr");
constexpr TTypeDescriptor kPayload("FPay");

class Group : public EElement {
public:
    ~Group() override
    {
        for (EElement* e : children_)
            e->free();
    }
    // Like the other clone methods below, this answers a new object with default contents; nothing
    // is copied from this one.
    EElement* clone(TResolver*) override { return new Group; }
    TTypeDescriptor variety() const override { return kGroup; }
    void writeTo(TOutStream* out) override
    {
        // The children are written between startGroup and endGroup without passing a count, yet
        // readFrom starts with readGroupLength, so both calls are needed for the group to be read
        // back.
        out->startGroup();
        for (EElement* e : children_)
            out->writeElement(e);
        out->endGroup();
    }
    void readFrom(TInStream* in) override
    {
        const int n = in->readGroupLength();
        // The count must not be negative here: converted to size_t, -1 would become the largest
        // value that type can hold.
        children_.reserve(size_t(n));
        for (int i = 0; i < n; ++i) {
            EElement* e = in->readElement();
            // Stored before the next child is read, so if that read throws, the children gathered
            // so far still belong to this group and its destructor frees them.
            children_.push_back(e);
            // The flag must describe the element just answered.
            if (TEditorFactory::getInstance()->madeCharacterBlock() && e->variety() != gTagCBlk)
                std::abort();
        }
    }
    std::vector<EElement*> children_;
};

// Stands in for the character block so the factory flag is exercised.
class Block : public EElement {
public:
    EElement* clone(TResolver*) override { return new Block; }
    TTypeDescriptor variety() const override { return gTagCBlk; }
    void writeTo(TOutStream* out) override
    {
        out->writeShort(style_);
        out->writeQString(text_);
    }
    void readFrom(TInStream* in) override
    {
        style_ = in->readShort();
        text_ = in->readQString();
    }
    short style_ = 0;
    QString text_;
};

// Points at an element without owning it, so there is no destructor to free the target. Whatever
// readFrom is handed goes into gReferenced, a set, so two of these sharing one target still lead
// to a single free.
class Ref : public EElement {
public:
    EElement* clone(TResolver*) override { return new Ref; }
    TTypeDescriptor variety() const override { return kRef; }
    void writeTo(TOutStream* out) override
    {
        out->writeReference(target_);
        out->writeInt(tail_);
    }
    void readFrom(TInStream* in) override
    {
        target_ = in->readReference();
        if (target_)
            gReferenced.insert(target_);
        // The int after the reference makes the reader carry on in the stream once the reference
        // has been resolved.
        tail_ = in->readInt();
    }
    EElement* target_ = nullptr;
    int tail_ = 0;
};

// Runs through the stream's simple value types in one element. Only the text and the paragraph ID
// are kept; the values in between are read just to move the stream on, so both methods must keep
// the same order.
class Mix : public EElement {
public:
    EElement* clone(TResolver*) override { return new Mix; }
    TTypeDescriptor variety() const override { return kMix; }
    void writeTo(TOutStream* out) override
    {
        out->writeQString(text_);
        out->writeQChar(QChar(0x2202));
        out->writeColor(QColor(1, 2, 3));
        out->writeShort(-3);
        out->writeBoolean(true);
        out->writeFloat(1.5f);
        out->writeDouble(2.25);
        out->writeChar('c');
        out->writeInt(paragraphId_);
    }
    void readFrom(TInStream* in) override
    {
        text_ = in->readQString();
        in->readQChar();
        in->readColor();
        in->readShort();
        in->readBoolean();
        in->readFloat();
        in->readDouble();
        in->readChar();
        // Written by writeTo as a plain int, but read through readParagraphID so that this call
        // gets outside bytes too.
        paragraphId_ = in->readParagraphID();
    }
    QString text_;
    int paragraphId_ = 0;
};

class Pub : public EElement, public TPublisher {
public:
    EElement* clone(TResolver*) override { return new Pub; }
    TTypeDescriptor variety() const override { return kPub; }
    void writeTo(TOutStream* out) override { out->writePublisherID(this); }
    void readFrom(TInStream* in) override { in->readPublisherID(this); }
};

class Sub : public EElement, public TSubscriber {
public:
    ~Sub() override
    {
        // Leaves the publisher when destroyed, except while the flag shared through TPublisher
        // says that publishers are closing.
        if (!TPublisher::closing_)
            detach();
    }
    EElement* clone(TResolver*) override { return new Sub; }
    TTypeDescriptor variety() const override { return kSub; }
    void writeTo(TOutStream* out) override { out->writeSubscriberLink(getPublisher()); }
    void readFrom(TInStream* in) override { in->readSubscriberLink(this); }
};

class Pix : public EElement {
public:
    EElement* clone(TResolver*) override { return new Pix; }
    TTypeDescriptor variety() const override { return kPix; }
    void writeTo(TOutStream* out) override
    {
        out->writePixmap(picture_);
        out->writeInt(7);
    }
    void readFrom(TInStream* in) override
    {
        picture_ = in->readPixmap();
        in->readInt();
    }
    QPixmap picture_;
};

class Arr : public EElement {
public:
    EElement* clone(TResolver*) override { return new Arr; }
    TTypeDescriptor variety() const override { return kArr; }
    void writeTo(TOutStream* out) override
    {
        out->writeInt(int(values_.size()));
        for (double v : values_)
            out->writeDouble(v);
    }
    void readFrom(TInStream* in) override
    {
        // The count comes first, as writeTo puts it: the values 1, 2, 3 are stored as the int 3
        // and then three doubles.
        const int n = in->readCount(8);
        values_.reserve(size_t(n));
        for (int i = 0; i < n; ++i)
            values_.push_back(in->readDouble());
    }
    std::vector<double> values_;
};

class Factory : public TElementFactory {
public:
    EElement* makeElement(const TTypeDescriptor& tag) override
    {
        if (tag == kGroup)
            return new Group;
        if (tag == kRef)
            return new Ref;
        if (tag == kMix)
            return new Mix;
        if (tag == kPub)
            return new Pub;
        if (tag == kSub)
            return new Sub;
        if (tag == kPix)
            return new Pix;
        if (tag == kArr)
            return new Arr;
        // Null means the tag is not one of this factory's. Block ends up here as well, since its
        // maker is registered with TEditorFactory.
        return nullptr;
    }
} gFactory;

class Payload : public TClipData {
public:
    ~Payload() override { delete group_; }
    TTypeDescriptor getType() const override { return kPayload; }
    TClipData* clone(TResolver*) override { return new Payload; }
    void writeTo(TOutStream* out) override { group_->writeTo(out); }
    void readFrom(TInStream* in) override
    {
        // readAsClipboard adds no factory to its stream, so this must happen before the group is
        // read or its children's tags would not reach gFactory.
        in->addFactory(&gFactory);
        // Kept in the member before reading, so a throw part way leaves the half-filled group to
        // the destructor. The group is read directly, not through readElement, so no kGroup tag
        // stands before its children.
        group_ = new Group;
        group_->readFrom(in);
    }
    void writeToText(TextStream*) override {}
    int getSize() const override { return group_ ? int(group_->children_.size()) : 0; }
    void releaseData() override {}
    Group* group_ = nullptr;
};

void freeReferenced()
{
    for (EElement* e : gReferenced)
        e->free();
    // Without this the next pass would free the same pointers again.
    gReferenced.clear();
}

// Reads the layout of the "elements" seed: a group of elements, three references, a string.
void readAsDocument(const QByteArray& bytes)
{
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    // Declared outside the try block so that elements read before an exception can still be freed
    // after it.
    std::vector<EElement*> owned;
    try {
        TInStream in(&buffer, true);
        in.addFactory(&gFactory);
        const int n = in.readGroupLength();
        for (int i = 0; i < n; ++i)
            owned.push_back(in.readElement());
        for (int i = 0; i < 3; ++i)
            if (EElement* e = in.readReference())
                gReferenced.insert(e);
        in.readQString();
        in.endRead();
    } catch (const TIOException&) {}
    for (EElement* e : owned)
        e->free();
    freeReferenced();
}

// Reads the layout of the "clipboard" seed. The identity and the int are taken here, and the
// clipping reads the rest. The clipping ends with the try block, before the referenced elements
// are freed.
void readAsClipboard(const QByteArray& bytes)
{
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    try {
        TInStream in(&buffer, false);
        in.readIdentity();
        in.readInt();
        TClipping clipping;
        clipping.readFrom(&in);
        in.endRead();
        clipping.doPostRead();
    } catch (const TIOException&) {}
    freeReferenced();
}

QByteArray seed(const std::function<void(TOutStream&)>& body)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    TOutStream out(&buffer);
    body(out);
    // Must come before the return, so that output still held by the stream reaches the array.
    out.flush();
    return bytes;
}

void writeSeeds(const QString& folder)
{
    auto save = [&](const char* name, const QByteArray& bytes) {
        // The folder must already exist, as QFile does not create it; a file that cannot be opened
        // is skipped silently.
        QFile f(folder + "/" + name);
        if (f.open(QIODevice::WriteOnly))
            f.write(bytes);
    };
    Mix mix;
    mix.text_ = QStringLiteral("seed \u03b1");
    mix.paragraphId_ = 12;
    Block block;
    block.text_ = "abc";
    Arr arr;
    arr.values_ = {1, 2, 3};
    Pub pub;
    Sub sub;
    sub.setPublisher(&pub);
    Ref ref;
    ref.target_ = &mix;
    Group inner;
    inner.children_ = {new Mix, new Arr};
    // The group is written by hand because these elements live on the stack, and a Group would
    // free them as its children. It has eight entries: ref appears twice, so one element is
    // written again, and sub comes before the publisher it links to.
    save("elements", seed([&](TOutStream& o) {
             o.startGroup();
             for (EElement* e :
                  std::initializer_list<EElement*>{&mix, &block, &arr, &inner, &ref, &sub, &pub, &ref})
                 o.writeElement(e);
             o.endGroup();
             o.writeReference(&mix);
             o.writeReference(&arr);
             o.writeReference(nullptr);
             o.writeQString("end");
         }));
    QImage image(2, 2, QImage::Format_RGB32);
    image.fill(Qt::red);
    Pix pix;
    pix.picture_ = QPixmap::fromImage(image);
    save("picture", seed([&](TOutStream& o) {
             o.startGroup();
             o.writeElement(&pix);
             o.endGroup();
         }));
    Payload payload;
    payload.group_ = new Group;
    payload.group_->children_ = {new Block, new Mix};
    save("clipboard", seed([&](TOutStream& o) {
             o.writeIdentity(0x1234);
             o.writeInt(1);
             o.writeInt(o.versionNumber());
             // From the version number on, this is what TClipping::readFrom takes: version,
             // payload type, then the payload's own group.
             o.writeTypeDescriptor(kPayload);
             payload.writeTo(&o);
         }));
    sub.detach();
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    // Qt chooses its platform when the application object is built, so this has to be set first;
    // offscreen needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Kept reachable through a global for the whole run: a static instance is
    // torn down after the leak check and shows up as leaked screens.
    static QGuiApplication* app = new QGuiApplication(*argc, *argv);
    (void)app;
    // The makers are registered once, before any input is read. Seeds come last because the
    // picture seed builds a QPixmap, which needs the application object.
    MissingMarker::registerMaker();
    TEditorFactory::registerMaker(gTagCBlk, []() -> EElement* { return new Block; });
    TClipping::registerPayload(kPayload, []() -> TClipData* { return new Payload; });
    const QByteArray seeds = qgetenv("TARVOLIN_WRITE_SEEDS");
    if (!seeds.isEmpty())
        writeSeeds(QString::fromLocal8Bit(seeds));
    return 0;
}

// Both passes get the same bytes and each frees what it read, so nothing carries over. Only
// TIOException is caught in them; any other exception ends the run as a failure.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), int(size));
    readAsDocument(bytes);
    readAsClipboard(bytes);
    return 0;
}
