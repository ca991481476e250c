// Whole document files: the framing around the body, byte-exact round trips
// against committed golden files, skipping of unknown blocks, and what damaged
// or truncated files and failed writes do (report, never crash, lose nothing).
#include "DocModelSupport.h"
#include "tests/support/TestPaths.h"

#include "app/TDocumentFile.h"
#include "document/ECharacterComp.h"
#include "document/EComponentGroup.h"
#include "document/EDocSection.h"
#include "document/EParagraphRegistry.h"
#include "document/ERefSource.h"
#include "document/EReference.h"
#include "document/EStyleDictionary.h"
#include "document/EStyleEntry.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <gtest/gtest.h>
#include <limits>
#include <random>
#include <set>
#include <sys/resource.h>

using namespace docmodel;
using K = EParFormat::ParKind;

namespace {

// Writes a whole file into memory through the same writer that saving uses, so tests can compare
// bytes. The stream sits in an inner scope, so it is destroyed before the buffer's bytes are
// taken.
QByteArray fileBytes(EDocument* d, const ESlideShow& slides, const EWebExportPrefs& web)
{
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    {
        TOutStream out(&buffer);
        TDocumentFile::write(&out, d, slides, web);
    }
    return buffer.data();
}

// An empty slide show and default web preferences still produce their two end blocks, so files
// written this way keep the same 48-byte tail that other tests cut at.
QByteArray fileBytes(EDocument* d)
{
    ESlideShow slides;
    EWebExportPrefs web;
    return fileBytes(d, slides, web);
}

// Goes through a real file because loading takes a path. The suffix matters, since a legacy one is
// refused before the content counts. The temporary folder goes away on return, so the result must
// not depend on the file still being there.
TDocumentFile::Loaded loadBytes(const QByteArray& bytes, QString* error)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("doc.tvdc");
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(bytes);
    f.close();
    return TDocumentFile::load(path, error);
}

// Loads the bytes and writes the result again with the slides and web preferences that were read.
// A failed load is recorded without stopping the test, as a fatal assertion cannot be used in a
// function that returns a value; the empty result then fails the caller's comparison too.
QByteArray reloadedBytes(const QByteArray& bytes)
{
    QString error;
    TDocumentFile::Loaded loaded = loadBytes(bytes, &error);
    EXPECT_TRUE(loaded.document) << error.toStdString();
    if (!loaded.document)
        return {};
    return fileBytes(loaded.document.get(), *loaded.slides, *loaded.web);
}

// Replaces the body of the first unresolved reference (a bare 0) in a file of
// one paragraph holding it, fixing the paragraph's length around it.
QByteArray withReferenceBody(QByteArray bytes, const QByteArray& body)
{
    // Both offsets are taken before anything is replaced. The paragraph's length is swapped four
    // bytes for four, so it does not move the reference, and tags inside the new body cannot be
    // found by mistake.
    const int para = bytes.indexOf("Para");
    const int at = bytes.indexOf("ERef");
    // The old body is the four bytes of the bare 0, so only the excess over four is added to the
    // paragraph's length. A body of 22 bytes makes the paragraph 18 longer.
    const int grow = body.size() - 4;
    qint32 len = 0;
    memcpy(&len, bytes.constData() + para + 4, 4);
    len += grow;
    bytes.replace(para + 4, 4, QByteArray(reinterpret_cast<const char*>(&len), 4));
    // A stored length counts its own four bytes but not the tag: a body of 22 bytes is stored as
    // 26. The eight bytes replaced next are the old length and the old body.
    const qint32 refLen = 4 + body.size();
    bytes.replace(at + 4, 8, QByteArray(reinterpret_cast<const char*>(&refLen), 4) + body);
    return bytes;
}

// Builds an element or block as the file stores it: tag, length, body. The length includes itself,
// so an empty body gives 4 and a three-byte body gives 7. The integer is copied in host order,
// which matches the file on a little-endian machine.
QByteArray framed(const char* tag, const QByteArray& body)
{
    const qint32 len = 4 + body.size();
    return QByteArray(tag) + QByteArray(reinterpret_cast<const char*>(&len), 4) + body;
}

class DocumentFile : public ::testing::Test {
protected:
    void SetUp() override { startModel(); }
};

