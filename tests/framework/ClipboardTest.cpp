// The clipboard through the real platform clipboard (offscreen): the private
// flavour's bytes, recognising its own put, reading another writer's data,
// damaged or unknown payloads, plain text, and deep copies that re-link.
#include "StreamTestSupport.h"

#include "framework/TClipData.h"
#include "framework/TClipboard.h"
#include "framework/TExtendedClipDescriptor.h"

#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QMimeData>
#include <QtEndian>
#include <functional>
#include <gtest/gtest.h>
#include <string>

using namespace streamtest;

namespace {
// SetUp registers a maker for this tag, and its four characters are what the tests look for at
// offset 20 of the private flavour.
constexpr TTypeDescriptor kPayload("TstP");

// A payload of elements under the test tags, plus a text for the plain flavour.
class TestClipData : public TClipData {
public:
    TestClipData() = default;
    explicit TestClipData(std::vector<EElement*> items, QString text = {})
        : items_(std::move(items)), text_(std::move(text))
    {}
    ~TestClipData() override
    {
        // Subscribers first: they leave their publishers' lists.
        for (auto it = items_.rbegin(); it != items_.rend(); ++it)
            (*it)->free();
    }
    TTypeDescriptor getType() const override { return kPayload; }
    // All elements are cloned with the same resolver, which is what lets a copied subscriber find
    // the copy of its publisher instead of the original.
    TClipData* clone(TResolver* r) override
    {
        auto* copy = new TestClipData({}, text_);
        for (EElement* e : items_)
            copy->items_.push_back(e->clone(r));
        return copy;
    }
    // Text first, then the group; readFrom must take them in the same order.
    void writeTo(TOutStream* out) override
    {
        out->writeQString(text_);
        out->startGroup();
        for (EElement* e : items_)
            out->writeElement(e);
        out->endGroup();
    }
    // The factory is added before the first element is read, since the test tags could not be made
    // without it. Elements go straight into items_, so if a later one throws, the destructor still
    // frees those already read.
    void readFrom(TInStream* in) override
    {
        in->addFactory(&testFactory());
        text_ = in->readQString();
        const int n = in->readGroupLength();
        for (int i = 0; i < n; ++i)
            items_.push_back(in->readElement());
    }
    void writeToText(TextStream*) override {}
    int getSize() const override { return int(items_.size()); }
    // Forgets the elements without freeing them, so whoever calls this must already have taken the
    // pointers over.
    void releaseData() override { items_.clear(); }

    // Owned by the payload until releaseData is called.
    std::vector<EElement*> items_;
    QString text_;
};

// Carries its tag per object, so one class can stand for both a text and a document payload while
// text_ stays open to inspection.
class TextishClipData : public TestClipData {
public:
    TextishClipData(const TTypeDescriptor& tag, const QString& text) : TestClipData({}, text), tag_(tag) {}
    TTypeDescriptor getType() const override { return tag_; }
    TTypeDescriptor tag_;
};

class ClipboardTest : public ::testing::Test {
protected:
    // Makers and the text writer are static settings shared by the whole process, so they are set
    // again for each test. The platform clipboard is cleared before a new board is created, which
    // keeps the last test's data from reaching it.
    void SetUp() override
    {
        TClipping::registerPayload(kPayload, []() -> TClipData* { return new TestClipData; });
        TClipping::registerTextPayloads(
            [](const QString& t) -> TClipData* { return new TextishClipData(gTagText, t); },
            [](const QString& t) -> TClipData* { return new TextishClipData(gTagDocu, t); });
        TClipboard::setTextFormWriter([](const TClipping& c) {
            // A null or foreign payload fails the cast and gives an empty text.
            auto* data = dynamic_cast<TestClipData*>(c.peek());
            return data ? data->text_ : QString();
        });
        QGuiApplication::clipboard()->clear();
        TClipboard::shutdown();
        board_ = TClipboard::getInstance();
    }
    // The board is shut down first, so it is gone by the time the writer and the makers it could
    // call are removed.
    void TearDown() override
    {
        TClipboard::shutdown();
        TClipboard::setTextFormWriter(nullptr);
        TClipping::registerTextPayloads(nullptr, nullptr);
    }
    // Puts data on the platform clipboard without going through the board, as another program
    // would. The clipboard takes ownership of mime. The text flavour is added just when there is
    // text, so a test can offer the private bytes alone.
    static void putForeign(const QByteArray& bytes, const QString& text = {})
    {
        auto* mime = new QMimeData;
        mime->setData(TClipboard::kMimeType, bytes);
        if (!text.isEmpty())
            mime->setText(text);
        QGuiApplication::clipboard()->setMimeData(mime);
    }
    TClipping textClipping(const QString& text)
    {
        return TClipping(new TestClipData({new StringElement(text)}, text));
    }
    TClipboard* board_ = nullptr;
};
} // namespace

