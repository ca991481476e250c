// Renders a sample of text and math in each style, and groups of growing
// height, to a picture in the build tree for a person to look at; the
// assertions check only layout relations that do not depend on font versions.
#include "InlineTestSupport.h"
#include "tests/support/TestPaths.h"

#include "document/ETextLayout.h"

using namespace inline_test;

namespace {

// Groups nested n deep around x, alternating the three kinds.
ECompList* nested(int depth)
{
    ECompList* list = makeList("x+1");
    for (int i = 0; i < depth; ++i) {
        EComponentGroup* g;
        if (i % 3 == 0)
            g = new ParenthesisGroup(list);
        else if (i % 3 == 1)
            g = new BraceGroup(list);
        else
            g = new AbsoluteValueGroup(list);
        list = new ECompList;
        list->appendElement(g);
        if (i % 2 == 0)
            appendText(list, "+y", EStyleDictionary::kMath);
    }
    return list;
}

// A tall column standing in for a matrix, so the delimiters must assemble.
class Column : public TestStruct {
public:
    explicit Column(int h) : TestStruct(16, -h / 2 - 4, h / 2 - 4) {}
    void draw(EGraphics* g) override
    {
        g->frameRectGray(QRect(QPoint(basepoint_.x() + 2, basepoint_.y() + ascent_),
                               QPoint(basepoint_.x() + coreWidth_ - 3, basepoint_.y() + descent_)));
    }
};

} // namespace

TEST(RenderSample, TextMathAndGrowingGroups)
{
    Canvas canvas(96, 1100, 900);
    EGraphics* g = canvas.g.get();
    std::vector<std::unique_ptr<ECompList>> lines;

    const char* labels[] = {"text", "italic", "bold", "math", "code"};
    for (short style = 0; style < 5; ++style) {
        ECompList* line = makeList(QString("%1: The quick brown fox, ").arg(labels[style]), style);
        appendText(line, "sin x + cos y = ln(a2) + f(x) + exp(t)", style);
        lines.emplace_back(line);
    }
    ECompList* greek = makeList(QString("lim ") + QChar(0x03B1) + QChar(0x03B2) + " + " + QChar(0x0393)
                                + QChar(0x03C9) + " = arctan z");
    lines.emplace_back(greek);
    for (int depth : {1, 3, 5})
        lines.emplace_back(nested(depth));

    ECompList* tall = new ECompList;
    for (int h : {30, 60, 100, 160, 240}) {
        tall->appendElement(new ParenthesisGroup(new Column(h)));
        tall->appendElement(new BraceGroup(new Column(h)));
        tall->appendElement(new AbsoluteValueGroup(new Column(h)));
        appendText(tall, " ", EStyleDictionary::kMath);
    }
    lines.emplace_back(tall);

    int y = 40;
    for (auto& line : lines) {
        line->computeLayout(g);
        y -= line->getAscent();
        line->setBasepoint(QPoint(20, y));
        line->draw(g);
        // Every unit sits on the line's baseline, side by side.
        int x = 20;
        for (ETextLayout* u : line->getLayouts()) {
            EXPECT_EQ(u->getBasepoint().y(), y);
            EXPECT_EQ(u->getExtendedLocation().left(), x);
            x += u->getWidth();
        }
        EXPECT_EQ(x - 20, line->getWidth());
        y += line->getDescent() + 12;
    }
    // Delimiters that no group uses, at one assembled height: braces with
    // their middle piece, and an angle bracket that has no pieces.
    int x = 520;
    for (QChar c : {QChar('{'), QChar('}'), QChar(0x27E8), QChar(0x27E9), QChar(0x2308), QChar(0x230B)}) {
        EBigCharData d;
        d.character = c;
        d.ascent = -120;
        d.descent = 120;
        g->setStyle(EStyleDictionary::kMath);
        g->measureBracketChar(d);
        EXPECT_EQ(d.size, 5);
        g->movePen(QPoint(x, 420));
        g->drawBracketChar(d);
        x += d.width + 20;
    }
    // The assembled delimiters cover their tallest column.
    auto* last = static_cast<EComponentGroup*>(tall->getComponent(tall->getCount() - 4));
    EXPECT_EQ(last->getLeftDelimiter().size, 5);
    EXPECT_LE(last->getLeftDelimiter().ascent, -124);

    const QString path = tarvolinBuildPath("inline_sample.png");
    EXPECT_TRUE(canvas.image.save(path));
    // The tallest delimiters enlarged, to see the joins between pieces.
    const QRect joins = last->getExtendedLocation().adjusted(-4, -4, 4 + 2 * last->getWidth(), 4);
    const QImage zoom = canvas.image.copy(joins).scaled(joins.size() * 3);
    EXPECT_TRUE(zoom.save(tarvolinBuildPath("inline_sample_joins.png")));
}