// One small document per element kind this layer stores.
std::unique_ptr<EDocument> goldenDocument(const std::string& kind)
{
    // A new document is not without content: it already holds one paragraph, which is why
    // documentOf removes element 0 before adding its own.
    if (kind == "empty")
        return std::unique_ptr<EDocument>(new EDocument);
    if (kind == "paragraphs") {
        auto d = documentOf({{K::kTitle, "Notes"},
                             {K::kText, "Plain text"},
                             {K::kCode, "x = 1;"},
                             {K::kItemized, "point"},
                             {K::kHeading, ""}});
        EParagraph* p = paragraphAt(d.get(), 1);
        // A character of another style, then an empty group, then plain text again: the line
        // cannot be stored as a single run, and the heading without text covers a paragraph with
        // no components.
        p->appendComponent(gStyles->findEntry(1)->getComponent(QChar('i')));
        p->appendComponent(new ParenthesisGroup);
        p->appendPlainText("!");
        return d;
    }
    if (kind == "labels") {
        auto d = documentOf({{K::kText, "see "},
                             {K::kEquation, "E"},
                             {K::kSection, "S"},
                             {K::kEnumeration, "one"},
                             {K::kSubEnumeration, "sub"}});
        // The reference comes first, so it carries the label's body.
        paragraphAt(d.get(), 0)->appendComponent(paragraphAt(d.get(), 1)->getReference()->makeReference());
        // The four characters of "see " take components 0 to 3, so the two references stand at 4
        // and 5, where the reading test looks for them.
        paragraphAt(d.get(), 0)->appendComponent(paragraphAt(d.get(), 2)->getReference()->makeReference());
        // Only these two paragraphs get identifiers here. Tests put them on slides, so paragraphs
        // 1 and 3 must keep theirs if the list above changes.
        paragraphAt(d.get(), 1)->makeParagraphID();
        paragraphAt(d.get(), 3)->makeParagraphID();
        return d;
    }
    if (kind == "section") {
        auto d = documentOf({{K::kText, "before"}});
        auto* section = new EDocSection(2);
        // Unequal shares show whether each column gets its own value back. The share tests
        // overwrite the first one in the bytes and rely on the section being element 1 of the
        // flow, after "before".
        section->getElement(0)->setFraction(30.0f);
        section->getElement(1)->setFraction(70.0f);
        section->getElement(0)->getAllParagraphs()[0]->appendMathText("a+b");
        d->getFlow()->appendElement(section);
        d->getFlow()->appendElement(new EParagraph(K::kText));
        return d;
    }
    // Callers use the result without checking it, so a new kind needs a branch here before a test
    // may name it.
    return nullptr;
}

} // namespace

TEST_F(DocumentFile, NewDocumentFramingIsExact)
{
    EDocument d;
    const QByteArray bytes = fileBytes(&d);
    // version, no start blocks, 33 bytes of preferences, a group of one
    // paragraph, then two end blocks of lengths 8 and 28.
    EXPECT_EQ(bytes.left(8).toHex(), QByteArray("1c0c0000"
                                                "00000000"));
    // The tail is counted back from the end, so the size of the preferences and flow does not
    // matter: 4 bytes of block count, then a tag and 8 bytes, then a tag and 28 bytes, 48 in all.
    // The lengths 8 and 28 include their own four bytes, leaving bodies of 4 and 24.
    const QByteArray tail = bytes.right(4 + 4 + 8 + 4 + 28);
    EXPECT_EQ(tail.left(16).toHex(), QByteArray("02000000"
                                                "54536c69"
                                                "08000000"
                                                "00000000"));
    // Only the second block's tag and length are compared here; 1c is 28, low byte first. Its 24
    // bytes of body are covered by the round trip below.
    EXPECT_EQ(tail.mid(16, 8).toHex(), QByteArray("57656250"
                                                  "1c000000"));
    EXPECT_EQ(reloadedBytes(bytes), bytes);
}