TEST_F(ClipboardTest, PutWritesPrivateFlavourAndTextAndKeepsItsOwnPayload)
{
    TClipping clipping = textClipping("hello");
    TClipData* payload = clipping.peek();
    board_->swapClipping(clipping);

    const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(mime, nullptr);
    EXPECT_EQ(mime->text(), "hello");
    const QByteArray bytes = mime->data(TClipboard::kMimeType);
    // The prefix checked below is 24 bytes long: version at 0, writer token at 4, put counter at
    // 12, the payload stream's version at 16 and the payload tag at 20.
    ASSERT_GE(bytes.size(), 24);
    EXPECT_EQ(bytes.left(4), hex("1c0c0000"));
    QByteArray token(8, '\0');
    qToLittleEndian(board_->writerToken(), token.data());
    EXPECT_EQ(bytes.mid(4, 8), token);
    EXPECT_EQ(bytes.mid(12, 4), hex("01000000"));
    EXPECT_EQ(bytes.mid(16, 4), hex("1c0c0000"));
    EXPECT_EQ(bytes.mid(20, 4), QByteArray("TstP"));

    // The change signal came back: the clipboard kept the very same payload.
    board_->checkClipboard();
    // Comparing pointers shows that the board recognised its own put; a payload read back from the
    // bytes would be a different object.
    EXPECT_EQ(board_->getClipping().peek(), payload);
    EXPECT_FALSE(board_->hasReadError());

    // A second put advances the counter.
    board_->swapClipping(textClipping("again"));
    EXPECT_EQ(QGuiApplication::clipboard()->mimeData()->data(TClipboard::kMimeType).mid(12, 4),
              hex("02000000"));
}

TEST_F(ClipboardTest, AnotherWritersDataIsReadFromTheBytes)
{
    PubElement* pub = new PubElement;
    TClipping original(new TestClipData({pub, new SubElement(pub)}, "linked"));
    QByteArray bytes = board_->privateFlavour(original, 1);
    // XOR with a nonzero value is certain to change the byte, so the token cannot match the
    // board's own.
    bytes[4] = char(bytes[4] ^ 0x55); // another writer's token
    putForeign(bytes);

    const TClipping read = board_->getClipping();
    ASSERT_EQ(read.getType(), kPayload);
    EXPECT_NE(read.peek(), original.peek());
    auto* data = static_cast<TestClipData*>(read.peek());
    ASSERT_EQ(data->items_.size(), 2u);
    EXPECT_EQ(data->text_, "linked");
    // Publisher links are re-made among the elements read.
    EXPECT_EQ(static_cast<SubElement*>(data->items_[1])->getPublisher(),
              static_cast<PubElement*>(data->items_[0]));
}

