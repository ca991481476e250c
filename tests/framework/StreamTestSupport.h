// Small element classes and helpers shared by the stream tests: elements with
// raw bodies, groups of children, shared references, publishers, subscribers
// and paragraph ids, all under test-only tags made by a test factory.
#pragma once

#include "framework/EElement.h"
#include "framework/TElementFactory.h"
#include "framework/TInStream.h"
#include "framework/TOutStream.h"
#include "framework/TPublisher.h"
#include "framework/TResolver.h"
#include "framework/TSubscriber.h"

#include <QBuffer>
#include <QByteArray>
#include <functional>
#include <memory>
#include <vector>

namespace streamtest {

constexpr TTypeDescriptor kRaw("TRaw");
constexpr TTypeDescriptor kGroup("TGrp");
constexpr TTypeDescriptor kRef("TRef");
constexpr TTypeDescriptor kPub("TPub");
constexpr TTypeDescriptor kSub("TSub");
constexpr TTypeDescriptor kStr("TStr");
constexpr TTypeDescriptor kPid("TPid");

// A body of raw bytes; reading takes whatever the envelope leaves.
class RawElement : public EElement {
public:
    explicit RawElement(QByteArray body = {}) : body_(std::move(body)) {}
    EElement* clone(TResolver*) override { return new RawElement(body_); }
    TTypeDescriptor variety() const override { return kRaw; }
    void writeTo(TOutStream* out) override
    {
        out->writeBytes(reinterpret_cast<const unsigned char*>(body_.constData()), body_.size());
    }
    void readFrom(TInStream* in) override
    {
        body_.resize(int(in->bytesLeft()));
        in->readBytes(reinterpret_cast<unsigned char*>(body_.data()), body_.size());
    }
    QByteArray body_;
};

// Owns its children and stores them as a counted group.
class GroupElement : public EElement {
public:
    GroupElement() = default;
    explicit GroupElement(std::vector<EElement*> children) : children_(std::move(children)) {}
    ~GroupElement() override
    {
        for (EElement* e : children_)
            e->free();
    }
    EElement* clone(TResolver* r) override
    {
        auto* copy = new GroupElement;
        for (EElement* e : children_)
            copy->children_.push_back(e->clone(r));
        return copy;
    }
    TTypeDescriptor variety() const override { return kGroup; }
    void writeTo(TOutStream* out) override
    {
        out->startGroup();
        for (EElement* e : children_)
            out->writeElement(e);
        out->endGroup();
    }
    void readFrom(TInStream* in) override
    {
        const int n = in->readGroupLength();
        children_.reserve(size_t(n));
        for (int i = 0; i < n; ++i)
            children_.push_back(in->readElement());
    }
    std::vector<EElement*> children_;
};

// Holds a shared reference, then an int. As the document's references do, it
// owns an element it was the first to read under its number (the reader hands
// an element to whoever reads it in full); a target it was made with, or one
// looked up by number, is not its own.
class RefElement : public EElement {
public:
    explicit RefElement(EElement* target = nullptr, int after = 0) : target_(target), after_(after) {}
    ~RefElement() override
    {
        if (owned_)
            owned_->free();
    }
    EElement* clone(TResolver*) override { return new RefElement(target_, after_); }
    TTypeDescriptor variety() const override { return kRef; }
    void writeTo(TOutStream* out) override
    {
        out->writeReference(target_);
        out->writeInt(after_);
    }
    void readFrom(TInStream* in) override
    {
        const qint64 start = in->pos();
        target_ = in->readReference();
        // A number met before takes only its four bytes.
        if (target_ && in->pos() - start > 4)
            owned_ = target_;
        after_ = in->readInt();
    }
    EElement* target_;
    int after_;
    EElement* owned_ = nullptr;
};

class PubElement : public EElement, public TPublisher {
public:
    EElement* clone(TResolver* r) override
    {
        auto* copy = new PubElement;
        r->publisherChanged(this, copy);
        return copy;
    }
    TTypeDescriptor variety() const override { return kPub; }
    void writeTo(TOutStream* out) override { out->writePublisherID(this); }
    void readFrom(TInStream* in) override { in->readPublisherID(this); }
};

class SubElement : public EElement, public TSubscriber {
public:
    SubElement() = default;
    explicit SubElement(TPublisher* p) : TSubscriber(p) {}
    ~SubElement() override
    {
        if (!TPublisher::closing_)
            detach();
    }
    EElement* clone(TResolver* r) override
    {
        auto* copy = new SubElement(getPublisher());
        r->resolveChange(getPublisher(), copy);
        return copy;
    }
    TTypeDescriptor variety() const override { return kSub; }
    void writeTo(TOutStream* out) override { out->writeSubscriberLink(getPublisher()); }
    void readFrom(TInStream* in) override { in->readSubscriberLink(this); }
    void removePublisher() override
    {
        ++lostPublisher_;
        TSubscriber::removePublisher();
    }
    int lostPublisher_ = 0;
};

class StringElement : public EElement {
public:
    explicit StringElement(QString s = {}) : text_(std::move(s)) {}
    EElement* clone(TResolver*) override { return new StringElement(text_); }
    TTypeDescriptor variety() const override { return kStr; }
    void writeTo(TOutStream* out) override { out->writeQString(text_); }
    void readFrom(TInStream* in) override { text_ = in->readQString(); }
    QString text_;
};

class ParaIdElement : public EElement {
public:
    explicit ParaIdElement(int id = 0) : id_(id) {}
    EElement* clone(TResolver*) override { return new ParaIdElement(id_); }
    TTypeDescriptor variety() const override { return kPid; }
    void writeTo(TOutStream* out) override { out->writeInt(id_); }
    void readFrom(TInStream* in) override { id_ = in->readParagraphID(); }
    int id_;
};

class TestFactory : public TElementFactory {
public:
    EElement* makeElement(const TTypeDescriptor& tag) override
    {
        if (tag == kRaw)
            return new RawElement;
        if (tag == kGroup)
            return new GroupElement;
        if (tag == kRef)
            return new RefElement;
        if (tag == kPub)
            return new PubElement;
        if (tag == kSub)
            return new SubElement;
        if (tag == kStr)
            return new StringElement;
        if (tag == kPid)
            return new ParaIdElement;
        return nullptr;
    }
};

inline TestFactory& testFactory()
{
    static TestFactory factory;
    return factory;
}

// The bytes a writer produces on a fresh buffer (version included).
inline QByteArray written(const std::function<void(TOutStream&)>& body)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        TOutStream out(&buffer);
        body(out);
    }
    return bytes;
}

// Runs a reader over the bytes with the test factory added.
template <typename F>
auto readBack(QByteArray bytes, F&& body, bool keepIds = true)
{
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    TInStream in(&buffer, keepIds);
    in.addFactory(&testFactory());
    return body(in);
}

inline QByteArray hex(const char* h)
{
    return QByteArray::fromHex(h);
}

struct Deleter {
    void operator()(EElement* e) const
    {
        if (e)
            e->free();
    }
};
using Owned = std::unique_ptr<EElement, Deleter>;

} // namespace streamtest
