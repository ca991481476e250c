// Random runs of edits, each checked against a layout made from nothing: after
// every step the document is saved to bytes, read into a new document and
// laid out whole, and every block's box, every paragraph's lines and units and
// the flow's height must be those the kept layout holds after the edit. The
// edits are the user's: typing, Backspace at a paragraph's start and inside
// it, Return, copy and paste, cut, a range deleted across paragraphs, a change
// of paragraph kind, a fraction, a calculation's answer laid in, Undo and
// Redo. The runs are fixed by their seeds, so a failure comes back the same.
#include "EditSupport.h"

#include "calculation/AMShowResultAction.h"
#include "calculation/MathCompMaker.h"
#include "document/EDocBlock.h"
#include "document/EParParRange.h"
#include "document/EPrintingLine.h"
#include "document/ETextLayout.h"
#include "framework/TCommandIds.h"
#include "math/ECalculationPlaceholder.h"
#include "mathmodel/ScriptNode.h"
#include "parsers/PLineParser.h"

#include <QStringList>
#include <cstdint>
#include <functional>
#include <random>
#include <sstream>
#include <string>

namespace {

using edittest::EditView;
using edittest::K;

// What a layout shows of one block.
struct ShownBlock {
    QRect box;
    // Units let go far from the view are not asked for at every step.
    bool unitsAsked = false;
    // Per printable line: first and last unit, top and bottom.
    std::vector<std::vector<int>> lines;
    std::vector<QRect> units;
};

struct ShownDocument {
    int flowHeight = 0;
    std::vector<ShownBlock> blocks;
};

std::string show(const QRect& r)
{
    std::ostringstream out;
    out << "(" << r.left() << "," << r.top() << " " << r.width() << "x" << r.height() << ")";
    return out.str();
}

std::string show(const std::vector<int>& line)
{
    std::ostringstream out;
    out << "units " << line[0] << ".." << line[1] << " rows " << line[2] << ".." << line[3];
    return out.str();
}

// The boxes and the flow's height are read before anything asks a paragraph
// for its units: units let go far from the view are built again when asked,
// and what that changes must show in the next step, not hide this one. Those
// are asked for only when askDropped is set, so that most steps edit a
// document where they stay let go.
ShownDocument shownOf(EDocument* d, bool askDropped = true)
{
    ShownDocument out;
    ETextFlow* flow = d->getFlow();
    out.flowHeight = flow->getHeight();
    for (EDocBlock* b : flow->getBlocks()) {
        ShownBlock block;
        block.box = QRect(b->getOrigin(), QSize(b->getWidth(), b->getHeight()));
        out.blocks.push_back(block);
    }
    for (size_t i = 0; i < flow->getBlocks().size(); ++i) {
        EDocBlock* b = flow->getBlocks()[i];
        if (!b->isParagraph())
            continue;
        auto* p = static_cast<EParagraph*>(b);
        if (p->unitsDropped() && !askDropped)
            continue;
        out.blocks[i].unitsAsked = true;
        std::vector<EPrintingLine*> lines;
        p->getLines(lines);
        for (EPrintingLine* line : lines) {
            out.blocks[i].lines.push_back(
                {line->getFirst(), line->getLast(), line->getTop(), line->getBottom()});
            delete line;
        }
        for (const ETextLayout* unit : p->getLayouts())
            out.blocks[i].units.push_back(unit->getExtendedLocation());
    }
    return out;
}

// The first difference between the kept layout and the one from nothing, or
// an empty string.
std::string firstDifference(const ShownDocument& kept, const ShownDocument& fresh, EDocument* d)
{
    std::ostringstream out;
    if (kept.blocks.size() != fresh.blocks.size()) {
        out << "the document holds " << kept.blocks.size() << " blocks, read anew " << fresh.blocks.size();
        return out.str();
    }
    for (size_t i = 0; i < kept.blocks.size(); ++i) {
        const ShownBlock& k = kept.blocks[i];
        const ShownBlock& f = fresh.blocks[i];
        QString text;
        if (d->getFlow()->getBlocks()[i]->isParagraph())
            text = static_cast<EParagraph*>(d->getFlow()->getBlocks()[i])->stringForm();
        const std::string which = "block " + std::to_string(i) + " \"" + text.toStdString() + "\": ";
        if (k.box != f.box)
            return which + "box " + show(k.box) + ", from nothing " + show(f.box);
        if (!k.unitsAsked)
            continue;
        if (k.lines.size() != f.lines.size())
            return which + std::to_string(k.lines.size()) + " lines, from nothing "
                   + std::to_string(f.lines.size());
        for (size_t j = 0; j < k.lines.size(); ++j)
            if (k.lines[j] != f.lines[j])
                return which + "line " + std::to_string(j) + " " + show(k.lines[j]) + ", from nothing "
                       + show(f.lines[j]);
        if (k.units.size() != f.units.size())
            return which + std::to_string(k.units.size()) + " units, from nothing "
                   + std::to_string(f.units.size());
        for (size_t j = 0; j < k.units.size(); ++j)
            if (k.units[j] != f.units[j])
                return which + "unit " + std::to_string(j) + " at " + show(k.units[j]) + ", from nothing "
                       + show(f.units[j]);
    }
    if (kept.flowHeight != fresh.flowHeight)
        return "flow height " + std::to_string(kept.flowHeight) + ", from nothing "
               + std::to_string(fresh.flowHeight);
    return std::string();
}

const char* const kWords[] = {"a", "word", " ", "more text ", "x", "longer words that wrap ", "q."};
const char* const kAnswers[] = {"(x^2+1)/(2*y)", "sqrt(z)+3", "a/(b+c/d)", "x^3-2*x"};
const int kKinds[] = {
    CommandId::FormatTitle,         CommandId::FormatSection,          CommandId::FormatHeading,
    CommandId::FormatParagraph,     CommandId::FormatEnumerated,       CommandId::FormatItemized,
    CommandId::FormatPlainEquation, CommandId::FormatNumberedEquation, CommandId::FormatSourceCode};

class RandomEdits : public EditView {
protected:
    // Positions and choices come from the seed alone: the modulo is the same
    // in every standard library, a distribution is not.
    int pick(int n) { return n <= 0 ? 0 : int(random_() % uint32_t(n)); }
    int anyParagraph() { return pick(blocks()); }
    int anyPosition(int p) { return pick(par(p)->getCount() + 1); }

