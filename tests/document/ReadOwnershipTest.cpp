// Who owns what a damaged document names by a shared number: labels and the
// elements that stand in for labels that could not be read. Reading such a
// file and deleting the document must free every element exactly once, which
// the process-wide count of live elements shows.
#include "DocModelSupport.h"
#include "tests/support/TestPaths.h"

#include "app/TDocumentFile.h"
#include "document/ERefSource.h"
#include "document/EReference.h"
#include "framework/TIOException.h"

#include <QFile>
#include <QtEndian>
#include <functional>
#include <gtest/gtest.h>
#include <string>

using docmodel::startModel;

namespace {

// Reads a whole file image as the window does, lays it out, and drops it.
void readFileAndDrop(QByteArray bytes)
{
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    EDocument document;
    ESlideShow slides;
    EWebExportPrefs web;
    try {
        TInStream in(&buffer, true);
        in.setDocument(&document);
        TDocumentFile::read(&in, &document, slides, web);
        in.endRead();
    } catch (const TIOException&) {
        return;
    }
    docmodel::layOut(&document);
}

void readBodyAndDrop(const QByteArray& bytes)
{
    try {
        std::unique_ptr<EDocument> d = docmodel::readBody(bytes);
        docmodel::layOut(d.get());
    } catch (const TIOException&) {}
}

// The elements a read leaves alive once everything it made is deleted. The
// first read makes the shared character flyweights, which stay; only a second
// read shows what leaks.
long leftAlive(const std::function<void()>& read)
{
    read();
    const long before = EElement::liveCount();
    read();
    return EElement::liveCount() - before;
}

// Overwrites the 32-bit value at the given distance after the n-th (from 0)
// occurrence of a tag.
QByteArray damaged(QByteArray bytes, const char* tag, int n, int offset, qint32 value)
{
    int at = -1;
    for (int i = 0; i <= n; ++i)
        at = bytes.indexOf(tag, at + 1);
    EXPECT_GE(at, 0) << tag << " " << n;
    if (at >= 0)
        qToLittleEndian(value, bytes.data() + at + offset);
    return bytes;
}

constexpr qint32 kHuge = 0x7FFFFFF0;

// A body of "see " <reference> "zz" and a section heading whose label the
// reference shows; with referenceFirst false the heading comes first. With
// orphan the heading is left out, so two references share a label no
// paragraph claims.
QByteArray labelledBody(bool referenceFirst, bool orphan = false)
{
    std::unique_ptr<EDocument> d = docmodel::documentOf({{EParFormat::kSection, "Intro"}});
    ETextFlow* flow = d->getFlow();
    auto* heading = docmodel::paragraphAt(d.get(), 0);
    docmodel::layOut(d.get());
    auto* text = new EParagraph(EParFormat::kText);
    text->appendPlainText("see ");
    text->appendComponent(heading->getReference()->makeReference());
    if (orphan)
        text->appendComponent(heading->getReference()->makeReference());
    text->appendPlainText("zz");
    flow->insertElement(referenceFirst ? 0 : 1, text);
    if (orphan)
        flow->removeElement(flow->indexOf(heading));
    docmodel::layOut(d.get());
    QByteArray bytes = docmodel::bodyBytes(d.get());
    if (orphan)
        heading->free();
    return bytes;
}

} // namespace

TEST(ReadOwnership, DamagedLabelsAndSharedLabelsAreFreedOnce)
{
    startModel();
    struct Case {
        std::string name;
        std::function<QByteArray()> body;
    };
    const Case cases[] = {
        {"intact", [] { return labelledBody(true); }},
        // The label's text count runs past the end: the label reads as a
        // missing marker under its number, first met by the reference...
        {"damaged label read by a reference",
         [] { return damaged(labelledBody(true), "RSrc", 0, 8, kHuge); }},
        // ...or by the heading.
        {"damaged label read by its paragraph",
         [] { return damaged(labelledBody(false), "RSrc", 0, 8, kHuge); }},
        // The paragraph around the reference fails after the reference took
        // the label; the heading then cannot find it any more.
        {"paragraph around the reference fails",
         [] { return damaged(labelledBody(true), "CBlk", 1, 10, kHuge); }},
        {"two references share an orphan label", [] { return labelledBody(true, true); }},
        {"damaged orphan label shared by two references",
         [] { return damaged(labelledBody(true, true), "RSrc", 0, 8, kHuge); }},
    };
    for (const Case& c : cases) {
        const QByteArray body = c.body();
        EXPECT_EQ(leftAlive([&] { readBodyAndDrop(body); }), 0) << c.name;
    }
}

