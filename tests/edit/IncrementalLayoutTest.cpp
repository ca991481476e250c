// A key re-lays out only the paragraph it changed and moves the blocks after
// it only when that paragraph's height changed. Each edit below is checked
// against a layout of the whole document from nothing: every block must stand
// at the same place, with the same height and the same number.
#include "EditSupport.h"

#include "document/EDocBlock.h"
#include "document/EFormatDictionary.h"
#include "document/ESectionCode.h"

#include <QRegion>
#include <functional>

namespace {

using edittest::EditView;
using edittest::K;

// Holds copies, not pointers into the layout, so a snapshot taken before a second layout can still
// be compared after it.
struct BlockPlace {
    QPoint origin;
    int height = 0;
    ESectionCode code;
    bool operator==(const BlockPlace& o) const
    {
        return origin == o.origin && height == o.height && code == o.code;
    }
};

class IncrementalLayout : public EditView {
protected:
    // Reads the blocks in flow order as they stand and runs no layout itself, so the caller must
    // have laid the document out after its last change.
    std::vector<BlockPlace> places() const
    {
        std::vector<BlockPlace> out;
        for (EDocBlock* b : flow()->getBlocks()) {
            BlockPlace p;
            p.origin = b->getOrigin();
            p.height = b->getHeight();
            // Fills in the code through its argument, so two snapshots can also differ in
            // numbering alone, with every block in its place.
            b->getSectionCode(p.code);
            out.push_back(p);
        }
        return out;
    }
    // The places a layout from nothing gives the same document.
    std::vector<BlockPlace> placesFromScratch()
    {
        // Without this the layout could keep what the edit left unmarked, and the comparison would
        // check the incremental result against itself.
        doc()->invalidateLayout();
        layout();
        return places();
    }
    void expectSameAsFromScratch(const char* edit)
    {
        // Both incremental results, the places and the flow's height, must be read before
        // placesFromScratch(), which lays out the same blocks again and overwrites them.
        const std::vector<BlockPlace> incremental = places();
        const int flowHeight = flow()->getHeight();
        const std::vector<BlockPlace> whole = placesFromScratch();
        // The loop indexes both vectors by the same i, so unequal sizes must stop here. The
        // assertion leaves only this function; the test goes on with its next edit.
        ASSERT_EQ(incremental.size(), whole.size()) << edit;
        for (size_t i = 0; i < whole.size(); ++i) {
            EXPECT_EQ(incremental[i].origin, whole[i].origin) << edit << ", block " << i;
            EXPECT_EQ(incremental[i].height, whole[i].height) << edit << ", block " << i;
            EXPECT_TRUE(incremental[i].code == whole[i].code) << edit << ", block " << i;
        }
        EXPECT_EQ(flowHeight, flow()->getHeight()) << edit;
    }
};

TEST_F(IncrementalLayout, EveryEditPlacesTheBlocksAsAWholeLayoutDoes)
{
    struct Edit {
        const char* name;
        std::function<void()> run;
    };
    const QString longText =
        QStringLiteral("many words that wrap the paragraph onto another line of the page ");
    // Indices count from 0 in the paragraph list set up in the loop below: caret(3, 2) splits
    // "More text." after "Mo". Each edit starts from a fresh list, so none sees the result of
    // another.
    const std::vector<Edit> edits = {
        {"one letter", [this] { caret(4, 3), type(QStringLiteral("x")); }},
        {"a wrap onto a new line", [this, &longText] { caret(4, 0), type(longText + longText + longText); }},
        {"a join by backspace", [this] { caret(5, 0), key(Qt::Key_Backspace); }},
        {"a break by return", [this] { caret(3, 2), key(Qt::Key_Return, "\r"); }},
        {"undo of the typing", [this] { caret(6, 1), type("abc"), undoOnce(); }},
        {"a paragraph turned into a section",
         [this] {
             // The format is set on the paragraph directly, not through a key, so the edit calls
             // layout() itself. A section and an equation follow paragraph 6, which puts the
             // numbers of later blocks to the test as well as their places.
             par(6)->setFormat(EFormatDictionary::getInstance()->getFormat(K::kSection));
             layout();
         }},
        {"a numbered equation turned back into text",
         [this] {
             par(2)->setFormat(EFormatDictionary::getInstance()->getFormat(K::kText));
             layout();
         }},
        {"typing in the last paragraph", [this] { caret(blocks() - 1, 0), type("end"); }},
    };
    for (const Edit& edit : edits) {
        setParagraphs({{K::kSection, "First"},
                       {K::kText, "Some text before the equation."},
                       {K::kEquation, "x = 1"},
                       {K::kText, "More text."},
                       {K::kText, "A paragraph in the middle."},
                       {K::kEnumeration, "an item"},
                       {K::kEnumeration, "another item"},
                       {K::kSection, "Second"},
                       {K::kEquation, "y = 2"},
                       {K::kText, "The last paragraph."}});
        edit.run();
        expectSameAsFromScratch(edit.name);
    }
}

// A view repaints after a layout only the rows the layout reports: every
// block it changed or moved must lie inside them, where it stood and where it
// stands now, and so must the strip a shrinking flow leaves behind.
TEST_F(IncrementalLayout, ALayoutReportsEveryRowItChangedOrMoved)
{
    // The paragraph's index is kept as data because the loop treats the edited block differently
    // from the others. An edit only changes the content; the loop runs the layout.
    struct Edit {
        const char* name;
        int paragraph;
        std::function<void(EParagraph*)> run;
    };
    const QString longText =
        QStringLiteral("many words that wrap the paragraph onto another line of the page ");
    const std::vector<Edit> edits = {
        {"one letter", 4, [](EParagraph* p) { p->appendPlainText(QStringLiteral("x")); }},
        {"a wrap onto new lines", 4,
         [&](EParagraph* p) { p->appendPlainText(longText + longText + longText); }},
        {"a paragraph emptied", 1,
         [](EParagraph* p) {
             p->freeAll();
             p->markChanged(true);
         }},
        {"the last paragraph grown", 9, [&](EParagraph* p) { p->appendPlainText(longText + longText); }},
    };
    for (const Edit& edit : edits) {
        // Paragraph 1 is long so that emptying it takes away height, which moves the later blocks
        // up and shortens the flow.
        setParagraphs({{K::kSection, "First"},
                       {K::kText, "Some text before the equation, long enough to take two lines of the page "
                                  "when it is laid out at this width, and a little more."},
                       {K::kEquation, "x = 1"},
                       {K::kText, "More text."},
                       {K::kText, "A paragraph in the middle."},
                       {K::kEnumeration, "an item"},
                       {K::kEnumeration, "another item"},
                       {K::kSection, "Second"},
                       {K::kEquation, "y = 2"},
                       {K::kText, "The last paragraph."}});
        std::vector<QRect> before;
        for (EDocBlock* b : flow()->getBlocks())
            before.push_back(b->getExtendedLocation());
        const QRect flowBefore = flow()->getExtendedLocation();
        edit.run(par(edit.paragraph));
        // The region is read from the context this layout ran with, so no layout() may come
        // between the edit and this call: it would use up the changes to be reported.
        docmodel::ImageContext context;
        doc()->computeLayout(context.g());
        const QRegion reported = context.g()->getUpdateRegion();
        // Holds when nothing of r is left after taking away the reported region. With rows 10 to
        // 20 in r and 10 to 15 reported, rows 16 to 20 remain and it fails. An empty rectangle has
        // nothing to repaint and passes.
        const auto covered = [&](const QRect& r) { return r.isEmpty() || (QRegion(r) - reported).isEmpty(); };
        // Counts the blocks that moved besides the edited one. At zero, the last check demands
        // that the report leave out part of the flow, so a layout that reports everything cannot
        // pass.
        int moved = 0;
        for (int i = 0; i < blocks(); ++i) {
            // Index i names the same block before and after only because no edit in this table
            // adds or removes a paragraph.
            const QRect after = flow()->getBlocks()[size_t(i)]->getExtendedLocation();
            // The edited block is checked even when its rectangle is unchanged: one more letter
            // can leave its size alone and still needs repainting.
            if (after == before[size_t(i)] && i != edit.paragraph)
                continue;
            moved += i != edit.paragraph;
            EXPECT_TRUE(covered(before[size_t(i)])) << edit.name << ": block " << i << " where it stood";
            EXPECT_TRUE(covered(after)) << edit.name << ": block " << i << " where it stands";
        }
        const QRect flowAfter = flow()->getExtendedLocation();
        // Only a flow that got shorter leaves a strip. QRect's corners are inclusive, so a bottom
        // going from 500 to 480 checks rows 480 to 500.
        if (flowAfter.bottom() < flowBefore.bottom())
            EXPECT_TRUE(covered(QRect(QPoint(flowAfter.left(), flowAfter.bottom()),
                                      QPoint(flowAfter.right(), flowBefore.bottom()))))
                << edit.name << ": the strip the flow left";
        // Only the edits that change a height move the blocks after them.
        if (edit.paragraph < blocks() - 1 && std::string(edit.name) != "one letter")
            EXPECT_GT(moved, 0) << edit.name;
        // An edit that moves nothing reports far less than the whole flow.
        if (moved == 0)
            EXPECT_FALSE(covered(flowAfter)) << edit.name;
    }
}

} // namespace
