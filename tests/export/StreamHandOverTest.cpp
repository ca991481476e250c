// The export writers' bytes reach a text stream either straight or as text:
// whichever way, the device holds what the stream would have written for the
// same text, after what was written to the stream before.
#include "ExportSupport.h"

#include "document/EDocument.h"
#include "document/ETextFlow.h"
#include "export/EStreamHandOver.h"
#include "export/ETeXStream.h"

#include <QBuffer>
#include <QTextCodec>
#include <QTextStream>
#include <gtest/gtest.h>

using namespace docmodel;
using namespace exporting;

namespace {

struct HandOverCase {
    const char* codec;
    QByteArray bytes;
    bool utf8;
    bool byteOrderMark;
};

// What a stream in the case's encoding puts on its device when the write
// is handed the stream.
template <typename Write>
QByteArray written(const HandOverCase& c, Write write)
{
    QByteArray out;
    QBuffer device(&out);
    device.open(QIODevice::WriteOnly);
    QTextStream stream(&device);
    stream.setCodec(c.codec);
    stream.setGenerateByteOrderMark(c.byteOrderMark);
    write(stream);
    stream.flush();
    EXPECT_EQ(stream.status(), QTextStream::Ok);
    return out;
}

TEST(StreamHandOver, TheDeviceHoldsWhatTheTextWouldHaveWritten)
{
    const QByteArray ascii = "plain \\LaTeX{} text\n";
    const QByteArray accented = "caf\xc3\xa9 \xe2\x82\xac";
    const QByteArray latin1 = "caf\xe9";
    const HandOverCase cases[] = {
        {"UTF-8", ascii, false, false},       {"UTF-8", ascii, true, false},
        {"UTF-8", accented, true, false},     {"UTF-8", latin1, false, false},
        {"UTF-8", ascii, true, true},         {"ISO-8859-1", ascii, false, false},
        {"ISO-8859-1", latin1, false, false}, {"ISO-8859-1", accented, true, false},
        {"UTF-16LE", ascii, false, false},    {"UTF-16LE", accented, true, false},
    };
    for (const HandOverCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.codec << " " << c.bytes.toHex().constData()
                                        << (c.utf8 ? " utf8" : "") << (c.byteOrderMark ? " bom" : ""));
        const QByteArray handedOver = written(c, [&](QTextStream& stream) {
            stream << "[";
            EStreamHandOver::write(&stream, c.bytes.constData(), c.bytes.size(), c.utf8);
            stream << "]";
        });
        const QByteArray asText = written(c, [&](QTextStream& stream) {
            stream << "[" << (c.utf8 ? QString::fromUtf8(c.bytes) : QString::fromLatin1(c.bytes)) << "]";
        });
        EXPECT_EQ(handedOver, asText);
    }
}

TEST(StreamHandOver, ARefusedWriteLeavesTheStreamFailed)
{
    QByteArray out;
    QBuffer device(&out);
    device.open(QIODevice::ReadOnly);
    QTextStream stream(&device);
    stream.setCodec("UTF-8");
    EStreamHandOver::write(&stream, "text", 4, true);
    EXPECT_EQ(stream.status(), QTextStream::WriteFailed);
    EXPECT_TRUE(out.isEmpty());
}

class TeXHandOver : public ExportTest {};

// A LaTeX page long enough to be handed on many times reaches a UTF-8 file
// exactly as the writer collects it in memory.
TEST_F(TeXHandOver, ALongPageReachesItsFileWhole)
{
    auto d = documentOf({});
    for (int i = 0; i < 400; ++i) {
        auto* p = new EParagraph(i % 4 == 1 ? K::kItemized : K::kText);
        d->getFlow()->appendElement(p);
        p->appendPlainText(QString("Paragraph %1 holds \"quoted\" words, 50% & more: don't ").arg(i)
                           + QChar(0x00E9));
    }
    layOut(d.get());
    ETeXStream memory;
    d->exportToTeX(&memory);
    const QByteArray expected = memory.text();
    ASSERT_GT(expected.size(), 20000);

    QByteArray file;
    QBuffer device(&file);
    device.open(QIODevice::WriteOnly);
    {
        QTextStream stream(&device);
        stream.setCodec("UTF-8");
        ETeXStream out(&stream, "page", QString());
        d->exportToTeX(&out);
    }
    EXPECT_EQ(file, expected);
}

} // namespace
