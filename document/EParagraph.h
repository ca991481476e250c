// The block that holds a line-broken run of text and inline mathematics. It is
// a text container (its components) and a document block (its box in the flow,
// the section code). What depends on the paragraph's kind is its format's; the
// paragraph owns its components, its label and its registry identifier.
#pragma once

#include "document/EDocBlock.h"
#include "document/EParFormat.h"
#include "document/EPrintingLine.h"
#include "document/ETextContainer.h"

#include <QString>
#include <memory>
#include <vector>

class TLegacyInStream;
class EParagraphRegistry;
class ERefSource;
class TResolver;

class EParagraph : public ETextContainer, public EDocBlock {
public:
    EParagraph();
    explicit EParagraph(EParFormat::ParKind kind);
    // A copy of the source's components from the first index on; a label is
    // made anew and the resolver told, so references copied along follow it.
    EParagraph(EParagraph* source, int first, TResolver* resolver);
    ~EParagraph() override;

    // Element
    EElement* clone(TResolver* resolver) override;
    TTypeDescriptor variety() const override;
    void setParent(EContainer* c) override;
    EContainer* getParent() const override { return parent_; }
    void writeTo(TOutStream* out) override;
    void readFrom(TInStream* in) override;
    void readFromLegacy(TLegacyInStream* in) override;
    void doPostRead() override;
    void writeToText(TextStream* out) const override;
    void exportToTeX(ETeXWriter* out) const override;
    void writeToHTML(EHTMLBlockWriter* out) const override;
    void invalidateLayout() override;

    // Container and event chain
    EElement* elementCast() const override { return const_cast<EParagraph*>(this); }
    EParagraph* getParagraph() const override { return const_cast<EParagraph*>(this); }
    int getNextPositionInFlow() const override;
    void markChanged(bool changed) override;
    TEventHandler* getNextHandler() const override;
    void claimOwnership(ETextComp* c) override;
    void releaseOwnership(ETextComp* c) override;
    boost::shared_ptr<EEditorSelection> positionToInsertion(int position) override;
    boost::shared_ptr<EEditorSelection> rangeToSelection(int start, int end) override;
    boost::shared_ptr<EEditorSelection> expandToRange(int anchor, const QPoint& point) override;
    void narrowInsertion(QRect& rect) override;
    short getDefaultStyle() const override { return format_->getDefaultStyle(); }
    short getDownSize() const override { return format_->getBaseDownSize(this); }
    bool wantsToFrame(ETextComp*) override { return getCount() < 2; }
    int lineIndent(bool firstLine, EGraphics* g) override;

    // Block
    short getStyle() const override;
    void setStyle(EStyleEntry* entry) override;
    void setFormat(const EParFormat* f) override;
    std::vector<EParagraph*> getAllParagraphs() override { return {this}; }
    // One band per laid-out line: the indexes of its first and last unit in
    // the layout list (markers excluded), its top and bottom from the line's
    // marker. A paragraph of its first marker alone gives one band 0..0.
    void getLines(std::vector<EPrintingLine*>& lines) const override;
    void drawLine(const EPrintingLine* line, EGraphics* g) const;
    // A band of a line wider than the page, as it prints: its place on paper
    // relative to the line's, and what of the line it draws there.
    struct PrintedRow {
        int top;
        int bottom;
        EPrintingLine::Part part;
    };
    // How a line of the printing layout goes on paper: nothing when it fits
    // the page; one band, drawn smaller to end at the page's edge, while that
    // keeps its text at kLeastPrintedPointSize or more; else rows of that
    // size below each other, each holding what of the line fits, broken
    // between units and between the characters of words.
    std::vector<PrintedRow> printedRows(const EPrintingLine& line, EGraphics* g) const;
    // The smallest size the text of a line wider than the page is printed
    // at: TeX's \scriptsize beside 10-point text, the size of first scripts
    // that readers of mathematics read as a matter of course. Scaled as far,
    // the scripts of a 12-point line two levels down still print at the
    // 5 points that the deepest scripts stop shrinking at.
    static constexpr qreal kLeastPrintedPointSize = 7.0;
    void advanceSectionCode(ESectionCode& code) override;
    void hide() override;
    void show() override;
    EElement* ownerOfPoint(const QPoint&) override { return this; }
    TCursor classifyCursor(TView* view, const QPoint& p, bool shift) override;

    // Layout
    TTracker* reactToMouse(TView* view, const QPoint& point, bool shift, bool control) override;
    bool needsLayout() override { return layouts_.empty() && !unitsDropped_; }
    void computeLayout(EGraphics* g) override;
    void setOrigin(const QPoint& origin, EGraphics* g) override;
    void draw(EGraphics* g) override;
    bool takeChangedRows(int& top, int& bottom) override;

    // Far from the view, a placed paragraph of words and spaces alone can let
    // its units go: it keeps its box, and whatever asks for the units later
    // has them built again, the same as they were, on the context of the
    // last screen layout. Answers whether the units were let go.
    bool dropUnits();
    bool unitsDropped() const { return unitsDropped_; }
    // Far below the view in a long document's first layout: the paragraph
    // takes the given height without any units; whatever asks for them
    // builds them (a height that comes out different moves the blocks after
    // it on the next layout), and a layout pass lays it out for real.
    void estimate(int height);
    bool isEstimated() const { return estimated_; }
    // A guessed paragraph takes another guessed height.
    void reviseEstimate(int height)
    {
        if (estimated_)
            height_ = height;
    }
    // Forgets the estimate: the next layout pass lays the paragraph out.
    void dropEstimate();
    // Builds the dropped units again and places them at the paragraph's
    // origin; a height that came out different moves the blocks after it
    // on the next layout.
    void rebuildUnits(EGraphics* g);
    // The block before this one in its flow when that is a paragraph.
    EParagraph* previousInFlow() const;
    // A format may space a paragraph by the kind of the one before it (code
    // after code): whether the units were made after a paragraph of another
    // kind than the given one, which stands before it now. A paragraph that
    // has no units, or only a guessed height, is laid out anyway.
    bool laidOutAfterAnother(const EParagraph* previous) const;

