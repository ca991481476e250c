// Each feature element saved in a small document matches its committed file
// byte for byte, opens again into the same class and saves the same bytes.
// The files also seed the document reader's fuzzing.
#include "../document/DocModelSupport.h"
#include "tests/support/TestPaths.h"

#include "app/TDocumentFile.h"
#include "export/EWebExportPrefs.h"
#include "features/E2dPlotter.h"
#include "features/E3dPlotter.h"
#include "features/EFeatureCommands.h"
#include "features/EHTMLSection.h"
#include "features/ELink.h"
#include "features/EPictureHolder.h"
#include "features/EQuery.h"
#include "features/ESlideShow.h"

#include "document/ECompList.h"
#include "math/MConstructs.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

using K = EParFormat::ParKind;

namespace {

// Integer division by two groups pixels into 2x2 blocks, and an odd block sum is painted blue:
// pixel (2,0) gives 1 + 0 and is blue, (2,2) gives 1 + 1 and is white. The pixels depend on
// nothing but w and h, so a saved picture can be compared with a stored file.
QPixmap checker(int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixel(x, y, ((x / 2 + y / 2) % 2) ? 0xff2040c0u : 0xffffffffu);
    return QPixmap::fromImage(image);
}

QByteArray fileBytes(EDocument* d)
{
    // Fresh default slides and web settings for each save leave the document as the source of any
    // difference between two results.
    ESlideShow slides;
    EWebExportPrefs web;
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    {
        // The inner scope ends the stream before the buffer's bytes are taken.
        TOutStream out(&buffer);
        TDocumentFile::write(&out, d, slides, web);
    }
    return buffer.data();
}

// make hands over a new element, which documentWith passes on to the document. findElement later
// searches for tag, and block must agree with the class that make returns, because it picks an
// unchecked cast.
struct Case {
    const char* name;
    TTypeDescriptor tag;
    std::function<EElement*()> make;
    bool block; // a flow block rather than a component
};

std::vector<Case> cases()
{
    return {
        {"picture", gTagEPic, [] { return new EPictureHolder(checker(6, 4), 12.5f); }, false},
        {"plot2d", gTagEP2d,
         [] {
             // An empty list is added after "sin(x)", so the stored plot holds both a filled and
             // an empty expression.
             E2dPlotSettings s;
             s.xVar = "x";
             s.xMin = "-5";
             s.xMax = "5";
             auto* p = new E2dPlotter(s, checker(8, 5), 90.0f);
             p->addExpression(new ECompList(QStringLiteral("sin(x)")));
             p->addExpression(new ECompList());
             return p;
         },
         false},
        {"plot3d", gTagEP3d,
         [] {
             E3dPlotSettings s;
             s.zMax = "1";
             auto* p = new E3dPlotter(s, checker(5, 5), 50.0f);
             p->addExpression(new ECompList(QStringLiteral("x y")));
             return p;
         },
         false},
        {"link", gTagLink, [] { return new ELink("Home", "https://example.org/", false); }, false},
        {"query", gTagQuer, [] { return new EQuery("Value of n?"); }, false},
        {"html", gTagHtmS, [] { return new EHTMLSection("<b>bold</b>"); }, true},
    };
}

std::unique_ptr<EDocument> documentWith(const Case& c)
{
    auto d = std::make_unique<EDocument>();
    ETextFlow* flow = d->getFlow();
    // Blocks that a new document already holds are detached and freed, so the flow contains just
    // what is added below.
    while (flow->getCount() > 0)
        flow->removeElement(0)->free();
    auto* p = new EParagraph(K::kText);
    p->appendPlainText("see");
    flow->appendElement(p);
    // The document takes the element over on either branch. A component lands in the paragraph
    // after "see"; a block follows that paragraph.
    EElement* made = c.make();
    if (c.block)
        flow->appendElement(static_cast<EDocBlock*>(made));
    else
        p->appendComponent(static_cast<ETextComp*>(made));
    return d;
}

// The element of the case in a loaded document, or null.
EElement* findElement(EDocument* d, const Case& c)
{
    ETextFlow* flow = d->getFlow();
    // Searches the flow's own blocks and the direct children of paragraphs, nothing deeper, and
    // returns the first match. The pointer still belongs to the document.
    for (int i = 0; i < flow->getCount(); ++i) {
        EDocBlock* b = flow->getElement(i);
        if (b->variety() == c.tag)
            return b;
        if (auto* p = dynamic_cast<EParagraph*>(b))
            for (int j = 0; j < p->getCount(); ++j)
                if (p->getElement(j)->variety() == c.tag)
                    return p->getElement(j);
    }
    return nullptr;
}

} // namespace

TEST(StoredFeatures, GoldenFilesRoundTripByteForByte)
{
    docmodel::startModel();
    MConstructs::registerMakers();
    EFeatureCommands::registerTable();
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.name);
        auto d = documentWith(c);
        const QByteArray bytes = fileBytes(d.get());
        const QString golden = tarvolinTestDataPath(QStringLiteral("features_%1.tvdc").arg(c.name));
        // With this variable set the golden file is rewritten first, so the comparison below
        // compares the bytes with themselves. The output file closes at the end of this block,
        // before the same path is opened for reading.
        if (qEnvironmentVariableIsSet("TARVOLIN_WRITE_GOLDEN")) {
            QFile out(golden);
            ASSERT_TRUE(out.open(QIODevice::WriteOnly));
            out.write(bytes);
        }
        QFile in(golden);
        ASSERT_TRUE(in.open(QIODevice::ReadOnly)) << golden.toStdString();
        EXPECT_EQ(bytes.toHex(), in.readAll().toHex());

        QString error;
        TDocumentFile::Loaded loaded = TDocumentFile::load(golden, &error);
        ASSERT_TRUE(loaded.document) << error.toStdString();
        EXPECT_NE(findElement(loaded.document.get(), c), nullptr);
        // Saving the loaded document again shows up data that loading dropped or changed, even
        // when the element itself was found.
        EXPECT_EQ(fileBytes(loaded.document.get()).toHex(), bytes.toHex());
    }
}
