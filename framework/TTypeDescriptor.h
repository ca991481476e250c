// The four-character type tag that names every stored element class and
// clipboard payload; compared by value and written as four bytes. The tag
// constants of the stored classes live here too, built at compile time so that
// other files' static initialisers may use them in any order.
#pragma once

#include <QString>
#include <cstring>

class TOutStream;

class TTypeDescriptor {
public:
    constexpr TTypeDescriptor() : chars_{' ', ' ', ' ', ' '} {}
    // The first four characters of the text; a shorter text is padded with spaces.
    constexpr explicit TTypeDescriptor(const char* text)
        : chars_{pick(text, 0), pick(text, 1), pick(text, 2), pick(text, 3)}
    {}
    constexpr TTypeDescriptor(char a, char b, char c, char d) : chars_{a, b, c, d} {}

    bool operator==(const TTypeDescriptor& o) const { return std::memcmp(chars_, o.chars_, 4) == 0; }
    bool operator!=(const TTypeDescriptor& o) const { return !(*this == o); }
    bool operator<(const TTypeDescriptor& o) const { return std::memcmp(chars_, o.chars_, 4) < 0; }

    char at(int i) const { return chars_[i]; }
    const char* data() const { return chars_; }
    // For messages and test output only; bytes outside Latin-1 show as they are.
    QString toString() const { return QString::fromLatin1(chars_, 4); }
    void writeTo(TOutStream* out) const;

private:
    static constexpr char pick(const char* t, int i)
    {
        for (int k = 0; k <= i; ++k)
            if (t[k] == '\0')
                return ' ';
        return t[i];
    }

    char chars_[4];
};

// Tags of the elements the element factory makes, in the order it tests them.
constexpr TTypeDescriptor gTagTDer("TDer");
constexpr TTypeDescriptor gTagPDer("PDer");
constexpr TTypeDescriptor gTagDocS("DocS");
constexpr TTypeDescriptor gTagRecS("RecS");
constexpr TTypeDescriptor gTagMiss("Miss");
constexpr TTypeDescriptor gTagMark("Mark");
constexpr TTypeDescriptor gTagFrac("Frac");
constexpr TTypeDescriptor gTagExpo("Expo");
constexpr TTypeDescriptor gTagSubs("Subs");
constexpr TTypeDescriptor gTagOBar("OBar");
constexpr TTypeDescriptor gTagPrim("Prim");
constexpr TTypeDescriptor gTagOScr("OScr");
constexpr TTypeDescriptor gTagInte("Inte");
constexpr TTypeDescriptor gTagSumm("Summ");
constexpr TTypeDescriptor gTagProd("Prod");
constexpr TTypeDescriptor gTagRadi("Radi");
constexpr TTypeDescriptor gTagLimi("Limi");
constexpr TTypeDescriptor gTagMatr("Matr");
constexpr TTypeDescriptor gTagTabl("Tabl");
constexpr TTypeDescriptor gTagTbl2("Tbl2");
constexpr TTypeDescriptor gTagEqnS("EqnS");
constexpr TTypeDescriptor gTagSplF("SplF");
constexpr TTypeDescriptor gTagParG("ParG");
constexpr TTypeDescriptor gTagBrac("Brac");
constexpr TTypeDescriptor gTagAbsV("AbsV");
constexpr TTypeDescriptor gTagPara("Para");
constexpr TTypeDescriptor gTagCBlk("CBlk");
constexpr TTypeDescriptor gTagEPic("EPic");
constexpr TTypeDescriptor gTagEP2d("EP2d");
constexpr TTypeDescriptor gTagEP3d("EP3d");
constexpr TTypeDescriptor gTagRSrc("RSrc");
constexpr TTypeDescriptor gTagERef("ERef");
constexpr TTypeDescriptor gTagDraw("Draw");
constexpr TTypeDescriptor gTagLink("Link");
constexpr TTypeDescriptor gTagQuer("Quer");
constexpr TTypeDescriptor gTagHtmS("HtmS");
constexpr TTypeDescriptor gTagVDsp("VDsp");

// Tags the factory does not make: characters live only inside "CBlk" runs, a
// stored calculation placeholder reads back as a missing marker, and the
// component list names itself but is always read by its owner.
constexpr TTypeDescriptor gTagChar("Char");
constexpr TTypeDescriptor gTagCalc("Calc");
constexpr TTypeDescriptor gTagCmpL("CmpL");

// Clipboard payloads ("Draw" doubles as the drawing payload). "Null" is what an
// empty clipping reports.
constexpr TTypeDescriptor gTagText("Text");
constexpr TTypeDescriptor gTagCols("Cols");
constexpr TTypeDescriptor gTagDocu("Docu");
constexpr TTypeDescriptor gTagDeri("Deri");
constexpr TTypeDescriptor gTagGrid("Grid");
constexpr TTypeDescriptor gTagPict("Pict");
constexpr TTypeDescriptor gTagNull("Null");

// Shapes inside a drawing's own stream.
constexpr TTypeDescriptor gTagPlot("Plot");
constexpr TTypeDescriptor gTagVert("Vert");
constexpr TTypeDescriptor gTagBCrv("BCrv");
constexpr TTypeDescriptor gTagSegm("Segm");
constexpr TTypeDescriptor gTagTria("Tria");
constexpr TTypeDescriptor gTagQuad("Quad");
constexpr TTypeDescriptor gTagPoly("Poly");
constexpr TTypeDescriptor gTagCirc("Circ");

// End blocks of a document file.
constexpr TTypeDescriptor gTagTSli("TSli");
constexpr TTypeDescriptor gTagWebP("WebP");