    // Accessors
    const EParFormat* getFormat() const { return format_; }
    ERefSource* getReference() const { return reference_; }
    // An edit that changes the kind for a while (a join, undone later) lifts
    // the label out instead of letting the new format delete it: references
    // then show it as detached, and get their label back when it is restored.
    // takeLabel leaves the paragraph without a label and the caller owns it;
    // restoreLabel replaces whatever label the paragraph has now.
    ERefSource* takeLabel();
    void restoreLabel(ERefSource* label);
    int getParagraphID() const { return paragraphID_; }
    EParFormat::ParKind getParKind() const { return format_->getKind(); }
    bool isEquation() const;
    bool isFragment() const { return fragment_; }
    void setFragment() { fragment_ = true; }
    void clearFragment() { fragment_ = false; }
    void setValid(bool v) { valid_ = v; }
    bool isShown() const { return shown_; }
    int getTextIndent() const { return textIndent_; }
    void setTextIndent(int indent) { textIndent_ = indent; }
    int getFirstLineAscent() const;
    int getComponentCount() const { return getCount(); }
    int makeParagraphID();
    // Called by the registry when it dies before the paragraph.
    void forgetRegistry() { registry_ = nullptr; }
    EParagraphRegistry* getRegistry() const { return registry_; }
    // Called by the registry as it enters the paragraph under a number.
    void registeredAs(EParagraphRegistry* r, int id)
    {
        registry_ = r;
        paragraphID_ = id;
    }

    // Editing helpers
    EParagraph* breakParagraph(int count);
    // Takes in the other paragraph's components, in front of its own
    // (mergeParagraph) or after them (appendParagraph), and deletes the other
    // one; this paragraph keeps its format, label and identity.
    void mergeParagraph(EParagraph* head);
    void appendParagraph(EParagraph* tail);
    int getLeadingTabCount() const;
    void appendTabs(int n);
    void appendPlainText(const QString& text);
    void appendMathText(const QString& text);
    void appendComponent(ETextComp* c) { appendElement(c); }
    QString stringForm() const;
    void freeAll();
    short getRangeStyle(int start, int end) const;
    void setRangeStyle(EStyleEntry* entry, int start, int end);

protected:
    void restoreLayout() const override;

private:
    // The work of mergeParagraph and appendParagraph.
    void join(EParagraph* other, bool inFront);
    // A row of the placed layout: its span and a key of all it paints.
    struct ShownRow {
        int top;
        int bottom;
        size_t key;
        bool known; // every unit of the row could tell what it paints
    };
    // The rows as a view's layout placed them, which its paint draws.
    struct RowsShown {
        QPoint origin;
        int width;
        std::vector<ShownRow> rows;
    };
    void shownRows(std::vector<ShownRow>& rows) const;
    // The right end of what the units first..last draw (spaces aside, which
    // may trail past the edge as typed), with the label when asked; the
    // smallest int when they draw nothing.
    int drawnRight(size_t first, size_t last, bool withLabel) const;
    void forgetRowsShown();
    // The unit under the point, or null.
    ETextLayout* unitAt(const QPoint& p) const;
    // Releases the units and forgets that they were let go.
    void clearUnits();
    // Notes whether the units are words, spaces and line markers alone.
    void notePlainUnits();
    void notePrevious(const EParagraph* previous);
    // Builds the units that were let go, unplaced.
    void buildDroppedUnits(EGraphics* g);
    // The flow holding this paragraph directly, or null.
    ETextFlow* directFlow() const;
    // The paragraph's kind or label changed: the numbering must run again.
    void markNumberingChanged();
    void adoptLabel(ERefSource* label);
    void appendText(const QString& text, short style);
    EParagraphRegistry* findRegistry() const;
    void joinRegistry(EParagraphRegistry* r, int asked);

    const EParFormat* format_;
    // The format of the paragraph before this one when the units were made;
    // null when none was a paragraph.
    const EParFormat* laidOutAfter_ = nullptr;
    ERefSource* reference_ = nullptr;
    // What this paragraph read first under its label's number when that was
    // no label: it is freed with the paragraph, after the read has ended.
    EElement* strayElement_ = nullptr;
    int paragraphID_ = 0;
    int textIndent_ = 0;
    bool fragment_ = false;
    bool valid_ = false;
    bool shown_ = true;
    // False only while a line just read holds characters alone: the
    // post-read pass then has nothing to visit and skips the walk.
    bool postReadWork_ = true;
    // Whether every unit of the layout is a word, a space or a line marker:
    // such a paragraph moves by shifting its units instead of placing them.
    bool plainUnits_ = false;
    // The placed units were let go; the box and the origin still hold.
    bool unitsDropped_ = false;
    // The units were never built; the height is a guess.
    bool estimated_ = false;
    // What the last placing found changed, row by row.
    bool changedRowsKnown_ = false;
    int changedTop_ = 0;
    int changedBottom_ = -1;
    std::unique_ptr<RowsShown> rowsShown_;
    EParagraphRegistry* registry_ = nullptr;
};
