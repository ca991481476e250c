// The ordered list of components that fills one slot of a structure (a
// numerator, an exponent, a matrix cell, the inside of a group, a drawing
// label). Characters are shared, structures owned. The list lays itself out
// on one line, draws, hit-tests, makes carets and ranges on itself, stores
// its characters as character blocks and writes itself as text and HTML.
#pragma once

#include "document/ELineLayout.h"
#include "document/ETextContainer.h"
#include "framework/EElement.h"
#include "framework/TCursor.h"

#include <QString>
#include <vector>

class TLegacyInStream;
class EStyleEntry;

class ECompList : public EElement, public ETextContainer, public ELineLayout {
public:
    ECompList();
    // One shared math character per UTF-16 unit.
    explicit ECompList(const QString& s);
    // The number as QString::setNum writes it ('g', precision 6).
    explicit ECompList(double x);
    explicit ECompList(const std::vector<ETextComp*>& components);
    ~ECompList() override;

    // EElement
    EElement* clone(TResolver* resolver) override;
    TTypeDescriptor variety() const override { return gTagCmpL; }
    void writeTo(TOutStream* out) override;
    void readFrom(TInStream* in) override;
    void readFromLegacy(TLegacyInStream* in) override;
    void writeToText(TextStream* out) const override;
    void exportToTeX(ETeXWriter* out) const override;
    void invalidateLayout() override;

    // EContainer
    EElement* elementCast() const override { return const_cast<ECompList*>(this); }
    void markChanged(bool changed) override;
    // The structure that holds the list, so unhandled events go outward.
    TEventHandler* getNextHandler() const override { return parent_; }

    // ETextContainer; positions are kept within 0 .. count.
    boost::shared_ptr<EEditorSelection> positionToInsertion(int position) override;
    boost::shared_ptr<EEditorSelection> rangeToSelection(int start, int end) override;
    boost::shared_ptr<EEditorSelection> expandToRange(int anchor, const QPoint& point) override;
    short getDownSize() const override { return downSize_; }
    void claimOwnership(ETextComp* c) override;
    void releaseOwnership(ETextComp* c) override;

    // Layout: one line, no breaking.
    TTracker* reactToMouse(TView* view, const QPoint& point, bool shift, bool command) override;
    void setBasepoint(const QPoint& p) override;
    void setAscent(int a) override;
    void setDescent(int d) override;
    void expandLeft(int n) override;
    void expandRight(int n) override;
    void resetToCore() override;
    bool needsLayout() override { return layouts_.empty(); }
    void computeLayout(EGraphics* g) override;
    void draw(EGraphics* g) override;

    bool hasHTMLForm() const;
    void writeHTML(EHTMLWriter* out) const;
    // The inline HTML form alone.
    QByteArray HTMLForm() const;

    void setDownSize(short level);
    void setBoxType(ELineLayout::BoxVisType t) { boxType_ = t; }
    ELineLayout::BoxVisType getBoxType() const { return boxType_; }
    // 3 when empty, the common style when all agree, 5 when they differ.
    short getStyle() const;
    short getRangeStyle(int from, int to) const;
    void setStyle(EStyleEntry* entry);
    void setRangeStyle(EStyleEntry* entry, int from, int to);
    QString stringForm() const;
    bool containsSeparator() const;
    bool containsEqualSign() const;
    bool matches(const ECompList* other) const;
    TCursor classifyCursor(TView* view, const QPoint& p, bool shift);
    bool isChanged() const { return changed_; }

    // Inserts at a position (kept within 0 .. count) and drops the layout.
    void insertComponent(int position, ETextComp* c);
    // Takes component i out (the caller owns it) and drops the layout; null outside.
    ETextComp* takeComponent(int i);

private:
    void appendShared(ETextComp* c) { elements_.push_back(c); }

    short downSize_ = 0;
    ELineLayout::BoxVisType boxType_ = kGrayFrameBox;
    bool changed_ = true;
};
