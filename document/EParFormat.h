// Paragraph formats: one stateless object per paragraph kind deciding the
// style, size, spacing, indents, line breaking, justification, numbering and
// label of a paragraph. Paragraphs point at the shared format of their kind,
// which they get from the format dictionary.
#pragma once

#include <QPoint>
#include <QRect>
#include <QString>
#include <vector>

// The base class gives complete behaviour for a left-aligned paragraph without a label, and
// subclasses replace single values or whole steps. Layout asks for spacings, indents and
// justification through virtual calls, so overriding one value is enough to change the result.
// Intermediate classes add hanging labels and centred lines. For one paragraph computeLayout comes
// first, then setBasepoint on the same list; painting a mark or narrowing an insertion rectangle
// relies on what these two have stored.
class EGraphics;
class EHTMLBlockWriter;
class EParagraph;
class ERefSource;
class ESectionCode;
class ETextLayout;

using ELayoutList = std::vector<ETextLayout*>;

class EParFormat {
public:
    // Stored as a 16-bit number in documents and clipboard payloads.
    enum ParKind : short {
        // These numbers are fixed by stored documents, so a new kind takes the next free one and
        // none may be renumbered. Menu order differs; kindOfCommand translates.
        kTitle = 0,
        kSection = 1,
        kHeading = 2,
        kText = 3,
        kEnumeration = 4,
        kDisplayed = 5,
        kEquation = 6,
        kCode = 7,
        kItemized = 8,
        kSubEnumeration = 9,
        kSubItemized = 10
    };
    // Must equal the number of ParKind values. It sizes the table in kindOfCommand, where an entry
    // left out would read as 0, which is kTitle.
    static constexpr int kKindCount = 11;
    // Menu commands 161..171 in order name these kinds.
    static ParKind kindOfCommand(int commandId);

    virtual ~EParFormat() = default;

    virtual short getDefaultStyle() const { return 0; }
    // Follows the paragraph's style through the virtual call, so a section's label gets style 2.
    // The equation format overrides it: its body has style 3 and its number style 0.
    virtual short getLabelStyle() const { return getDefaultStyle(); }
    virtual ParKind getKind() const = 0;
    virtual short getBaseDownSize(const EParagraph*) const { return 0; }
    virtual int textLineSpacing(EGraphics* g) const;
    virtual int spaceBefore(EGraphics* g) const;
    virtual int spaceAfter(EGraphics* g) const;
    virtual int firstLineIndent(const EParagraph*, EGraphics*) const { return 0; }
    virtual int subsequentLineIndent(const EParagraph*, EGraphics*) const { return 0; }
    // The gap between label and text. computeLayout adds it to the first line's indent when it
    // stores the paragraph's text indent.
    virtual int getLabelOffset(const EParagraph*, EGraphics*) const { return 0; }
    // The layout list must arrive empty, because entry 0 is taken to be the first marker. It
    // receives newly made markers mixed with the pointers from units, in text order.
    virtual void computeLayout(EParagraph* p, const ELayoutList& units, ELayoutList& layout,
                               EGraphics* g) const;
    // Needs the list as computeLayout filled it and does nothing when it is empty. The origin is
    // the paragraph's top left corner.
    virtual void setBasepoint(ELayoutList& layout, ERefSource* label, const QPoint& origin,
                              EGraphics* g) const;
    // Painting beyond the units themselves; the itemized formats use it for their mark.
    virtual void adornParagraph(EParagraph*, EGraphics*) const {}
    // Null means that the kind has no label object. Hanging formats and equations make a new one
    // on each call.
    virtual ERefSource* generateReference(EParagraph*) const { return nullptr; }
    // Counters are raised here and merely read by makeLabelText, so a paragraph's own step must
    // come before its label text is made.
    virtual void advanceSectionCode(ESectionCode& code) const;
    virtual QString makeLabelText(const ESectionCode&) const { return QString(); }
    virtual QString makeReferenceText(const ESectionCode&, bool /*bracketed*/) const { return QString(); }
    virtual bool putsLabelOnRight() const { return false; }
    // Position 0 lies beside a label on the left; the equation format answers with the paragraph's
    // end.
    virtual int positionNextToLabel(const EParagraph*) const { return 0; }
    virtual bool allowsVerticalFormat() const { return true; }
    // By default a kind is followed by itself; headings, sections and titles hand over to plain
    // text.
    virtual const EParFormat* getNextFormat(bool) const { return this; }
    // Changes the rectangle's left and right only; its top and bottom stay.
    virtual void narrowInsertion(const EParagraph*, QRect& r) const;
    // The marker argument is the index of the line's first entry, and the line must be the last
    // one in the list. lineWidth is the sum of its widths before any stretching.
    virtual void justifyLine(ELayoutList& layout, unsigned marker, int lineWidth, int maxWidth, bool lastLine,
                             EGraphics* g) const;
    // Writes the paragraph through the HTML writer's operation for its kind.
    virtual void writeHTMLParagraph(const EParagraph* p, EHTMLBlockWriter* out) const;

