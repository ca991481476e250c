// A run of visible characters of one style. In the math style a word that
// starts with a letter is set in italics, except the function names drawn
// upright. The word keeps the width of every prefix so that hit-testing and
// carets need no font calls.
#pragma once

#include "document/ETextLayout.h"

#include <QString>
#include <memory>
#include <set>
#include <vector>

class WordLayout : public ETextLayout {
public:
    WordLayout(ETextContainer* container, int start, short style);

    TTracker* reactToMouse(TView* view, const QPoint& point, bool shift, bool command) override;
    void computeLayout(EGraphics* g) override;
    void draw(EGraphics* g) override;
    // Draws the characters whose left edge, as the widths place it, lies in
    // [from, to): a printed row of a line wider than the page.
    void drawBetween(EGraphics* g, int from, int to);
    int getEnd() const override { return start_ + length_; }
    int shallowLocatePoint(const QPoint& point) const override;
    QRect positionToRect(int p) const override;
    int getLineAscent() const override;
    int getLineDescent() const override;
    int getLastInkTop(EGraphics* g) const override;
    bool addPaintKey(size_t& key) const override;
    bool paintsOnlyItsRow() const override { return true; }
    bool canAppend(ETextComp* c) const override;
    void append(ETextComp* c) override;

    // Width of the text before position p (a container position).
    int measureText(int p) const;
    // The characters of the word: as measured at layout, else gathered from
    // the container.
    QString getText() const;
    short getDrawStyle() const { return drawStyle_; }
    // The left and right edges of the drawn ink, from the basepoint's x:
    // an italic letter leans past its advance, which accents follow.
    int getInkLeft() const;
    int getInkRight() const;
    // Entry k is the width of the first k + 1 characters; empty before layout.
    const std::vector<int>& getWidths() const;

    // The number of leading characters whose total width does not exceed
    // distance, given the widths of every prefix (entry k: k + 1 characters).
    static int prefixWithin(const std::vector<int>& prefixWidths, int distance);

    static void init();
    static void shutDown();
    static bool isVariableChar(QChar c);
    static bool isVariableName(const QString& s) { return !s.isEmpty() && isVariableChar(s[0]); }
    static bool isMagicName(const QString& s);
    // Drops the measurements kept across passes (fonts changed).
    static void clearMeasureCache();
    // Whether a paint on screen draws the glyphs shaped at an earlier paint
    // (the default) or shapes the text again, as printing does.
    static void setReuseShapedGlyphs(bool reuse);
    // Whether the nearest component before the position (typed spaces
    // skipped) is a big operator (sum, product, limit): what follows it gets
    // a thin space, a word or a structure alike.
    static bool followsBigOperator(const ETextContainer* container, int position);
    // A math space of the given eighteenths of an em at the current size, in
    // pixels (3 thin, 4 medium, 5 thick).
    static int mathSpace(const EGraphics* g, int eighteenths);

    struct Measured;

private:
    QString gatherText() const;
    // Takes the marks above letters out of a math word's drawn text and
    // places them (the word's font set; the advance of every prefix).
    void placeMarksAbove(EGraphics* g, QString& shown, const std::vector<int>& advance, Measured& m) const;
    // Calls draw(x, text) for each run of the word drawn as one piece of text,
    // x from the basepoint, with the word's style set.
    template <typename Draw>
    void forEachRun(EGraphics* g, Draw draw) const;

    // A document holds a word unit per word while it is laid out, so the
    // unit keeps little: the text, widths and line metrics are the shared
    // measurement's.
    int length_ = 0;
    std::shared_ptr<const Measured> measured_;
    short style_;
    short drawStyle_;

    static std::set<QString> magicNames_;
};
