// Lines of characters read back from a stream: runs of every length around
// the reader's unpacking steps, all ASCII or with one other unit anywhere,
// alone on their line or after other runs, come back as the same shared
// characters of the same styles, in order.
#include "DocModelSupport.h"

#include "document/ECharacterComp.h"
#include "document/EStyleDictionary.h"
#include "document/EStyleEntry.h"

#include <gtest/gtest.h>

using namespace docmodel;

namespace {

// Where a unit outside ASCII stands in a run, if anywhere.
enum class Other { None, First, Middle, Last };

QString runText(int length, Other other)
{
    QString text;
    for (int i = 0; i < length; ++i)
        text += QChar(ushort('!' + (i * 7) % 94));
    const int at = other == Other::First ? 0 : other == Other::Middle ? length / 2 : length - 1;
    if (other != Other::None)
        text[at] = QChar(0x03B1 + length % 20);
    return text;
}

void appendRun(EParagraph* p, const QString& text, short style)
{
    EStyleEntry* entry = gStyles->findEntry(style);
    for (QChar c : text)
        p->appendComponent(entry->getComponent(c));
}

} // namespace

TEST(CharacterRunRead, EveryRunComesBackAsTheSameSharedCharacters)
{
    startModel();
    const int lengths[] = {1, 7, 8, 9, 63, 255, 256, 257, 600};
    const Other others[] = {Other::None, Other::First, Other::Middle, Other::Last};
    // Each line: a run of the length in the text style, then (on some lines)
    // a run of another style after it, so runs are met both at the start of
    // a line and appended to what the line already holds.
    struct Line {
        QString first;
        QString second;
    };
    std::vector<Line> lines;
    for (int length : lengths)
        for (Other other : others) {
            lines.push_back({runText(length, other), QString()});
            lines.push_back({QStringLiteral("ab"), runText(length, other)});
            lines.push_back({runText(length, other), runText(length + 3, Other::None)});
        }
    std::unique_ptr<EDocument> d(new EDocument);
    ETextFlow* flow = d->getFlow();
    delete flow->removeElement(0);
    for (const Line& line : lines) {
        auto* p = new EParagraph(EParFormat::kText);
        flow->appendElement(p);
        appendRun(p, line.first, EStyleDictionary::kText);
        appendRun(p, line.second, EStyleDictionary::kItalic);
    }
    std::unique_ptr<EDocument> back = readBody(bodyBytes(d.get()));
    ASSERT_EQ(back->getFlow()->getCount(), int(lines.size()));
    for (size_t l = 0; l < lines.size(); ++l) {
        SCOPED_TRACE("line " + std::to_string(l) + " of lengths " + std::to_string(lines[l].first.size()) + "+"
                     + std::to_string(lines[l].second.size()));
        EParagraph* original = paragraphAt(d.get(), int(l));
        EParagraph* read = paragraphAt(back.get(), int(l));
        ASSERT_EQ(read->getCount(), original->getCount());
        for (int i = 0; i < read->getCount(); ++i)
            ASSERT_EQ(read->getComponent(i), original->getComponent(i)) << "unit " << i;
    }
}