TEST_F(DocumentFile, GoldenFilesRoundTripByteForByte)
{
    for (const std::string kind : {"empty", "paragraphs", "labels", "section"}) {
        SCOPED_TRACE(kind);
        auto d = goldenDocument(kind);
        ESlideShow slides;
        EWebExportPrefs web;
        if (kind == "labels") {
            // The slide stores the identifier that goldenDocument gave the equation. The
            // non-default slides and web preferences make this golden file cover end blocks with
            // content as well.
            slides.addEmptySlide()->appendID(uint32_t(paragraphAt(d.get(), 1)->getParagraphID()));
            web.server = "http://localhost";
            web.title = "Labels";
        }
        const QByteArray bytes = fileBytes(d.get(), slides, web);
        const QString golden = tarvolinTestDataPath("docstruct_%1.tvdc").arg(QString::fromStdString(kind));
        // With the variable set, the golden file is rewritten from the current output and then
        // compared with itself, so such a run proves nothing about the format. The output file
        // closes at the end of this scope, which puts the bytes on disk before they are read back.
        if (qEnvironmentVariableIsSet("TARVOLIN_WRITE_GOLDEN")) {
            QFile out(golden);
            ASSERT_TRUE(out.open(QIODevice::WriteOnly));
            out.write(bytes);
        }
        QFile in(golden);
        ASSERT_TRUE(in.open(QIODevice::ReadOnly)) << golden.toStdString();
        // Compared as hex, so that a mismatch prints readable bytes. The first check pins the
        // format to the committed file; the second shows that reading and writing again loses
        // nothing.
        EXPECT_EQ(bytes.toHex(), in.readAll().toHex());
        EXPECT_EQ(reloadedBytes(bytes).toHex(), bytes.toHex());
    }
}

TEST_F(DocumentFile, ReadDocumentKeepsLabelsReferencesIdsAndSlides)
{
    auto d = goldenDocument("labels");
    ESlideShow slides;
    slides.addEmptySlide()->appendID(uint32_t(paragraphAt(d.get(), 3)->getParagraphID()));
    EWebExportPrefs web;
    QString error;
    TDocumentFile::Loaded back = loadBytes(fileBytes(d.get(), slides, web), &error);
    ASSERT_TRUE(back.document);
    EDocument* r = back.document.get();
    // Reference texts follow the numbers that layout gives to labels, so the document is laid out
    // before they are checked.
    layOut(r);
    auto* ref = static_cast<EReference*>(paragraphAt(r, 0)->getComponent(4));
    // Compares pointers, not texts: the label's body was stored with the reference, ahead of the
    // paragraph that owns it, and both must end up with one shared object.
    EXPECT_EQ(ref->getLabel(), paragraphAt(r, 1)->getReference());
    EXPECT_EQ(ref->getText(), "(1)");
    EXPECT_EQ(static_cast<EReference*>(paragraphAt(r, 0)->getComponent(5))->getText(), "1");
    ASSERT_EQ(back.slides->getSlideCount(), 1);
    const int id = int(back.slides->getSlide(0)->getIDs().at(0));
    EXPECT_EQ(r->getRegistry()->getParagraph(id), paragraphAt(r, 3));
    // The next identifier must lie above those read, or a new paragraph could take the number a
    // slide already uses for another one.
    EXPECT_GT(r->getRegistry()->getNextID(), id);
}

TEST_F(DocumentFile, AParagraphLeavesTheRegistryWhenItDiesHoweverItWasRegistered)
{
    // The lambdas capture nothing, so they convert to plain function pointers. A requested number
    // of 0 means that none is asked for and the registry chooses.
    const struct {
        const char* name;
        int (*registerIt)(EParagraphRegistry*, EParagraph*);
    } ways[] = {
        {"asked number", [](EParagraphRegistry* r, EParagraph* p) { return r->registerParagraph(p, 9); }},
        {"no number asked", [](EParagraphRegistry* r, EParagraph* p) { return r->registerParagraph(p, 0); }},
        {"issued", [](EParagraphRegistry* r, EParagraph* p) { return r->issueID(p); }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.name);
        auto d = documentOf({{K::kText, "a"}, {K::kText, "b"}});
        EParagraphRegistry* registry = d->getRegistry();
        EParagraph* p = paragraphAt(d.get(), 1);
        const int id = way.registerIt(registry, p);
        EXPECT_EQ(p->getParagraphID(), id);
        ASSERT_EQ(registry->getParagraph(id), p);
        // A second registry takes it over; the first forgets it.
        EParagraphRegistry other;
        const int otherId = other.registerParagraph(p, 0);
        EXPECT_EQ(registry->getParagraph(id), nullptr);
        // Removing hands the paragraph back without deleting it, so the test must free it. After
        // that only the saved number may be used to ask the registry, not the paragraph itself.
        d->getFlow()->removeElement(1);
        p->free();
        EXPECT_EQ(other.getParagraph(otherId), nullptr);
    }
}