TEST_F(ClipboardTest, UnreadablePrivateFlavourLeavesAnEmptyClippingAndAnError)
{
    // The token is the board's own here, so the counter of -1 is what keeps these bytes from being
    // taken for its latest put.
    const QByteArray good =
        board_->privateFlavour(textClipping("some text to cut short"), -1); // never its own counter
    QByteArray unknown = good;
    // Offset 20 holds the payload tag; this one has no registered maker, while the rest of the
    // bytes stay intact.
    unknown.replace(20, 4, "Zzzz");
    std::vector<QByteArray> damaged = {unknown};
    // Starts at 1 because empty private bytes count as no data at all, which the end of this test
    // checks separately.
    for (int cut = 1; cut < good.size(); ++cut)
        damaged.push_back(good.left(cut));
    for (const QByteArray& bytes : damaged) {
        // A readable clipping is put first, so an empty result shows that the old one was dropped
        // and not kept beside the error.
        board_->swapClipping(textClipping("previous"));
        putForeign(bytes, "plain text that must not be taken instead");
        EXPECT_TRUE(board_->getClipping().isEmpty()) << bytes.toHex().constData();
        EXPECT_TRUE(board_->hasReadError());
        EXPECT_FALSE(board_->readErrorMessage().isEmpty());
    }
    // Readable data afterwards clears the error.
    putForeign(QByteArray(), "fine");
    EXPECT_TRUE(board_->hasReadError()) << "empty private bytes change nothing";
    // A plain text put without the private flavour is readable, so it clears the error that the
    // empty bytes left standing.
    QGuiApplication::clipboard()->setText("fine");
    EXPECT_FALSE(board_->hasReadError());
    EXPECT_EQ(board_->getClipping().getType(), gTagText);
}

