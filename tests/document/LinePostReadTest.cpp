// The post-read pass over lines read from a stream: every component other
// than a character is visited once, wherever it stands among runs of text of
// any style, while lines of characters alone are passed over; later passes
// visit everything again.
#include "DocModelSupport.h"
#include "InlineTestSupport.h"

#include "document/EStyleDictionary.h"
#include "document/EStyleEntry.h"
#include "framework/TElementFactory.h"

#include <gtest/gtest.h>
#include <iterator>

using namespace docmodel;

namespace {

constexpr TTypeDescriptor kProbe("TPrb");

// A structure that counts the post-read passes that reached it.
class Probe : public inline_test::TestStruct {
public:
    Probe() : TestStruct(4, 4, 0, true, kProbe) {}
    EElement* clone(TResolver*) override { return new Probe; }
    void doPostRead() override { ++visits; }
    int visits = 0;
};

class ProbeFactory : public TElementFactory {
public:
    EElement* makeElement(const TTypeDescriptor& tag) override { return tag == kProbe ? new Probe : nullptr; }
};

std::unique_ptr<EDocument> readWithProbes(QByteArray bytes)
{
    ProbeFactory factory;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    std::unique_ptr<EDocument> d(new EDocument);
    TInStream in(&buffer, true);
    in.addFactory(&factory);
    in.setDocument(d.get());
    d->readFrom(&in);
    in.endRead();
    return d;
}

std::vector<Probe*> probesOf(EParagraph* p)
{
    std::vector<Probe*> probes;
    for (int i = 0; i < p->getCount(); ++i)
        if (p->getComponent(i)->variety() == kProbe)
            probes.push_back(static_cast<Probe*>(p->getComponent(i)));
    return probes;
}

// A line from a pattern: 'P' a probe, '|' switches between the text style
// and the bold one, anything else a character of the current style.
void fill(EParagraph* p, const QString& pattern)
{
    short style = EStyleDictionary::kText;
    for (QChar c : pattern) {
        if (c == QLatin1Char('P'))
            p->appendComponent(new Probe);
        else if (c == QLatin1Char('|'))
            style = style == EStyleDictionary::kText ? short(EStyleDictionary::kBold)
                                                     : short(EStyleDictionary::kText);
        else
            p->appendComponent(gStyles->findEntry(style)->getComponent(c));
    }
}

} // namespace

TEST(LinePostRead, EveryComponentButCharactersIsVisitedOnce)
{
    startModel();
    const struct {
        const char* name;
        QString pattern;
    } cases[] = {
        {"alone", QStringLiteral("P")},
        {"after ASCII text", QStringLiteral("some text P")},
        {"first, then text", QStringLiteral("Pand then text")},
        {"between runs of two styles", QStringLiteral("plain|bold P|plain again P")},
        {"after text beyond ASCII", QStringLiteral("\u03b1\u03b2\u2202 P")},
        {"many among long text", QStringLiteral("a long stretch of text P and more P, P and the end")},
        {"text only", QStringLiteral("nothing but text here")},
    };
    std::unique_ptr<EDocument> d(new EDocument);
    delete d->getFlow()->removeElement(0);
    for (const auto& c : cases) {
        auto* p = new EParagraph(EParFormat::kText);
        d->getFlow()->appendElement(p);
        fill(p, c.pattern);
    }
    std::unique_ptr<EDocument> back = readWithProbes(bodyBytes(d.get()));
    back->doPostRead();
    ASSERT_EQ(back->getFlow()->getCount(), int(std::size(cases)));
    for (int i = 0; i < int(std::size(cases)); ++i) {
        EParagraph* p = paragraphAt(back.get(), i);
        EXPECT_EQ(p->getCount(), paragraphAt(d.get(), i)->getCount()) << cases[i].name;
        const std::vector<Probe*> probes = probesOf(p);
        EXPECT_EQ(probes.size(), size_t(cases[i].pattern.count(QLatin1Char('P')))) << cases[i].name;
        for (Probe* probe : probes)
            EXPECT_EQ(probe->visits, 1) << cases[i].name;
    }
}

TEST(LinePostRead, OnlyThePassRightAfterTheReadPassesOverALineOfText)
{
    startModel();
    std::unique_ptr<EDocument> d(new EDocument);
    fill(paragraphAt(d.get(), 0), QStringLiteral("text alone"));
    std::unique_ptr<EDocument> back = readWithProbes(bodyBytes(d.get()));
    back->doPostRead();
    // A component that joins the line afterwards is visited by the next pass.
    auto* late = new Probe;
    paragraphAt(back.get(), 0)->appendComponent(late);
    back->doPostRead();
    EXPECT_EQ(late->visits, 1);
    back->doPostRead();
    EXPECT_EQ(late->visits, 2);
}