TEST_F(DocumentFile, IdentifiersClashAndGrowAsStored)
{
    auto d = documentOf({{K::kText, "a"}, {K::kText, "b"}, {K::kText, "c"}});
    EParagraphRegistry* registry = d->getRegistry();
    // 5, 9 and a second 9 (a damaged or hand-made file).
    paragraphAt(d.get(), 0)->makeParagraphID();
    // These identifiers only have to be present so that their four bytes can be patched below; the
    // third paragraph has none yet.
    registry->registerParagraph(paragraphAt(d.get(), 1), 9);
    QByteArray bytes = fileBytes(d.get());
    // Patch the ids in place: tag, length, kind and label flag come first.
    int at = 0;
    const int ids[] = {5, 9, 9};
    for (int id : ids) {
        at = bytes.indexOf("Para", at);
        ASSERT_GE(at, 0);
        const qint32 v = id;
        // The identifier starts at 11: four bytes of tag, four of length, two of kind and one of
        // label flag. Adding 15 then steps past it, so the next search finds the following
        // paragraph and not this one again.
        bytes.replace(at + 11, 4, QByteArray(reinterpret_cast<const char*>(&v), 4));
        at += 15;
    }
    QString error;
    TDocumentFile::Loaded back = loadBytes(bytes, &error);
    ASSERT_TRUE(back.document) << error.toStdString();
    EDocument* r = back.document.get();
    EXPECT_EQ(paragraphAt(r, 0)->getParagraphID(), 5);
    EXPECT_EQ(paragraphAt(r, 1)->getParagraphID(), 9);
    // The first paragraph to claim 9 keeps it and the later one is moved to 10, the next free
    // number. A fresh paragraph therefore gets 11.
    EXPECT_EQ(paragraphAt(r, 2)->getParagraphID(), 10);
    auto* fresh = new EParagraph;
    r->getFlow()->appendElement(fresh);
    EXPECT_EQ(fresh->makeParagraphID(), 11);
}

TEST_F(DocumentFile, IdentifiersAtTheTopOfTheRangeStayPositiveAndDistinct)
{
    // A damaged file may ask for the largest identifiers there are; what is
    // handed out after them must still name one paragraph each.
    const int top = std::numeric_limits<int>::max();
    auto d = documentOf({{K::kText, "a"}, {K::kText, "b"}, {K::kText, "c"}, {K::kText, "d"}});
    EParagraphRegistry* registry = d->getRegistry();
    std::set<int> ids;
    // The second request for top - 1 clashes, and the last paragraph asks for a number after the
    // largest int was requested. Simply counting upwards would overflow here, so the registry has
    // to find free positive numbers another way.
    ids.insert(registry->registerParagraph(paragraphAt(d.get(), 0), top - 1));
    ids.insert(registry->registerParagraph(paragraphAt(d.get(), 1), top - 1));
    ids.insert(registry->registerParagraph(paragraphAt(d.get(), 2), top));
    ids.insert(paragraphAt(d.get(), 3)->makeParagraphID());
    EXPECT_EQ(ids.size(), 4u);
    // The set shows that the returned numbers differ. This loop asks each paragraph again, which
    // would also reveal a later registration that displaced an earlier one.
    for (int i = 0; i < 4; ++i) {
        const int id = paragraphAt(d.get(), i)->getParagraphID();
        EXPECT_GT(id, 0);
        EXPECT_EQ(registry->getParagraph(id), paragraphAt(d.get(), i));
    }
}