    void formula(EParagraph* p, const char* text)
    {
        PLineParser parser(text);
        MathCompMaker::build(parser.doParse(), p);
        p->markChanged(true);
    }

    // A title, text that wraps, formulas, an empty paragraph, code, a list;
    // a tall document also reaches past the rows a layout keeps units in.
    void startDocument(bool tall)
    {
        const QString wrapping = QStringLiteral("Some text before the formulas, long enough to wrap onto a "
                                                "second line of the page when it is laid out.");
        std::vector<std::pair<K::ParKind, QString>> paragraphs = {
            {K::kTitle, "A short title"}, {K::kText, wrapping},
            {K::kDisplayed, ""},          {K::kText, ""},
            {K::kEquation, ""},           {K::kCode, "int main"},
            {K::kCode, "return 0"},       {K::kEnumeration, "an item"},
            {K::kText, "Closing words."}};
        if (tall)
            for (int i = 0; i < 80; ++i)
                paragraphs.emplace_back(i % 3 == 0 ? K::kCode : K::kText,
                                        i % 2 ? wrapping + " " + wrapping + " " + wrapping : "Short one.");
        // A view on the screen keeps units only near what it shows; the
        // document read anew has no view and keeps them over thousands of
        // rows more, nearly always all of them.
        if (tall)
            view->show();
        setParagraphs(paragraphs);
        formula(par(2), "(x^2+1)/(2*y)+sqrt(z)");
        formula(par(4), "a=b/c");
        layout();
        undo()->clear();
    }

    void caretAnywhere()
    {
        const int p = anyParagraph();
        caret(p, anyPosition(p));
    }
    // A range within a paragraph or across several.
    std::string anyRange()
    {
        const int p = anyParagraph();
        const int q = std::min(blocks() - 1, p + pick(3));
        int a = anyPosition(p);
        int b = anyPosition(q);
        if (p == q) {
            if (par(p)->getCount() == 0)
                return std::string();
            if (a == b)
                b = a < par(p)->getCount() ? a + 1 : a - 1;
            range(p, std::min(a, b), std::max(a, b));
        } else {
            view->setSelection(boost::shared_ptr<ESelection>(new EParParRange(par(p), a, par(q), b)), true);
        }
        return "paragraph " + std::to_string(p) + " at " + std::to_string(a) + " to paragraph "
               + std::to_string(q) + " at " + std::to_string(b);
    }