TEST(ReadOwnership, TheSharedOrphanLabelStillShowsInBothReferences)
{
    startModel();
    std::unique_ptr<EDocument> d = docmodel::readBody(labelledBody(true, true));
    docmodel::layOut(d.get());
    EParagraph* p = docmodel::paragraphAt(d.get(), 0);
    std::vector<EReference*> refs;
    for (int i = 0; i < p->getCount(); ++i)
        if (auto* r = dynamic_cast<EReference*>(p->getElement(i)))
            refs.push_back(r);
    ASSERT_EQ(refs.size(), 2u);
    ASSERT_NE(refs[0]->getLabel(), nullptr);
    EXPECT_EQ(refs[0]->getLabel(), refs[1]->getLabel());
    EXPECT_EQ(refs[0]->getText(), refs[1]->getText());
    EXPECT_FALSE(refs[0]->getText().isEmpty());
}

TEST(ReadOwnership, FoundDamagedFileLeavesNothingBehind)
{
    startModel();
    QFile file(tarvolinTestDataPath("damaged_label_reference.tvdc"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    EXPECT_EQ(leftAlive([&] { readFileAndDrop(bytes); }), 0);
}

namespace {

// What follows a paragraph whose line holds a whole paragraph (a damaged
// file can nest one): the nested paragraph is the first to read a label, and
// the reader of the outer line frees it, label and all.
enum class Follower { Reference, Heading };
enum class LabelReader { HeadingAdoptsIt, ReferenceOwnsItAsOrphan };

QByteArray paragraphInsideLine(LabelReader reader, Follower follower)
{
    std::unique_ptr<EDocument> d =
        docmodel::documentOf({{EParFormat::kSection, "Intro"}, {EParFormat::kText, "see "}});
    docmodel::layOut(d.get());
    EParagraph* heading = docmodel::paragraphAt(d.get(), 0);
    EParagraph* text = docmodel::paragraphAt(d.get(), 1);
    std::unique_ptr<EReference> reference(heading->getReference()->makeReference());
    text->appendComponent(heading->getReference()->makeReference());
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    {
        TOutStream out(&buffer);
        // The outer paragraph, written field by field: no label, no id, a
        // line of one paragraph.
        out.writeTypeDescriptor(gTagPara);
        const qint64 frame = out.startFrame();
        out.writeShort(EParFormat::kText);
        out.writeBoolean(false);
        out.writeInt(0);
        out.startGroup();
        out.writeElement(reader == LabelReader::HeadingAdoptsIt ? heading : text);
        out.endGroup();
        out.endFrame(frame);
        // The label again, by its number only.
        if (follower == Follower::Reference)
            out.writeElement(reference.get());
        else
            out.writeElement(heading);
        out.flush();
    }
    return buffer.data();
}

} // namespace

TEST(ReadOwnership, ALabelFreedWithANestedParagraphIsLostForLaterReaders)
{
    startModel();
    const struct {
        const char* name;
        LabelReader reader;
        Follower follower;
    } cases[] = {
        {"adopted, then referred to", LabelReader::HeadingAdoptsIt, Follower::Reference},
        {"adopted, then claimed by a heading", LabelReader::HeadingAdoptsIt, Follower::Heading},
        {"orphan, then referred to", LabelReader::ReferenceOwnsItAsOrphan, Follower::Reference},
        {"orphan, then claimed by a heading", LabelReader::ReferenceOwnsItAsOrphan, Follower::Heading},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QByteArray bytes = paragraphInsideLine(c.reader, c.follower);
        const long before = EElement::liveCount();
        {
            QBuffer buffer(&bytes);
            buffer.open(QIODevice::ReadOnly);
            TInStream in(&buffer, true);
            std::unique_ptr<EElement, void (*)(EElement*)> outer(in.readElement(),
                                                                 [](EElement* e) { e->free(); });
            std::unique_ptr<EElement, void (*)(EElement*)> next(in.readElement(),
                                                                [](EElement* e) { e->free(); });
            in.endRead();
            ASSERT_EQ(outer->variety(), gTagPara);
            // The nested paragraph had no place in the line and is gone.
            EXPECT_EQ(static_cast<EParagraph*>(outer.get())->getCount(), 0);
            if (c.follower == Follower::Reference) {
                ASSERT_EQ(next->variety(), gTagERef);
                EXPECT_EQ(static_cast<EReference*>(next.get())->getLabel(), nullptr);
            } else {
                ASSERT_EQ(next->variety(), gTagPara);
                ERefSource* label = static_cast<EParagraph*>(next.get())->getReference();
                ASSERT_NE(label, nullptr);
                EXPECT_EQ(label->getParagraph(), next.get());
            }
        }
        EXPECT_EQ(EElement::liveCount(), before);
    }
}