TEST_F(DocumentFile, UnknownBlocksAreSkippedByTheirLengths)
{
    auto d = goldenDocument("paragraphs");
    const QByteArray plain = fileBytes(d.get());
    // Two start blocks, and an unknown end block between the known ones.
    QByteArray bytes = plain.left(4)
                       + QByteArray::fromHex("02000000"
                                             "41414141"
                                             "06000000"
                                             "beef"
                                             "42424242"
                                             "04000000");
    // The offset of the end-block count, 48 bytes before the end. The copy from 8 up to here takes
    // the preferences and flow, leaving out the version and the old start-block count, which were
    // replaced above.
    const int endCount = plain.size() - (4 + 4 + 8 + 4 + 28);
    bytes += plain.mid(8, endCount - 8);
    // The count rises from 2 to 3. The first end block is 12 bytes (tag, length, four of body), so
    // the unknown one goes in after it and the copy resumes at endCount + 16 with the second known
    // block. The unknown length 7 is itself plus three bytes.
    bytes += QByteArray::fromHex("03000000") + plain.mid(endCount + 4, 12)
             + QByteArray::fromHex("5a5a5a5a"
                                   "07000000"
                                   "010203")
             + plain.mid(endCount + 16);
    QString error;
    TDocumentFile::Loaded back = loadBytes(bytes, &error);
    ASSERT_TRUE(back.document) << error.toStdString();
    // Skipped blocks are not kept: writing the document again gives the bytes from before they
    // were inserted.
    EXPECT_EQ(fileBytes(back.document.get()), plain);
}

TEST_F(DocumentFile, DamagedAndTruncatedFilesAreReportedNeverHalfRead)
{
    auto d = goldenDocument("labels");
    const QByteArray good = fileBytes(d.get());
    QString error;
    // Every proper prefix is tried, from no bytes to all but the last, so a cut inside the end
    // blocks must also be refused even though the whole body was there.
    for (int n = 0; n < good.size(); ++n) {
        TDocumentFile::Loaded back = loadBytes(good.left(n), &error);
        EXPECT_FALSE(back.document) << "prefix " << n;
        EXPECT_FALSE(error.isEmpty());
    }
    // A fixed seed gives the same sequence of damage on each run, so a failing round can be
    // repeated. The three positions may coincide, so a round changes at most three bytes.
    std::mt19937 random(7);
    for (int round = 0; round < 300; ++round) {
        QByteArray bad = good;
        for (int k = 0; k < 3; ++k)
            bad[int(random() % unsigned(bad.size()))] = char(random());
        loadBytes(bad, &error); // must not crash; either outcome is fine
    }
}

TEST_F(DocumentFile, ASectionWithoutColumnsIsRefusedAsDamage)
{
    auto d = goldenDocument("section");
    QByteArray bytes = fileBytes(d.get());
    const int at = bytes.indexOf("DocS");
    ASSERT_GT(at, 0);
    // The count follows the four-byte tag and four-byte length. It was 2, so clearing the low byte
    // makes it 0.
    bytes[at + 8] = 0; // column count, low byte of the int16
    QString error;
    TDocumentFile::Loaded back = loadBytes(bytes, &error);
    ASSERT_TRUE(back.document) << error.toStdString();
    // The section became a marker and left no section behind; the rest is intact.
    for (EDocBlock* b : back.document->getFlow()->getBlocks())
        EXPECT_TRUE(b->isParagraph());
    EXPECT_EQ(paragraphAt(back.document.get(), 0)->stringForm(), "before");
}