    // Gives the line opened by the marker its ascent and descent, keeping
    // consecutive baselines at least the line spacing apart.
    void verticalSpaceLine(ELayoutList& layout, unsigned marker, bool lastLine, EGraphics* g) const;

protected:
    // Fixed points to pixels at the paragraph's base size.
    static int fixed(EGraphics* g, int n);
    // The spacing with the paragraph's base down size pushed.
    int spacingFor(const EParagraph* p, EGraphics* g) const;
    // Every unit of the line takes the marker's ascent and descent.
    static void levelLine(ELayoutList& layout, unsigned marker);
    static void placeFrom(ELayoutList& layout, unsigned first, const QPoint& origin, QPoint pen);
    static void narrowToIndent(const EParagraph* p, QRect& r);
    static void narrowCentered(QRect& r);
};

class ETextParFormat : public EParFormat {
public:
    ParKind getKind() const override { return kText; }
    bool allowsVerticalFormat() const override { return false; }
    void justifyLine(ELayoutList& layout, unsigned marker, int lineWidth, int maxWidth, bool lastLine,
                     EGraphics* g) const override;
};

// A paragraph directly after another of this kind drops its space above, a case decided by the
// neighbour and not by this paragraph alone.
class ECodeFormat : public EParFormat {
public:
    ParKind getKind() const override { return kCode; }
    short getDefaultStyle() const override { return 4; }
    int spaceBefore(EGraphics* g) const override;
    int spaceAfter(EGraphics* g) const override;
    int firstLineIndent(const EParagraph*, EGraphics* g) const override;
    int subsequentLineIndent(const EParagraph* p, EGraphics* g) const override
    {
        return firstLineIndent(p, g);
    }
    void narrowInsertion(const EParagraph* p, QRect& r) const override { narrowToIndent(p, r); }
};

class EHeadingFormat : public EParFormat {
public:
    ParKind getKind() const override { return kHeading; }
    short getDefaultStyle() const override { return 2; }
    int textLineSpacing(EGraphics* g) const override;
    int spaceBefore(EGraphics* g) const override;
    int spaceAfter(EGraphics* g) const override;
    const EParFormat* getNextFormat(bool) const override;
};

// The bullet is no ERefSource but a mark painted by adornParagraph, which takes its text from
// makeLabelText. A sub-format can therefore change mark and indent without painting anything
// itself.
class EItemizedFormat : public EParFormat {
public:
    ParKind getKind() const override { return kItemized; }
    int firstLineIndent(const EParagraph*, EGraphics* g) const override;
    int subsequentLineIndent(const EParagraph*, EGraphics* g) const override;
    int getLabelOffset(const EParagraph* p, EGraphics* g) const override;
    void computeLayout(EParagraph* p, const ELayoutList& units, ELayoutList& layout,
                       EGraphics* g) const override;
    void adornParagraph(EParagraph* p, EGraphics* g) const override;
    QString makeLabelText(const ESectionCode&) const override;
    void narrowInsertion(const EParagraph* p, QRect& r) const override { narrowToIndent(p, r); }
};

class ESubItemizedFormat : public EItemizedFormat {
public:
    ParKind getKind() const override { return kSubItemized; }
    int firstLineIndent(const EParagraph*, EGraphics* g) const override;
    QString makeLabelText(const ESectionCode&) const override;
};

// Formats whose label hangs to the left of the first line.
class EHangingFormat : public EParFormat {
public:
    void computeLayout(EParagraph* p, const ELayoutList& units, ELayoutList& layout,
                       EGraphics* g) const override;
    void setBasepoint(ELayoutList& layout, ERefSource* label, const QPoint& origin,
                      EGraphics* g) const override;
    ERefSource* generateReference(EParagraph* p) const override;
};

