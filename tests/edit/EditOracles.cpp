// The oracles of the edit runs. The layout oracle saves the document, reads
// it into a new one and lays that out whole, as a document opened from a file
// is; the kept layout must show the same boxes, lines and units. The text
// oracle walks every unit a layout made and asks its container what stands at
// the unit's place. Both are said in words a report can show.
#include "EditOracles.h"

#include "../document/DocModelSupport.h"
#include "document/ChunkLayout.h"
#include "document/ECompList.h"
#include "document/EDocBlock.h"
#include "document/EEditorSelection.h"
#include "document/EParagraph.h"
#include "document/EPrintingLine.h"
#include "document/EStructComp.h"
#include "document/ETextInsertion.h"
#include "document/ETextLayout.h"
#include "document/ETextRange.h"
#include "document/SpaceLayout.h"
#include "document/TextStream.h"
#include "document/WordLayout.h"
#include "framework/TOutStream.h"
#include "math/ECalculationPlaceholder.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <memory>
#include <sstream>

namespace editrun {

namespace {

// Placeholders are stored as nothing: the document read anew has a missing
// element's marker where one stood. It gets a placeholder of the same message
// there, as the kept document shows.
int standInPlaceholders(ETextContainer* kept, ETextContainer* fresh, TView* view)
{
    if (!kept || !fresh)
        return 0;
    int standIns = 0;
    // The two lists are walked in step, by index, only as far as the shorter one reaches. A
    // difference in length is not reported from here.
    const int count = std::min(kept->getCount(), fresh->getCount());
    for (int i = 0; i < count; ++i) {
        ETextComp* component = kept->getComponent(i);
        if (component->isCharacter())
            continue;
        if (auto* placeholder = dynamic_cast<ECalculationPlaceholder*>(component)) {
            auto* standIn = new ECalculationPlaceholder(view);
            if (!placeholder->isWorking())
                standIn->calculationFailed(placeholder->message());
            // One component goes out and one comes in, so the indexes after i still pair up and
            // count stays right. The replaced element comes back to the caller, who has to free
            // it.
            fresh->replaceElement(i, standIn)->free();
            ++standIns;
            continue;
        }
        auto* keptStructure = dynamic_cast<EStructComp*>(component);
        auto* freshStructure = dynamic_cast<EStructComp*>(fresh->getComponent(i));
        if (!keptStructure || !freshStructure)
            continue;
        const int lists =
            std::min(keptStructure->getComponentListCount(), freshStructure->getComponentListCount());
        for (int l = 0; l < lists; ++l)
            standIns += standInPlaceholders(keptStructure->getComponentList(l),
                                            freshStructure->getComponentList(l), view);
    }
    return standIns;
}

std::string show(const QRect& r)
{
    std::ostringstream out;
    out << "(" << r.left() << "," << r.top() << " " << r.width() << "x" << r.height() << ")";
    return out.str();
}

// The line must hold the four numbers in the order shownOf stores them: {0, 3, 12, 26} reads
// "units 0..3 rows 12..26". They are indexed without a check of the size.
std::string show(const std::vector<int>& line)
{
    std::ostringstream out;
    out << "units " << line[0] << ".." << line[1] << " rows " << line[2] << ".." << line[3];
    return out.str();
}

std::string quoted(const QString& text)
{
    return "\"" + text.toStdString() + "\"";
}

// What the container holds from position from to position to, as characters;
// a structure reads as a box.
QString componentText(const ETextContainer* container, int from, int to)
{
    // The range is half open, and from at or past to gives an empty text. A null component shows
    // as the empty-set sign, so it can be told from a structure's box. Callers cut the end to the
    // container's count before asking.
    QString text;
    for (int i = from; i < to; ++i) {
        const ETextComp* c = container->getComponent(i);
        text += !c ? QChar(0x2205) : c->isCharacter() ? c->getCharacter() : QChar(0x25A1);
    }
    return text;
}

// The unit's text or place against the container's components; empty when
// they agree. A chunk is its two parts; a structure is its own unit, at its
// own place, and its lists are checked too. Said from the container's point
// of view; the caller says which container.
std::string unitFault(const ETextContainer* container, const ETextLayout* unit)
{
    std::ostringstream out;
    const int start = unit->getStart();
    const int end = unit->getEnd();
    const int count = container->getCount();
    // Checked before the kinds are told apart, because start and end are positions in the unit's
    // own container and mean nothing against another one.
    if (unit->getContainer() != container) {
        out << "the unit at " << start << " belongs to another container";
        return out.str();
    }
    if (const auto* word = dynamic_cast<const WordLayout*>(unit)) {
        const QString drawn = word->getText();
        // The range and the length are settled before any component is read; the loop does not run
        // once same is false. For a unit over 3..6 drawing "abc", component 5 is held against
        // drawn[2].
        bool same = start >= 0 && end <= count && drawn.size() == end - start;
        for (int i = start; same && i < end; ++i) {
            const ETextComp* c = container->getComponent(i);
            same = c && c->isCharacter() && c->getCharacter() == drawn[i - start];
        }
        if (!same)
            out << "the word unit over " << start << ".." << end << " draws " << quoted(drawn)
                << " where the components are "
                << quoted(componentText(container, start, std::min(end, count)));
        return out.str();
    }
    if (unit->isWhitespace()) {
        bool spaces = start >= 0 && end <= count;
        for (int i = start; spaces && i < end; ++i) {
            const ETextComp* c = container->getComponent(i);
            spaces = c && c->isWhitespace();
        }
        if (!spaces)
            out << "the space unit over " << start << ".." << end << " stands over "
                << quoted(componentText(container, start, std::min(end, count)));
        return out.str();
    }
    if (const auto* structure = dynamic_cast<const EStructComp*>(unit)) {
        // This compares identity, not content: the very object in the container must be the unit.
        // The cast gives the pointer the type getComponent returns, so both sides address the same
        // base part of the object.
        if (container->getComponent(start) != static_cast<const ETextComp*>(structure)) {
            out << "the structure unit at " << start << " is not the component there ("
                << quoted(componentText(container, start, std::min(start + 1, count))) << ")";
            return out.str();
        }
        for (int l = 0; l < structure->getComponentListCount(); ++l) {
            // unitTextFault comes back to unitFault for the units of each list, so structures are
            // checked to any depth. Each level puts its own place in front, and a nested fault
            // reads from the outside in, as "list 0 of the structure at 4: ...".
            const std::string fault = unitTextFault(structure->getComponentList(l));
            if (!fault.empty()) {
                out << "list " << l << " of the structure at " << start << ": " << fault;
                return out.str();
            }
        }
        return std::string();
    }
    if (const auto* chunk = dynamic_cast<const ChunkLayout*>(unit)) {
        // Each part is judged by its own kind through the same function. The second is asked only
        // when the first has no fault, so the leftmost one is reported.
        const std::string fault = unitFault(container, chunk->getFirst());
        return fault.empty() ? unitFault(container, chunk->getSecond()) : fault;
    }
    // A unit of none of the kinds above falls through to here and yields the empty string, which
    // callers read as agreement.
    if (dynamic_cast<const PlaceHolderLayout*>(unit) && count != 0)
        out << "the unit of an empty list stands in a list of " << count << " components";
    return out.str();
}

} // namespace

// Checks one list: first each unit against the components it covers, then the units against each
// other. A null container has no fault. unitFault calls this for a structure's lists, so the two
// recurse together.
std::string unitTextFault(const ETextContainer* container)
{
    if (!container)
        return std::string();
    // Units follow each other over the components: each begins where the
    // one before it ended, and together they cover the list.
    int next = 0;
    const std::vector<ETextLayout*>& units = container->getLayouts();
    for (const ETextLayout* unit : units) {
        // A line break is passed over without moving next, so the unit after it must begin where
        // the one before it ended.
        if (unit->isLineBreak())
            continue;
        const std::string fault = unitFault(container, unit);
        if (!fault.empty())
            return fault;
        // In an empty list there is no order to check. next stays 0, equal to the count, and the
        // check after the loop passes too.
        if (container->getCount() == 0)
            continue;
        // Units over 0..4, 4..5 and 5..9 move next to 4, 5 and 9. A unit beginning at 6 after one
        // that ended at 5 leaves component 5 uncovered, and one beginning at 4 would cover it
        // twice.
        if (unit->getStart() != next) {
            std::ostringstream out;
            out << "a unit begins at " << unit->getStart() << " where the one before ended at " << next;
            return out.str();
        }
        next = unit->getEnd();
    }
    // Catches components left over after the last unit. A list that has no units at all is not
    // reported.
    if (!units.empty() && next != container->getCount()) {
        std::ostringstream out;
        out << "the units end at " << next << " of " << container->getCount() << " components ("
            << quoted(componentText(container, next, container->getCount())) << " has none)";
        return out.str();
    }
    return std::string();
}

std::string unitTextFault(EDocument* d, bool askDropped)
{
    const std::vector<EDocBlock*>& blocks = d->getFlow()->getBlocks();
    for (size_t i = 0; i < blocks.size(); ++i) {
        auto* p = dynamic_cast<EParagraph*>(blocks[i]);
        // unitsDropped has to be read before unitTextFault, which asks for the layouts and thereby
        // builds them again.
        if (!p || (p->unitsDropped() && !askDropped))
            continue;
        const std::string fault = unitTextFault(p);
        if (!fault.empty())
            return "block " + std::to_string(i) + " " + quoted(p->stringForm()) + ": " + fault;
    }
    return std::string();
}

ShownDocument shownOf(EDocument* d, bool askDropped)
{
    ShownDocument out;
    ETextFlow* flow = d->getFlow();
    out.flowHeight = flow->getHeight();
    // Every block gets an entry, also one that is no paragraph, so that index i in the second pass
    // names the same block in out.blocks and in the flow.
    for (EDocBlock* b : flow->getBlocks()) {
        ShownBlock block;
        block.box = QRect(b->getOrigin(), QSize(b->getWidth(), b->getHeight()));
        out.blocks.push_back(block);
    }
    for (size_t i = 0; i < flow->getBlocks().size(); ++i) {
        auto* p = dynamic_cast<EParagraph*>(flow->getBlocks()[i]);
        if (!p || (p->unitsDropped() && !askDropped))
            continue;
        // Stays false for skipped paragraphs and for blocks of other kinds; firstDifference then
        // compares nothing but their box.
        out.blocks[i].unitsAsked = true;
        std::vector<EPrintingLine*> lines;
        // getLines fills the vector with objects the caller owns. Their four numbers are copied
        // out in the order show reads them, and each line is deleted at once.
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

// Goes from coarse to fine within each block: box, lines, units. d must be the document kept was
// read from, with the same blocks still in it, since it supplies the text quoted in the message.
std::string firstDifference(const ShownDocument& kept, const ShownDocument& fresh, EDocument* d)
{
    std::ostringstream out;
    // Equal counts are what allow one index to serve both documents below; the same holds for the
    // counts of lines and units further on.
    if (kept.blocks.size() != fresh.blocks.size()) {
        out << "the document holds " << kept.blocks.size() << " blocks, read anew " << fresh.blocks.size();
        return out.str();
    }
    for (size_t i = 0; i < kept.blocks.size(); ++i) {
        const ShownBlock& k = kept.blocks[i];
        const ShownBlock& f = fresh.blocks[i];
        QString text;
        if (auto* p = dynamic_cast<EParagraph*>(d->getFlow()->getBlocks()[i]))
            text = p->stringForm();
        const std::string which = "block " + std::to_string(i) + " " + quoted(text) + ": ";
        if (k.box != f.box)
            return which + "box " + show(k.box) + ", from nothing " + show(f.box);
        // Only the kept side is asked. fresh is expected to have been read with its units, as
        // layoutDifference does.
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
    // Compared last, so that when a block has changed too, the message names that block and not
    // just the total.
    if (kept.flowHeight != fresh.flowHeight)
        return "flow height " + std::to_string(kept.flowHeight) + ", from nothing "
               + std::to_string(fresh.flowHeight);
    return std::string();
}

void layOut(EDocument* d)
{
    // The page and resolution of docmodel::layOut, on a device no larger than
    // a layout needs: the runs lay documents out after every key.
    QImage device(16, 16, QImage::Format_ARGB32_Premultiplied);
    // 2835 dots per metre times 0.0254 is about 72 dots per inch. The painter is declared after
    // the image and so is destroyed before it, as Qt requires.
    device.setDotsPerMeterX(2835);
    device.setDotsPerMeterY(2835);
    QPainter painter(&device);
    EGraphics g(&device, &painter, 12, 1.0, 504);
    d->computeLayout(&g);
}

// bytes must be the saved body of d as it stands now, because the reuse below trusts that equal
// bytes mean an equal document. last may be null, and then nothing is reused or kept.
std::string layoutDifference(EDocument* d, bool askDropped, const QByteArray& bytes, FreshLayout* last)
{
    const ShownDocument kept = shownOf(d, askDropped);
    if (last && last->known && last->bytes == bytes)
        return firstDifference(kept, last->shown, d);
    std::unique_ptr<EDocument> fresh = docmodel::readBody(bytes);
    const std::vector<EDocBlock*>& keptBlocks = d->getFlow()->getBlocks();
    const std::vector<EDocBlock*>& freshBlocks = fresh->getFlow()->getBlocks();
    int standIns = 0;
    for (size_t i = 0; i < std::min(keptBlocks.size(), freshBlocks.size()); ++i)
        standIns += standInPlaceholders(dynamic_cast<EParagraph*>(keptBlocks[i]),
                                        dynamic_cast<EParagraph*>(freshBlocks[i]), d->getView());
    layOut(fresh.get());
    // The fresh document is asked for all its units whatever askDropped says, so the result kept
    // in last can serve a later call that asks for more.
    ShownDocument shown = shownOf(fresh.get());
    // Has to come before the move below, which empties shown.
    const std::string difference = firstDifference(kept, shown, d);
    // A placeholder's message is not in the bytes: the same bytes may show
    // another one next time.
    if (last) {
        last->known = standIns == 0;
        last->bytes = bytes;
        last->shown = std::move(shown);
    }
    return difference;
}

std::string layoutDifference(EDocument* d, bool askDropped)
{
    return layoutDifference(d, askDropped, docmodel::bodyBytes(d), nullptr);
}

// A null selection, or one of another kind, ends at the first test with no fault. Otherwise the
// position is checked first, then the chain of parents up to the flow.
std::string selectionFault(ESelection* selection, EDocument* d)
{
    auto* editor = dynamic_cast<EEditorSelection*>(selection);
    auto* container = editor ? dynamic_cast<ETextContainer*>(editor->getContainer()) : nullptr;
    if (!container)
        return std::string();
    std::ostringstream out;
    // A selection that is neither a caret nor a range keeps -1 and passes the check of its reach;
    // its container is still followed upwards.
    int end = -1;
    if (auto* caret = dynamic_cast<ETextInsertion*>(editor))
        end = caret->getPosition();
    else if (auto* range = dynamic_cast<ETextRange*>(editor))
        end = std::max(range->getFrom(), range->getTo());
    // A position equal to the count is valid, since it stands after the last component: with 5
    // components, 5 passes and 6 is a fault. The larger end of a range is taken because either end
    // may be the later one.
    if (end > container->getCount()) {
        out << "the selection reaches position " << end << " of a container of " << container->getCount()
            << " components";
        return out.str();
    }
    // Up from the selection's container: each list is one of its structure's,
    // each structure stands in its container, and the paragraph in the flow.
    // A paragraph or structure taken out still names its parent.
    for (int depth = 0; container && depth < 10000; ++depth) {
        if (auto* paragraph = dynamic_cast<EParagraph*>(container)) {
            ETextFlow* flow = d->getFlow();
            // A paragraph that names another flow is not judged. One that names this flow but is
            // not found in it has been taken out.
            if (paragraph->getFlow() == flow && flow->indexOf(paragraph) < 0)
                out << "the selection lies in a paragraph out of the document ("
                    << quoted(paragraph->stringForm()) << ")";
            return out.str();
        }
        auto* list = dynamic_cast<ECompList*>(container);
        auto* structure = list ? dynamic_cast<EStructComp*>(list->getParent()) : nullptr;
        if (!structure)
            return std::string();
        // Membership is checked downwards, from the structure to its lists, because the link
        // upwards remains after a removal.
        bool listed = false;
        for (int l = 0; l < structure->getComponentListCount(); ++l)
            listed = listed || structure->getComponentList(l) == list;
        auto* above = dynamic_cast<ETextContainer*>(structure->getParent());
        if (!listed || !above || above->indexOf(structure) < 0) {
            out << "the selection lies in a list of a structure out of the document";
            return out.str();
        }
        container = above;
    }
    return std::string();
}

namespace {

// A block's stored body alone, and its plain text with structures written
// out.
QByteArray blockBytes(EDocBlock* block)
{
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    {
        // The stream is flushed and destroyed in its own scope before the buffer is read, so that
        // nothing written is still held back in it.
        TOutStream out(&buffer);
        block->writeTo(&out);
        out.flush();
    }
    return buffer.data();
}

QString plainText(EDocBlock* block)
{
    TextStream out;
    block->writeToText(&out);
    return out.getText();
}

} // namespace

std::string bodyDifference(const QByteArray& found, const QByteArray& expected)
{
    if (found == expected)
        return std::string();
    std::unique_ptr<EDocument> a = docmodel::readBody(found);
    std::unique_ptr<EDocument> b = docmodel::readBody(expected);
    const int blocksA = a->getFlow()->getCount();
    const int blocksB = b->getFlow()->getCount();
    std::ostringstream out;
    if (blocksA != blocksB)
        out << blocksA << " blocks, expected " << blocksB << "; ";
    // Runs to the longer document's end, so a surplus block is found as well and written against
    // "none". Only the first differing pair is described.
    for (int i = 0; i < std::max(blocksA, blocksB); ++i) {
        EDocBlock* p = a->getFlow()->getElement(i);
        EDocBlock* q = b->getFlow()->getElement(i);
        if (p && q && blockBytes(p) == blockBytes(q))
            continue;
        auto* pp = dynamic_cast<EParagraph*>(p);
        auto* qp = dynamic_cast<EParagraph*>(q);
        out << "block " << i << " is " << (p ? quoted(plainText(p)) : std::string("none"));
        if (pp)
            out << " of kind " << int(pp->getParKind());
        out << ", expected " << (q ? quoted(plainText(q)) : std::string("none"));
        if (qp)
            out << " of kind " << int(qp->getParKind());
        // When text and kind agree, the message so far would show two equal sides, so the bytes
        // are given too. Blocks that are not both paragraphs have no kinds to compare.
        if (p && q && plainText(p) == plainText(q) && (!pp || !qp || pp->getParKind() == qp->getParKind())) {
            const QByteArray a = blockBytes(p);
            const QByteArray b = blockBytes(q);
            int at = 0;
            // Stops at the first differing byte, or at the end of the shorter body: "abcd" against
            // "abxd" stops at 2. Up to 12 bytes from there are shown in hex. These a and b hide
            // the documents of the same names.
            while (at < a.size() && at < b.size() && a[at] == b[at])
                ++at;
            out << " (the same text and kind; the stored bodies differ from their byte " << at
                << " on: " << a.mid(at, 12).toHex(' ').toStdString() << ", expected "
                << b.mid(at, 12).toHex(' ').toStdString() << ")";
        }
        return out.str();
    }
    // Reached only when both documents have the same number of blocks and each pair stores the
    // same bytes, so the difference lies outside the blocks.
    out << "the blocks are the same, the document's preferences differ";
    return out.str();
}

} // namespace editrun