// Column shares become pixel widths; one that is no percentage at all (not a
// number, infinite, negative, far beyond the section) is damage like a bad
// column count, and the rest of the document still opens.
TEST_F(DocumentFile, ColumnSharesThatAreNoPercentagesAreRefusedAsDamage)
{
    // The first share sits at 10 from the tag: eight bytes of tag and length, then the two-byte
    // column count. Only its four bytes change, so the section's length stays right and reading
    // can go on after it.
    auto d = goldenDocument("section");
    const QByteArray good = fileBytes(d.get());
    const int at = good.indexOf("DocS");
    ASSERT_GT(at, 0);
    const float cases[] = {std::numeric_limits<float>::quiet_NaN(),
                           std::numeric_limits<float>::infinity(),
                           -std::numeric_limits<float>::infinity(),
                           3.0e38f,
                           1.0e9f,
                           250.0f,
                           -1.0f};
    for (float share : cases) {
        SCOPED_TRACE(share);
        QByteArray bytes = good;
        // Copied bytewise because the offset need not be aligned for a float. Asking for writable
        // data detaches this array from the one it was copied from, so each case starts from
        // undamaged bytes.
        std::memcpy(bytes.data() + at + 10, &share, sizeof share); // first column's share
        QString error;
        TDocumentFile::Loaded back = loadBytes(bytes, &error);
        ASSERT_TRUE(back.document) << error.toStdString();
        for (EDocBlock* b : back.document->getFlow()->getBlocks())
            EXPECT_TRUE(b->isParagraph());
        EXPECT_EQ(paragraphAt(back.document.get(), 0)->stringForm(), "before");
    }
    // Shares that are percentages still read.
    for (float share : {0.0f, 30.0f, 100.0f}) {
        QByteArray bytes = good;
        std::memcpy(bytes.data() + at + 10, &share, sizeof share);
        QString error;
        TDocumentFile::Loaded back = loadBytes(bytes, &error);
        ASSERT_TRUE(back.document) << error.toStdString();
        // The second column keeps its 70, so the shares add up to 70, 100 and 170: each share is
        // judged by itself and not by the sum. Both ends of the range, 0 and 100, are accepted.
        auto* section = dynamic_cast<EDocSection*>(back.document->getFlow()->getElement(1));
        ASSERT_NE(section, nullptr) << share;
        EXPECT_EQ(section->getElement(0)->getFraction(), share);
    }
}

TEST_F(DocumentFile, AReferenceToSomethingThatIsNoLabelIsDropped)
{
    auto d = documentOf({{K::kText, "x"}});
    auto* ref = new EReference;
    paragraphAt(d.get(), 0)->appendComponent(ref);
    // The unresolved reference wrote a bare 0; make it a shared paragraph.
    const QByteArray bytes =
        withReferenceBody(fileBytes(d.get()), QByteArray::fromHex("01000000")
                                                  + framed("Para", QByteArray::fromHex("0300"
                                                                                       "00"
                                                                                       "00000000"
                                                                                       "00000000")));
    QString error;
    TDocumentFile::Loaded back = loadBytes(bytes, &error);
    ASSERT_TRUE(back.document) << error.toStdString();
    auto* readRef = dynamic_cast<EReference*>(paragraphAt(back.document.get(), 0)->getComponent(1));
    ASSERT_NE(readRef, nullptr);
    EXPECT_EQ(readRef->getLabel(), nullptr);
}

TEST_F(DocumentFile, AnOrphanLabelShowsInBrackets)
{
    auto d = documentOf({{K::kText, ""}});
    paragraphAt(d.get(), 0)->appendComponent(new EReference);
    // A label that no paragraph of the file claims.
    const QByteArray label = QByteArray::fromHex("03000000")
                             + QByteArray("(\0"
                                          "1\0"
                                          ")\0",
                                          6);
    // The label is a count of three and then three two-byte units. Its literal is split because \0
    // directly followed by 1 would be read as one octal escape, and its size is given because the
    // text contains zero bytes. Framed, it takes 18 bytes; with the leading 1 the body is 22.
    const QByteArray bytes =
        withReferenceBody(fileBytes(d.get()), QByteArray::fromHex("01000000") + framed("RSrc", label));
    QString error;
    TDocumentFile::Loaded back = loadBytes(bytes, &error);
    ASSERT_TRUE(back.document) << error.toStdString();
    layOut(back.document.get());
    auto* ref = static_cast<EReference*>(paragraphAt(back.document.get(), 0)->getComponent(0));
    EXPECT_EQ(ref->getText(), "[(1)]");
}

