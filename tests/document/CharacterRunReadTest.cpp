// Lines of characters read back from a stream: runs of every length around
// the reader's unpacking steps, all ASCII or with one other unit anywhere,
// alone on their line or after other runs, come back as the same shared
// characters of the same styles, in order. Runs read in place and runs read
// as elements give the same line, the same stand-ins, the same errors and
// the same position for every damage to the bytes.
#include "DocModelSupport.h"

#include "document/ECharacterBlock.h"
#include "document/ECharacterComp.h"
#include "document/EStyleDictionary.h"
#include "document/EStyleEntry.h"

#include "framework/TIOException.h"

#include <QBuffer>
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
        SCOPED_TRACE("line " + std::to_string(l) + " of lengths " + std::to_string(lines[l].first.size())
                     + "+" + std::to_string(lines[l].second.size()));
        EParagraph* original = paragraphAt(d.get(), int(l));
        EParagraph* read = paragraphAt(back.get(), int(l));
        ASSERT_EQ(read->getCount(), original->getCount());
        for (int i = 0; i < read->getCount(); ++i)
            ASSERT_EQ(read->getComponent(i), original->getComponent(i)) << "unit " << i;
    }
}

namespace {

// What reading a stored line's runs gave: the components, the tags of the
// elements that stood in for runs, the parts counted unread, where the
// stream stopped, and whether it threw.
struct LineRead {
    std::vector<ETextComp*> components;
    std::vector<QByteArray> others;
    int unread = 0;
    qint64 stoppedAt = -1;
    bool threw = false;

    bool operator==(const LineRead& o) const
    {
        return components == o.components && others == o.others && unread == o.unread
               && stoppedAt == o.stoppedAt && threw == o.threw;
    }
};

// Reads a group of runs as a line does, taking each run in place first when
// inPlace is set, and through the stream's kept block only otherwise.
LineRead readLine(QByteArray bytes, bool inPlace)
{
    LineRead result;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    try {
        TInStream in(&buffer, true);
        try {
            const int n = in.readGroupLength();
            for (int i = 0; i < n; ++i) {
                if (inPlace && ECharacterBlock::readRun(&in, result.components, size_t(n - i - 1)))
                    continue;
                EElement* e = in.readElementReusing(gTagCBlk);
                if (in.isReused(e)) {
                    static_cast<ECharacterBlock*>(e)->appendCharactersTo(result.components,
                                                                         size_t(n - i - 1));
                } else {
                    result.others.push_back(QByteArray(e->variety().data(), 4));
                    e->free();
                }
            }
        } catch (const TIOException&) {
            result.threw = true;
        }
        result.unread = in.getUnreadParts();
        result.stoppedAt = in.pos();
    } catch (const TIOException&) {
        result.threw = true;
    }
    return result;
}

} // namespace

TEST(CharacterRunRead, DamagedRunsReadInPlaceGiveWhatTheGeneralReaderGives)
{
    startModel();
    // Three runs: text, a run of one unit outside ASCII, and italic text.
    std::vector<ETextComp*> line;
    for (QChar c : QStringLiteral("plain words"))
        line.push_back(gStyles->findEntry(EStyleDictionary::kText)->getComponent(c));
    line.push_back(gStyles->findEntry(EStyleDictionary::kMath)->getComponent(QChar(0x03C0)));
    for (QChar c : QStringLiteral("leaning"))
        line.push_back(gStyles->findEntry(EStyleDictionary::kItalic)->getComponent(c));
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    {
        TOutStream out(&buffer);
        out.startGroup();
        for (size_t i = 0; i < line.size();)
            i = ECharacterBlock::writeRun(&out, line, i);
        out.endGroup();
        out.flush();
    }
    const QByteArray intact = buffer.data();
    const LineRead whole = readLine(intact, true);
    ASSERT_FALSE(whole.threw);
    ASSERT_EQ(whole.components, line);
    // Every byte set to values that break counts, lengths, tags and styles
    // in each direction, or moved a little either way (a count or length just
    // past its element), and every truncation.
    const char values[] = {'\x00', '\x01', '\x09', '\x7f', '\x80', '\xff'};
    const int steps[] = {-2, -1, 1, 2, 5};
    int compared = 0;
    for (int at = 0; at < intact.size(); ++at) {
        std::vector<char> settings(std::begin(values), std::end(values));
        for (int step : steps)
            settings.push_back(char(intact[at] + step));
        for (char v : settings) {
            QByteArray damaged = intact;
            damaged[at] = v;
            ASSERT_EQ(readLine(damaged, true), readLine(damaged, false))
                << "byte " << at << " set to " << int(v);
            ++compared;
        }
        ASSERT_EQ(readLine(intact.left(at), true), readLine(intact.left(at), false)) << "cut at " << at;
    }
    EXPECT_GT(compared, 500);
}