    // The answer of a calculation laid in as the command lays it: a
    // placeholder first, in a paragraph of its own below or in the caret's
    // place, then the result in the placeholder's place.
    std::string placeAnswer()
    {
        const int p = anyParagraph();
        const char* answer = kAnswers[pick(4)];
        const bool below = pick(2) == 0;
        const int at = below ? 0 : anyPosition(p);
        if (below)
            placeAnswerBelow(p, answer);
        else
            placeAnswerIn(p, at, answer);
        return std::string("answer ") + answer + (below ? " below paragraph " : " inside paragraph ")
               + std::to_string(p) + (below ? "" : " at " + std::to_string(at));
    }
    void placeAnswerBelow(int p, const char* answer)
    {
        auto* below = new EParagraph(K::kDisplayed);
        flow()->insertElement(p + 1, below);
        placeAnswerIn(p + 1, 0, answer);
    }
    void placeAnswerIn(int p, int at, const char* answer)
    {
        EParagraph* target = par(p);
        target->insertElement(at, new ECalculationPlaceholder());
        target->markChanged(true);
        layout();
        view->postCommand(
            new AMShowResultAction(target->rangeToSelection(at, at + 1), PLineParser(answer).doParse()));
        layout();
        // What the undo stack holds counts blocks and places without the
        // placed answer, as the calculation's own command would not.
        undo()->clear();
    }
    std::string step()
    {
        switch (pick(13)) {
        case 0:
        case 1: {
            const int p = anyParagraph();
            const int at = anyPosition(p);
            const char* word = kWords[pick(7)];
            caret(p, at);
            type(word);
            return "typing \"" + std::string(word) + "\" in paragraph " + std::to_string(p) + " at "
                   + std::to_string(at);
        }
        case 2: {
            const int p = anyParagraph();
            caret(p, 0);
            key(Qt::Key_Backspace);
            return "Backspace at the start of paragraph " + std::to_string(p);
        }
        case 3: {
            const int p = anyParagraph();
            const int at = anyPosition(p);
            caret(p, at);
            key(Qt::Key_Backspace);
            return "Backspace in paragraph " + std::to_string(p) + " at " + std::to_string(at);
        }
        case 4: {
            const int p = anyParagraph();
            const int at = anyPosition(p);
            caret(p, at);
            key(Qt::Key_Return, "\r");
            return "Return in paragraph " + std::to_string(p) + " at " + std::to_string(at);
        }
        case 5: {
            const std::string copied = anyRange();
            if (copied.empty())
                return "nothing to copy";
            command(CommandId::Copy);
            const int p = anyParagraph();
            const int at = anyPosition(p);
            caret(p, at);
            command(CommandId::Paste);
            return "copy of " + copied + ", pasted in paragraph " + std::to_string(p) + " at "
                   + std::to_string(at);
        }
        case 6: {
            const std::string cut = anyRange();
            if (cut.empty())
                return "nothing to cut";
            command(CommandId::Cut);
            return "cut of " + cut;
        }
        case 7: {
            const std::string removed = anyRange();
            if (removed.empty())
                return "nothing to delete";
            key(Qt::Key_Backspace);
            return "Backspace over " + removed;
        }
        case 8: {
            const int p = anyParagraph();
            const int kind = kKinds[pick(9)];
            caret(p, anyPosition(p));
            command(kind);
            return "paragraph " + std::to_string(p) + " made kind " + std::to_string(kind);
        }
        case 9: {
            const int p = anyParagraph();
            const int at = anyPosition(p);
            caret(p, at);
            command(CommandId::Fraction);
            type("n");
            return "fraction in paragraph " + std::to_string(p) + " at " + std::to_string(at)
                   + ", n typed in it";
        }
        case 10: return placeAnswer();
        case 11: undoOnce(); return "Undo";
        default: redoOnce(); return "Redo";
        }
    }

    // Runs the steps; answers false at the first step whose layout differs
    // from the one made from nothing, after reporting it.
    bool run(uint32_t seed, int steps, bool tall)
    {
        random_.seed(seed);
        startDocument(tall);
        int dropped = 0;
        for (int i = 0; i < blocks(); ++i)
            dropped += par(i)->unitsDropped() ? 1 : 0;
        EXPECT_TRUE(!tall || dropped > 0)
            << "seed " << seed << ": no paragraph of the tall document let its units go";
        QStringList recent;
        for (int i = 0; i < steps; ++i) {
            const std::string action = step();
            recent.append(QString::fromStdString(action));
            if (recent.size() > 6)
                recent.removeFirst();
            if (blocks() == 0)
                return true;
            const ShownDocument kept = shownOf(doc(), i % 8 == 7);
            std::unique_ptr<EDocument> fresh = docmodel::readBody(docmodel::bodyBytes(doc()));
            docmodel::layOut(fresh.get());
            const std::string difference = firstDifference(kept, shownOf(fresh.get()), doc());
            if (!difference.empty()) {
                ADD_FAILURE() << "seed " << seed << (tall ? " (tall document)" : "") << ", step " << i << " ("
                              << action << "): " << difference
                              << "\n  the steps up to it: " << recent.join("; ").toStdString();
                return false;
            }
        }
        return true;
    }