// The text indent grows with the number, being the label's width plus one spacing, so a wider
// label moves the text further right.
class ESectionFormat : public EHangingFormat {
public:
    ParKind getKind() const override { return kSection; }
    short getDefaultStyle() const override { return 2; }
    short getBaseDownSize(const EParagraph*) const override { return -1; }
    int textLineSpacing(EGraphics* g) const override;
    int spaceBefore(EGraphics* g) const override;
    int spaceAfter(EGraphics* g) const override;
    int firstLineIndent(const EParagraph* p, EGraphics* g) const override;
    int subsequentLineIndent(const EParagraph* p, EGraphics* g) const override
    {
        return firstLineIndent(p, g);
    }
    int getLabelOffset(const EParagraph* p, EGraphics* g) const override;
    void advanceSectionCode(ESectionCode& code) const override;
    QString makeLabelText(const ESectionCode& code) const override;
    QString makeReferenceText(const ESectionCode& code, bool bracketed) const override;
    const EParFormat* getNextFormat(bool) const override;
    void narrowInsertion(const EParagraph* p, QRect& r) const override { narrowToIndent(p, r); }
};

// Text starts at a fixed inset and the label is set back from there, so items line up however wide
// their numbers are.
class EEnumerationFormat : public EHangingFormat {
public:
    ParKind getKind() const override { return kEnumeration; }
    int firstLineIndent(const EParagraph*, EGraphics* g) const override;
    int subsequentLineIndent(const EParagraph* p, EGraphics* g) const override
    {
        return firstLineIndent(p, g);
    }
    int getLabelOffset(const EParagraph* p, EGraphics* g) const override;
    void computeLayout(EParagraph* p, const ELayoutList& units, ELayoutList& layout,
                       EGraphics* g) const override;
    void advanceSectionCode(ESectionCode& code) const override;
    QString makeLabelText(const ESectionCode& code) const override;
    QString makeReferenceText(const ESectionCode& code, bool bracketed) const override;
    void narrowInsertion(const EParagraph* p, QRect& r) const override;
};

// Layout, label gap and insertion place are inherited; the deeper indent reaches them through
// firstLineIndent.
class ESubEnumerationFormat : public EEnumerationFormat {
public:
    ParKind getKind() const override { return kSubEnumeration; }
    int firstLineIndent(const EParagraph*, EGraphics* g) const override;
    void advanceSectionCode(ESectionCode& code) const override;
    QString makeLabelText(const ESectionCode& code) const override;
    QString makeReferenceText(const ESectionCode& code, bool bracketed) const override;
};

// Formats whose lines are centred between the edges.
class ECenteredFormat : public EParFormat {
public:
    int textLineSpacing(EGraphics* g) const override;
    int spaceBefore(EGraphics* g) const override;
    int spaceAfter(EGraphics* g) const override;
    void justifyLine(ELayoutList& layout, unsigned marker, int lineWidth, int maxWidth, bool lastLine,
                     EGraphics* g) const override;
    void narrowInsertion(const EParagraph*, QRect& r) const override { narrowCentered(r); }

protected:
    // How far left of the edges a line wider than them may start.
    virtual int roomLeftOfEdge(EGraphics*) const { return 0; }
};

class ETitleFormat : public ECenteredFormat {
public:
    ParKind getKind() const override { return kTitle; }
    short getDefaultStyle() const override { return 2; }
    short getBaseDownSize(const EParagraph*) const override { return -3; }
    int spaceBefore(EGraphics* g) const override;
    int spaceAfter(EGraphics* g) const override;
    const EParFormat* getNextFormat(bool) const override;
};

class EDisplayedFormat : public ECenteredFormat {
public:
    ParKind getKind() const override { return kDisplayed; }
    short getDefaultStyle() const override { return 3; }
    // Empty in place of the base version, which would reset the list counters: with a displayed
    // paragraph between them, item 2 still follows item 1.
    void advanceSectionCode(ESectionCode&) const override {}
};

// Carries its number on the right. Layout keeps the label inset free on both sides, and the count
// runs on across sections, as a new section does not reset it.
class EEquationFormat : public ECenteredFormat {
public:
    ParKind getKind() const override { return kEquation; }
    short getDefaultStyle() const override { return 3; }
    short getLabelStyle() const override { return 0; }
    void computeLayout(EParagraph* p, const ELayoutList& units, ELayoutList& layout,
                       EGraphics* g) const override;
    void setBasepoint(ELayoutList& layout, ERefSource* label, const QPoint& origin,
                      EGraphics* g) const override;
    ERefSource* generateReference(EParagraph* p) const override;
    void advanceSectionCode(ESectionCode& code) const override;
    QString makeLabelText(const ESectionCode& code) const override;
    QString makeReferenceText(const ESectionCode& code, bool bracketed) const override;
    bool putsLabelOnRight() const override { return true; }
    int positionNextToLabel(const EParagraph* p) const override;

protected:
    // Lines are centred between the label insets; one wider than that room
    // may use the inset on the left, as far as the page's edge.
    int roomLeftOfEdge(EGraphics* g) const override;
};

// Starts as null, so code that runs before it is assigned must not dereference it.
extern const EParFormat* gDefaultParagraphFormat;
