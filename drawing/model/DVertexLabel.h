// The coordinates of a fixed vertex as a label: two math lists shown as
// "(x, y)" between stretchy parentheses. Each list is parsed into an
// evaluator; the fixed-vertex holder hands them to its two value equations,
// so the vertex sits where the two expressions put it.
#pragma once

#include "document/EGraphics.h"
#include "drawing/model/DBaseLabel.h"

#include <QRect>
#include <memory>

class DVertexLabel : public DBaseLabel {
public:
    // The lists given (taken over) or new empty ones; valid and fresh.
    DVertexLabel(ECompList* xList = nullptr, ECompList* yList = nullptr);
    // A reader's or a copy's label: the lists as given; invalid until parsed.
    DVertexLabel(const DPoint& centre, const DPoint& offset, ECompList* xList, ECompList* yList);
    ~DVertexLabel() override;

    void registerIn(DDrawingEnvironment* drawing) override;
    DClick classifyClick(const QPoint& point) override;
    void computeLayout(EGraphics* g) override;
    void setBasepoint() override;
    void draw(DDrawingGraphics& graphics) override;
    void gatherLists(DSet<ECompList*>* lists) override;
    // Parses both lists; an empty list drops both evaluators, a list that
    // does not parse keeps the old ones.
    void makeMathEvaluator() override;

    DDrawingEnvironment* getEnvironment() const;
    ECompList* getXList() const { return xList_; }
    ECompList* getYList() const { return yList_; }
    MathEvaluator* getHorizontalMathEvaluator() const { return horizontal_.get(); }
    MathEvaluator* getVerticalMathEvaluator() const { return vertical_.get(); }
    bool isValid() const { return valid_; }
    const QRect& getFrame() const { return frame_; }
    DVertexLabel* clone(DShapeMap* map) const;
    // Centre, offset, then the x list's and the y list's bodies.
    void writeTo(DrawingOutStream* out) const;
    void readFrom(DrawingInStream* in);

private:
    bool listsNeedLayout() const;

    ECompList* xList_; // owned
    ECompList* yList_; // owned
    EBigCharData leftBracket_;
    EBigCharData rightBracket_;
    int commaWidth_ = 0;
    QPoint leftPosition_; // pen points on the baseline, logical pixels
    QPoint commaPosition_;
    QPoint rightPosition_;
    QRect frame_; // the hit box in logical pixels, grown by 3
    std::unique_ptr<MathEvaluator> horizontal_;
    std::unique_ptr<MathEvaluator> vertical_;
    bool valid_ = true;
    bool fresh_ = true;
};