    std::mt19937 random_;
    ScriptEnable nodes_;
};

// Single edits that once left a kept layout other than the one read anew.
TEST_F(RandomEdits, EachEditLaysOutAsTheDocumentReadAnew)
{
    const QString wrapping =
        QStringLiteral("words enough to wrap the first paragraph onto a line more of the page ");
    struct Case {
        const char* name;
        std::vector<std::pair<K::ParKind, QString>> paragraphs;
        std::function<void()> edit;
    };
    const std::vector<Case> cases = {
        {"Backspace joining two text paragraphs",
         {{K::kText, "First para."}, {K::kText, "Second para."}, {K::kText, "Third para."}},
         [this] { caret(1, 0), key(Qt::Key_Backspace); }},
        {"Backspace removing a blank line",
         {{K::kText, "line one"}, {K::kText, ""}, {K::kText, "line three"}},
         [this] { caret(2, 0), key(Qt::Key_Backspace); }},
        {"Backspace joining two code lines",
         {{K::kCode, "int main"}, {K::kCode, "return 0"}, {K::kText, "after"}},
         [this] { caret(1, 0), key(Qt::Key_Backspace); }},
        {"a paragraph with a formula made a section",
         {{K::kText, "before"}, {K::kText, ""}, {K::kText, "after"}},
         [this] {
             formula(par(1), "(x^2+1)/(2*y)");
             layout();
             caret(1, 0), command(CommandId::FormatSection);
         }},
        {"the paragraph above a code line made code",
         {{K::kText, "above"}, {K::kCode, "return 0"}, {K::kText, "after"}},
         [this] { caret(0, 1), command(CommandId::FormatSourceCode); }},
        {"a paragraph put between two code lines",
         {{K::kCode, "int main"}, {K::kCode, "return 0"}, {K::kText, "after"}},
         [this] { placeAnswerBelow(0, "x+1"); }},
        {"the first paragraph typed onto more lines",
         {{K::kText, "First"}, {K::kText, "Second"}, {K::kText, "Third"}},
         [this, &wrapping] { caret(0, 5), type(wrapping + wrapping); }},
        {"the first paragraph cut down to one line",
         {{K::kText, wrapping + wrapping}, {K::kText, "Second"}, {K::kText, "Third"}},
         [this] { range(0, 5, par(0)->getCount()), command(CommandId::Cut); }},
    };
    for (const Case& c : cases) {
        setParagraphs(c.paragraphs);
        c.edit();
        const ShownDocument kept = shownOf(doc());
        std::unique_ptr<EDocument> fresh = docmodel::readBody(docmodel::bodyBytes(doc()));
        docmodel::layOut(fresh.get());
        EXPECT_EQ(firstDifference(kept, shownOf(fresh.get()), doc()), "") << c.name;
    }
}

// Units let go far from the view and built again on another context than
// the one they were laid out on take another height: the flow counts it
// when it places the paragraph, and every block stacks on the one above.
TEST_F(RandomEdits, UnitsBuiltAgainElsewhereKeepTheFlowsHeightTheSumOfItsBlocks)
{
    view->show();
    std::vector<std::pair<K::ParKind, QString>> paragraphs;
    for (int i = 0; i < 200; ++i)
        paragraphs.emplace_back(
            K::kText, QStringLiteral("A paragraph of words that wraps onto a second line of the page "
                                     "when it is laid out, at least where the page is narrow."));
    setParagraphs(paragraphs);
    int far = blocks() - 1;
    while (far > 0 && !par(far)->unitsDropped())
        --far;
    ASSERT_GT(far, 0) << "no paragraph far from the view let its units go";
    const int heightBefore = par(far)->getHeight();
    {
        docmodel::ImageContext narrow(240);
        narrow.g()->setLeftEdge(4);
        narrow.g()->setRightEdge(244);
        par(far)->rebuildUnits(narrow.g());
    }
    layout();
    ASSERT_NE(par(far)->getHeight(), heightBefore) << "the narrower units take as much room as before";
    int sum = 0;
    for (int i = 0; i < blocks(); ++i) {
        sum += par(i)->getHeight();
        if (i > 0)
            EXPECT_EQ(par(i)->getOrigin().y(), par(i - 1)->getExtendedLocation().bottom()) << "block " << i;
    }
    EXPECT_EQ(flow()->getHeight(), sum);
}

TEST_F(RandomEdits, EveryStepLaysOutAsTheDocumentReadAnew)
{
    struct Run {
        uint32_t seed;
        bool tall;
    };
    for (const Run& r :
         {Run{1, false}, Run{2, false}, Run{3, false}, Run{4, false}, Run{5, true}, Run{6, true}})
        run(r.seed, 300, r.tall);
}

} // namespace