TEST_F(ClipboardTest, WhateverAReaderOrMakerThrowsEndsAsAnUnreadableClipboard)
{
    // The clipboard is read from the platform clipboard's signals: a throw
    // that escaped would unwind through the event loop. Payload readers and
    // makers are free to throw anything, not only standard exceptions.
    static constexpr TTypeDescriptor kThrowing("TstX");
    struct ThrowingClipData : TestClipData {
        TTypeDescriptor getType() const override { return kThrowing; }
        // An int is not derived from std::exception, so a handler for that type would miss it.
        void readFrom(TInStream*) override { throw 7; }
    };
    TClipping::registerPayload(kThrowing, []() -> TClipData* { return new ThrowingClipData; });
    // Writing uses the inherited writeTo and gives well-formed bytes, so the failure comes from
    // the reader alone. The counter of -1 again forces the bytes to be read.
    const QByteArray throwingBytes = board_->privateFlavour(TClipping(new ThrowingClipData), -1);
    QImage picture(4, 4, QImage::Format_RGB32);
    picture.fill(Qt::red);

    struct Case {
        const char* name;
        std::function<void()> put;
    };
    const Case cases[] = {
        {"payload reader", [&] { putForeign(throwingBytes, "text beside it"); }},
        {"picture maker",
         [&] {
             TClipboard::setPictureMaker([](const QPixmap&) -> TClipData* { throw 7; });
             QGuiApplication::clipboard()->setImage(picture);
         }},
        {"text payload maker",
         [&] {
             // This maker stays registered after its case, so the case has to remain last:
             // textClipping does not need it, but a later case that puts plain text would.
             // TearDown removes it.
             TClipping::registerTextPayloads([](const QString&) -> TClipData* { throw std::string("text"); },
                                             nullptr);
             QGuiApplication::clipboard()->setText("one line");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        board_->swapClipping(textClipping("previous"));
        // Covers a throw during the put itself, when the change signal may already read the data;
        // the explicit check on the next line covers a later read.
        ASSERT_NO_THROW(c.put());
        EXPECT_NO_THROW(board_->checkClipboard());
        EXPECT_TRUE(board_->getClipping().isEmpty());
        EXPECT_TRUE(board_->hasReadError());
        EXPECT_FALSE(board_->readErrorMessage().isEmpty());
        TClipboard::setPictureMaker(nullptr);
    }
}

// A line feed anywhere, even as the last character, makes a document payload, while a carriage
// return alone still counts as one line. The text must arrive unchanged in both kinds.
TEST_F(ClipboardTest, PlainTextBecomesTextOrDocumentPayload)
{
    struct Case {
        QString text;
        TTypeDescriptor type;
    };
    const Case cases[] = {
        {"one line", gTagText},
        {"two\nlines", gTagDocu},
        {"trailing line feed\n", gTagDocu},
        {"carriage return only\r", gTagText},
    };
    for (const Case& c : cases) {
        QGuiApplication::clipboard()->setText(c.text);
        EXPECT_EQ(board_->getClipping().getType(), c.type) << c.text.toStdString();
        EXPECT_EQ(static_cast<TestClipData*>(board_->getClipping().peek())->text_, c.text);
    }
    // An empty string still produces a text payload, not an empty clipping.
    TClipping empty;
    empty.readFromText(QString());
    EXPECT_EQ(empty.getType(), gTagText);
}

TEST_F(ClipboardTest, EmptyClippingReportsNullAndPutsNothing)
{
    QGuiApplication::clipboard()->setText("untouched");
    TClipping empty;
    EXPECT_EQ(empty.getType(), gTagNull);
    EXPECT_FALSE(empty.hasImageData());
    TExtendedClipDescriptor info;
    // Starts at a nonzero size, so the zero below shows that the call wrote to the field.
    info.size = 9;
    empty.getExtendedInfo(gTagText, info);
    EXPECT_EQ(info.size, 0);
    // An empty clipping empties the board but leaves the platform clipboard's text alone, so the
    // two differ afterwards.
    board_->swapClipping(empty);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "untouched");
    EXPECT_TRUE(board_->copyClipping().isEmpty());
}

TEST_F(ClipboardTest, CopyClippingLinksCopiesToEachOther)
{
    auto* pub = new PubElement;
    auto* sub = new SubElement(pub);
    board_->swapClipping(TClipping(new TestClipData({pub, sub}, "pair")));
    const TClipping copy = board_->copyClipping();
    auto* data = static_cast<TestClipData*>(copy.peek());
    ASSERT_NE(data, board_->getClipping().peek());
    auto* pubCopy = static_cast<PubElement*>(data->items_[0]);
    auto* subCopy = static_cast<SubElement*>(data->items_[1]);
    EXPECT_EQ(subCopy->getPublisher(), pubCopy);
    // The original publisher must still list just its own subscriber; a copy attached to the
    // original would appear here as a second entry.
    EXPECT_EQ(pub->getSubscribers(), std::vector<TSubscriber*>{sub});
}

TEST(Clipping, ReferenceCountingSharesAndFreesThePayload)
{
    // Static, because a local class cannot use its function's automatic variables.
    static int alive = 0;
    class Counted : public TestClipData {
    public:
        Counted() { ++alive; }
        ~Counted() override { --alive; }
    };
    {
        TClipping a(new Counted);
        TClipping b = a;
        EXPECT_EQ(a.peek()->getRefCount(), 2);
        b = b; // self-assignment keeps the payload
        EXPECT_EQ(a.peek()->getRefCount(), 2);
        // Assigning an empty clipping gives up b's share, and the payload lives on through a.
        b = TClipping();
        EXPECT_EQ(a.peek()->getRefCount(), 1);
        EXPECT_EQ(alive, 1);
        EXPECT_TRUE(a.canConvertTo(kPayload));
        // Converting to the payload's own type shares the same object, while any other type tried
        // here gives an empty clipping.
        EXPECT_EQ(a.convertTo(kPayload).peek(), a.peek());
        EXPECT_TRUE(a.convertTo(gTagText).isEmpty());
    }
    // Both clippings have left their scope, so the last share is gone and the payload must have
    // been destroyed exactly once.
    EXPECT_EQ(alive, 0);
}