TEST_F(DocumentFile, SavingIsAtomicAndFailuresAreReported)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("keep.tvdc");
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("old contents");
    }
    EDocument d;
    ESlideShow slides;
    EWebExportPrefs web;
    QString error;
    // A target whose folder does not exist cannot be written.
    EXPECT_FALSE(TDocumentFile::save(dir.filePath("missing/x.tvdc"), &d, slides, web, &error));
    EXPECT_FALSE(error.isEmpty());
    // A target that is a folder cannot be replaced.
    QDir(dir.path()).mkdir("folder.tvdc");
    EXPECT_FALSE(TDocumentFile::save(dir.filePath("folder.tvdc"), &d, slides, web, &error));
    // Neither failed save was aimed at this file, so it must still hold its old contents. It is
    // closed again before the successful save and reopened by path afterwards, to read what now
    // stands under that name.
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("old contents"));
    f.close();
    EXPECT_TRUE(TDocumentFile::save(path, &d, slides, web, &error));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), fileBytes(&d));
}

// A disk that takes only part of the file (full, or over the size limit): the
// reason given is the system's, whether the write stops inside the document
// or at the final flush, and the old file stays as it was.
TEST_F(DocumentFile, AFullDiskReportsTheSystemsReasonAndKeepsTheOldFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("keep.tvdc");
    // One paragraph is meant to fail only at the final flush, and 4000 to fail while the document
    // is still being written. The size check below keeps both cases meaningful: more than the
    // 64-byte limit, and more than 64 KiB for the large one.
    for (int paragraphs : {1, 4000}) {
        SCOPED_TRACE(paragraphs);
        {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("old contents");
        }
        EDocument d;
        for (int i = 0; i < paragraphs; ++i) {
            auto* p = new EParagraph(K::kText);
            p->appendPlainText(QStringLiteral("paragraph %1 of the document").arg(i));
            d.getFlow()->appendElement(p);
        }
        ASSERT_GT(fileBytes(&d).size(), paragraphs > 1 ? 64 * 1024 : 64);
        ESlideShow slides;
        EWebExportPrefs web;
        QString error;

        // By default this signal ends the process when a write passes the file size limit.
        // Ignored, the write fails with EFBIG instead, which is the error the save has to report.
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit{};
        getrlimit(RLIMIT_FSIZE, &limit);
        const rlim_t before = limit.rlim_cur;
        // Only the soft limit is lowered. The hard limit stays as it was, so the old value can be
        // restored without privileges.
        limit.rlim_cur = 64;
        setrlimit(RLIMIT_FSIZE, &limit);
        const bool saved = TDocumentFile::save(path, &d, slides, web, &error);
        // Limit and signal handling belong to the whole process, so they are restored before any
        // assertion can leave the test and before other files are written.
        limit.rlim_cur = before;
        setrlimit(RLIMIT_FSIZE, &limit);
        std::signal(SIGXFSZ, SIG_DFL);

        EXPECT_FALSE(saved);
        EXPECT_EQ(error, QString::fromLocal8Bit(std::strerror(EFBIG)));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), QByteArray("old contents"));
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"keep.tvdc"})
            << "no temporary file is left";
    }
}

TEST_F(DocumentFile, LegacyNamesGoByTheRealSuffix)
{
    struct Case {
        const char* path;
        bool legacy;
        const char* converted;
    };
    // The cases cover capitals, the legacy suffix in a folder name or in the middle of a file
    // name, and a name with further dots, of which only the last suffix is replaced. Paths that
    // are not legacy have no converted name and skip that check.
    const Case cases[] = {
        {"/a/b/old.qnl", true, "/a/b/old.tvdc"},   {"/a/b/OLD.QNL", true, "/a/b/OLD.tvdc"},
        {"/a/x.qnl.d/new.tvdc", false, nullptr},   {"/a/b/my.qnl.tvdc", false, nullptr},
        {"/a/b/v1.2.qnl", true, "/a/b/v1.2.tvdc"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TDocumentFile::isLegacyPath(c.path), c.legacy) << c.path;
        if (c.converted)
            EXPECT_EQ(TDocumentFile::convertedPath(c.path), QString(c.converted));
    }
    QString error;
    QTemporaryDir dir;
    // The file really exists and has content, so the refusal comes from its being a legacy file
    // and not from a missing path.
    QFile f(dir.filePath("old.qnl"));
    f.open(QIODevice::WriteOnly);
    f.write("legacy");
    f.close();
    EXPECT_FALSE(TDocumentFile::load(dir.filePath("old.qnl"), &error).document);
    EXPECT_FALSE(error.isEmpty());
}
