// Math placed in a drawing: free text and names of shapes (DShapeLabel) and
// the driving labels of constraints and plots (DConstraintLabel), whose math
// is parsed into an evaluator that drives the holder's value. A label sits at
// the centre its owner computes plus an offset the user drags; its list takes
// the drawing as its parent container when the label is registered.
#pragma once

#include "drawing/model/DClick.h"
#include "drawing/model/DPoint.h"

#include <QPoint>
#include <memory>
#include <vector>

class DDrawingEnvironment;
class DDrawingGraphics;
class DShapeMap;
class DrawingInStream;
class DrawingOutStream;
class ECompList;
class EGraphics;
class DVariable;
class MathEvaluator;
template <class T>
class DSet;

class DBaseLabel {
public:
    DBaseLabel() = default;
    DBaseLabel(const DPoint& centre, const DPoint& offset) : centre_(centre), offset_(offset) {}
    DBaseLabel(const DBaseLabel&) = delete;
    DBaseLabel& operator=(const DBaseLabel&) = delete;
    virtual ~DBaseLabel() = default;

    virtual void registerIn(DDrawingEnvironment* drawing) = 0;
    virtual bool ownsPoint(const DPoint& p) const;
    // A press at a view point inside the box: the text to edit when the
    // point is on the laid-out text, the label itself on its margin.
    virtual DClick classifyClick(const QPoint& point);
    virtual void computeLayout(EGraphics* g) = 0;
    virtual void setBasepoint() = 0;
    virtual void draw(DDrawingGraphics& graphics) = 0;
    virtual void gatherLists(DSet<ECompList*>* lists) = 0;
    virtual void makeMathEvaluator() {}

    void select() { selected_ = true; }
    void deselect() { selected_ = false; }
    bool isSelected() const { return selected_; }
    void setCenter(const DPoint& centre);
    const DPoint& getCenter() const { return centre_; }
    const DPoint& getOffset() const { return offset_; }
    void moveBy(const DPoint& delta) { offset_ += delta; }
    void setAttachPoint(const DPoint& p)
    {
        attachPoint_ = p;
        attached_ = true;
    }

protected:
    DPoint topLeft_; // hit rectangle, model coordinates (larger y on top)
    DPoint bottomRight_;
    DPoint centre_; // where the owner puts the label
    DPoint offset_; // the user's displacement from the centre
    bool selected_ = false;
    bool attached_ = false;
    DPoint attachPoint_; // where the selection frame's connector points
};

class DSingleLabel : public DBaseLabel {
public:
    // The list given (taken over) or a new empty one.
    explicit DSingleLabel(ECompList* list);
    DSingleLabel(const DPoint& centre, const DPoint& offset, ECompList* list);
    ~DSingleLabel() override;

    void registerIn(DDrawingEnvironment* drawing) override;
    void computeLayout(EGraphics* g) override;
    void setBasepoint() override;
    void draw(DDrawingGraphics& graphics) override;
    void gatherLists(DSet<ECompList*>* lists) override;
    DClick classifyClick(const QPoint& point) override;

    ECompList* getList() const { return list_; }
    DDrawingEnvironment* getEnvironment() const;
    // Centre, offset and the list's body.
    void writeTo(DrawingOutStream* out) const;
    void readFrom(DrawingInStream* in);

protected:
    ECompList* list_; // owned
};

class DShapeLabel : public DSingleLabel {
public:
    explicit DShapeLabel(ECompList* list = nullptr) : DSingleLabel(list) {}
    DShapeLabel(const DPoint& centre, const DPoint& offset, ECompList* list)
        : DSingleLabel(centre, offset, list)
    {}
    DShapeLabel* clone(DShapeMap* map) const;
};

class DConstraintLabel : public DSingleLabel {
public:
    explicit DConstraintLabel(ECompList* list = nullptr);
    DConstraintLabel(const DPoint& centre, const DPoint& offset, ECompList* list);
    ~DConstraintLabel() override;

    void computeLayout(EGraphics* g) override;
    void draw(DDrawingGraphics& graphics) override;
    // Parses the list into an evaluator over the drawing's named variables;
    // an empty list drops it, a list that does not parse keeps the old one.
    void makeMathEvaluator() override;
    MathEvaluator* getMathEvaluator() const { return evaluator_.get(); }
    bool isValid() const { return valid_; }
    // The evaluator when the label is valid, else null: what holders hand on.
    MathEvaluator* getValidEvaluator() const { return valid_ ? evaluator_.get() : nullptr; }
    DConstraintLabel* clone(DShapeMap* map) const;

protected:
    std::unique_ptr<MathEvaluator> evaluator_; // null until made
    bool valid_ = true;                        // the evaluator matches the math
    bool fresh_ = true;                        // no layout has seen an edit yet
};

// The equation of a plot. A hidden plot label keeps its math and evaluator
// but is neither hit, drawn nor gathered.
class DPlotLabel : public DConstraintLabel {
public:
    explicit DPlotLabel(ECompList* list = nullptr);
    DPlotLabel(const DPoint& centre, const DPoint& offset, ECompList* list);

    bool ownsPoint(const DPoint& p) const override { return shown_ && DConstraintLabel::ownsPoint(p); }
    void draw(DDrawingGraphics& graphics) override;
    void gatherLists(DSet<ECompList*>* lists) override;
    void hide() { shown_ = false; }
    void show() { shown_ = true; }
    bool isShown() const { return shown_; }
    // The drawing's variables named by its plot variable names; null while
    // the label belongs to no drawing.
    DVariable* getIndependentVariable() const;
    DVariable* getDependentVariable() const;
    // The equation's other variables, when it has three or more.
    std::vector<DVariable*> getAdditionalVariables() const;
    DPlotLabel* clone(DShapeMap* map) const;

private:
    bool shown_ = true;
};
