// A drawing placed in a line of text ("Draw"): a structured component that
// owns its top-level shapes, constraint holders, free labels and named
// variables, with its view transform, size and frame, grid and axes
// settings. It is the model hub the solvers reach (equations bound to a
// variable, temporary holders of a drag) and the expression model reaches
// (named variables of label math). The editor's tools, trackers, selection
// and commands work through it.
#pragma once

#include "document/EStructComp.h"
#include "drawing/model/DClick.h"
#include "drawing/model/DConstraint.h"
#include "drawing/model/DDrawingGraphics.h"
#include "drawing/model/DLineProperties.h"
#include "drawing/model/DShapeSet.h"
#include "drawing/model/DVarList.h"
#include "mathmodel/DSet.h"
#include "mathmodel/NamedVariableLookup.h"

#include <QColor>
#include <QPixmap>
#include <QRect>
#include <QString>
#include <boost/shared_ptr.hpp>
#include <memory>
#include <string>
#include <vector>

class DBaseLabel;
class DCircle;
class DVertex;
class DPlotGroup;
class DConstraintHolder;
class DShape;
class DShapeLabel;
class DShapeSet;
class DVarRecord;
class DVariable;
class DFactory;
class DMouseFilter;
class DPile;
class DUndoSet;
class DrawingSelection;
class MathEvaluator;
class TCursor;
class TResolver;
class TTarvolinCommand;
class TTracker;
class TView;

class DDrawingEnvironment : public EStructComp, public NamedVariableLookup {
public:
    // Drawing area of a new drawing, in fixed points.
    static constexpr int kDefaultWidth = 320;
    static constexpr int kDefaultHeight = 240;
    // Larger sizes in a stored drawing are damage: no page holds them, and
    // the picture of such an area would cost seconds to paint.
    static constexpr int kMaxSize = 3000;

    DDrawingEnvironment();
    // A drawing made of given parts, which it takes over and registers.
    DDrawingEnvironment(const DDrawingGraphics& graphics, int widthPoints, int heightPoints,
                        DShapeSet* shapes, DSet<DConstraintHolder*>* constraints, DSet<DShapeLabel*>* labels,
                        bool showAxes, const QString& independentName, const QString& dependentName,
                        bool showGrid, int gridThickness, const QColor& gridColor, bool showFrame);
    ~DDrawingEnvironment() override;

    // EElement
    EElement* clone(TResolver* resolver) override;
    TTypeDescriptor variety() const override { return gTagDraw; }
    void writeTo(TOutStream* out) override;
    void readFrom(TInStream* in) override;
    // A legacy document's drawing; its size stays the default.
    void readFromLegacy(TLegacyInStream* in) override;
    void doPostRead() override;
    void writeToText(TextStream* out) const override;
    void markChanged(bool changed) override;
    ScriptObject* getScriptForm(ScriptPosition* position) override;
    void computeLayout(EGraphics* g) override;
    void draw(EGraphics* g) override;
    ECompList* getComponentList(int i) const override;
    int getComponentListCount() const override;
    ECompList* before(ECompList* list) override;
    ECompList* after(ECompList* list) override;
    ECompList* above(ECompList* list) override { return before(list); }
    ECompList* below(ECompList* list) override { return after(list); }
    int getIndexOfList(const ECompList* list) const override;
    void exportToTeX(ETeXWriter* out) const override;

    // Events routed to the drawing by the document and by its selection.
    TTracker* reactToMouse(TView* view, const QPoint& point, bool shift, bool command) override;
    // A text drag that leaves a label's text keeps to that label.
    boost::shared_ptr<EEditorSelection> expandToRange(ECompList* list, const QPoint& point) override;
    TTarvolinCommand* reactToDoubleClick(TView* view, const QPoint& point) override;
    TTarvolinCommand* reactToKey(int key, const QString& text, bool shift, bool control) override;
    TCursor classifyCursor(TView* view, const QPoint& point, bool shift) override;
    void install(TView* view, bool final) override;
    void remove(TView* view) override;
    bool hasSelection() const;
    bool hasShapeSelection() const { return selectedShapes_->getCount() > 0; }
    // A new selection object standing for this drawing in its view.
    boost::shared_ptr<DrawingSelection> selectSelf();
    // Marks the picture stale and repaints the drawing; with notify the view
    // first re-reads the menus' enabling (and with changed marks the document).
    void forceRedraw(bool changed, bool notify);
    // The view the drawing's document is shown in, or null.
    TView* getView() const;

    // The expression model's entry: the variable of a name in label math.
    DVariable* getNamedVariable(const QString& name) override;
    DSet<DVarRecord*>* getVariableRecords() const;
    DVarList& getVariableList() { return variables_; }

    // Model operations.
    DSet<DConstraintPtr>* constraintsBoundTo(DVariable* v) const;
    int addTemporaryConstraint(DConstraintHolder* holder);
    void purgeTemporaryConstraints();
    void addShape(DShape* shape);
    void restoreShape(DShape* shape) { addShape(shape); }
    void removeShape(DShape* shape);
    // The shape's place in the painting order (-1 when not a top-level
    // shape) and a return to such a place, so an undo puts a shape back
    // where it was painted.
    int shapeIndex(DShape* shape) const;
    void insertShapeAt(DShape* shape, int index);
    void addConstraintHolder(DConstraintHolder* holder);
    void removeConstraintHolder(DConstraintHolder* holder);
    int addLabel(DShapeLabel* label);
    void removeLabel(DShapeLabel* label);
    // Hand a whole list to the caller; the drawing is then only fit to be
    // deleted (a merge takes another drawing apart this way).
    DShapeSet* detachShapes();
    DSet<DConstraintHolder*>* detachConstraints();
    DSet<DShapeLabel*>* detachLabels();
    void bringSelectionToFront();
    void sendSelectionToBack();
    void sendShapeToBack(DShape* shape);

    // Copies of the selection, the selection taken out (its split records go
    // to the set), and the elements of another drawing taken in.
    // Which elements are selected, so a command can select the same ones
    // again; the elements must still be in the drawing when it does.
    struct SelectionRecord {
        std::vector<DShape*> shapes;
        std::vector<DConstraintHolder*> holders;
        std::vector<DBaseLabel*> labels;
    };
    SelectionRecord recordSelection() const;
    void restoreSelection(const SelectionRecord& record);
    // Every top-level shape, holder and free label of a drawing.
    static SelectionRecord contentsOf(const DDrawingEnvironment* drawing);
    DDrawingEnvironment* cloneSelection(TResolver* resolver);
    DDrawingEnvironment* removeSelection(DUndoSet* undoSet);
    void mergeWith(DDrawingEnvironment* other, DUndoSet* undoSet);
    // After a solve: every permanent holder stamps its label values.
    void modelUpdated();
    DSet<DVariable*>* getUnresolvedLabelVariables() const;
    DSet<DVariable*>* resolveLabels();
    DSet<DConstraintHolder*>* findFixingConstraints() const;
    DSet<DVariable*>* getAllVariables() const;
    // New evaluators of every equation squared; the caller owns them.
    std::vector<MathEvaluator*> getAllConstraintExpressions(bool) const;
    // Every label on show, gathered now (never one that has gone).
    std::vector<DBaseLabel*> gatherAllLabels() const;

    // What lies under a press at a view point: labels first (even over a
    // shape), then visible holders, then shapes back to front.
    DClick classifyClick(const QPoint& point);
    // Point queries at a model point for the trackers and tools.
    DVertex* getVertexUnder(const DPoint& m);
    // One hit per top-level shape, in drawing order; the caller owns the set.
    DSet<DShape*>* getShapesUnder(const DPoint& m);
    DSet<DShape*>* itemsNearPoint(const DPoint& m) { return getShapesUnder(m); }
    DCircle* getCircleUnder(const DPoint& m);
    // The state a press at the point lands on: the front-most filled circle
    // whose disc, widened by the click tolerance, holds it, unless a shape in
    // front of that circle is hit there; or null.
    DCircle* getStateUnder(const DPoint& m);
    DSet<DVertex*>* getAllCircleCenters() const;

    // The user's selection: shapes and parts of shapes, holders, and the
    // labels' own flags. Selecting refreshes without marking the document
    // changed; hiding and restyling mark it.
    void unselectAll(bool clearPile);
    void selectShape(DShape* shape, bool extend, bool clearPile);
    void selectConstraint(DConstraintHolder* holder, bool extend, bool clearPile);
    void shapeSelectClick(const QPoint& point, bool extend);
    void shapeSelectDoubleClick(const QPoint& point);
    void constraintSelectClick(const QPoint& point, bool extend);
    void labelSelectClick(DBaseLabel* label, bool extend);
    void selectInRect(const DPoint& topLeft, const DPoint& bottomRight, bool extend);
    void promoteSelection();
    void hideSelection();
    struct SelectionProperties {
        bool fillable = false;
        DDrawingProperties properties;
    };
    SelectionProperties getSelectionProperties() const;
    void setSelectionProperties(const DDrawingProperties& properties);
    DSet<DVertex*>* getSelectedVertices() const;
    DSet<DVariable*>* getSelectedVariables() const;
    DShapeSet* getSelectedShapes() const { return selectedShapes_.get(); }
    DSet<DConstraintHolder*>* getSelectedConstraints() const { return selectedHolders_.get(); }
    // Ends every change of what is shown: the picture is painted again and
    // the view repaints; with modifies the document is marked modified.
    void refresh(bool modifies);

    DShapeSet* getShapes() const { return shapes_.get(); }
    DSet<DConstraintHolder*>* getConstraints() const { return constraints_.get(); }
    DSet<DShapeLabel*>* getFreeLabels() const { return labels_.get(); }
    DDrawingGraphics& getDrawingGraphics() { return graphics_; }
    const DDrawingGraphics& getDrawingGraphics() const { return graphics_; }
    int getWidth() const { return width_; }
    int getHeight() const { return height_; }
    bool getShowAxes() const { return showAxes_; }
    bool getShowGrid() const { return showGrid_; }
    bool getShowFrame() const { return showFrame_; }
    void setShowAxes(bool on) { showAxes_ = on; }
    void setShowGrid(bool on) { showGrid_ = on; }
    void setShowFrame(bool on) { showFrame_ = on; }
    // The properties dialog's settings.
    void setSize(int widthPoints, int heightPoints)
    {
        width_ = widthPoints;
        height_ = heightPoints;
    }
    void setIndependentName(const QString& name) { independentName_ = name; }
    void setDependentName(const QString& name) { dependentName_ = name; }
    int getGridThickness() const { return gridThickness_; }
    void setGridThickness(int code) { gridThickness_ = code; }
    const QColor& getGridColor() const { return gridColor_; }
    void setGridColor(const QColor& colour) { gridColor_ = colour; }
    const QString& getIndependentName() const { return independentName_; }
    const QString& getDependentName() const { return dependentName_; }
    bool isPictureDirty() const { return pictureDirty_; }
    bool isActive() const { return active_; }
    void setActive(bool on) { active_ = on; }

    // Rendering: the picture of the drawing area is painted again only after
    // a change; a printer gets the model painted directly. The labels are
    // laid out on the picture first when asked: a drawing exported before it
    // was ever shown has no label layout yet.
    void recomputePicture(int width, int height, bool layOutLabels = false);
    void drawingCore();
    const QPixmap& getPicture() const { return picture_; }
    // The background caches for the current view.
    void renderGrid();
    // The grid's step across an extent: the largest of 1, 2 or 5 times a
    // power of ten that fits at least 5 times.
    static double gridStep(double extent);
    // Where the axis of one direction lies over [low, high]; farSide is set
    // when everything visible lies below it.
    static double axisOrigin(double low, double high, double step, bool& farSide);
    // The range of the view's scale (model units per point) a zoom may reach.
    static constexpr double kMinScale = 2e-4;
    static constexpr double kMaxScale = 5000.0;
    void renderAxes();
    // Views change: every plot traces again, the caches are rebuilt.
    void moveCanvas(const QPoint& delta);
    void rescaleAround(const QPoint& centre, double factor);
    void invalidatePlots();
    void showAxes();
    void hideAxes();
    void hideConstraints();
    void showConstraints();
    void hideVertices();
    void showVertices();
    // The drawing as a picture of its own size (copying as a picture, export).
    QPixmap pictureForm();
    void setTempCurvePoints(const std::vector<QPoint>& points) { stroke_ = points; }
    void clearTempCurvePoints() { stroke_.clear(); }
    void drawSelectionRect(const QRect& r)
    {
        rubberBand_ = r;
        rubberBandShown_ = true;
    }
    void clearSelectionRect() { rubberBandShown_ = false; }

    // The static table of drawing tool factories: built once at start-up,
    // deleted once after the event loop. The element factory learns "Draw".
    static void init();
    static void shutDown();
    static void registerMaker();
    // "Draw" and "VDsp" of legacy documents.
    static void registerLegacyMakers();
    // The tool factory of a command id (900-921); null outside the table.
    static DFactory* getFactory(int id);
    static int getFactoryCount();

    // The current mouse mode; choosing the current one again keeps it.
    DMouseFilter* getMouseFilter() const { return mouseFilter_.get(); }
    void setMouseState(int state);
    void setClickLock(bool locked);

    // Tool dispatch and the drawing menu's dialogs.
    TTarvolinCommand* createElement(int id);
    static void showErrorMessage(const std::string& text);
    DPoint getCenterPoint() const;
    TTarvolinCommand* handleNewPlot(TView* view, ECompList* expression);
    void handlePropertiesDialog();
    void handleColorDialog();

    // The pile of the elements under the last vertex drag, shown in the
    // window's drawing dock.
    DPile* getPile() const { return pile_; }
    void clearPile();
    void recomputePile(TView* view, const QPoint& point);

private:
    // Merged shapes that are parts of a shape a merge restored go back into it.
    void rejoinParts(DShape* owner, DShapeSet* merged);
    // A caret left in a label that is no longer shown moves to the drawing.
    void dropStaleCaret();
    void registerParts();
    void clearModel();
    void refreshLabelLists() const;
    void numberEqualLengthTicks();
    void placeLabels();

    std::unique_ptr<DShapeSet> shapes_;                     // owns the shapes in it
    std::unique_ptr<DSet<DConstraintHolder*>> constraints_; // owns the holders
    std::unique_ptr<DSet<DConstraintHolder*>> temporaries_; // owns the holders of a drag
    DVarList variables_;
    std::unique_ptr<DSet<DShapeLabel*>> labels_;                                // free labels, owned
    std::unique_ptr<DMouseFilter> mouseFilter_;                                 // never null
    DPile* pile_ = nullptr;                                                     // owned
    std::unique_ptr<DShapeSet> selectedShapes_ = std::make_unique<DShapeSet>(); // in selection order
    std::unique_ptr<DSet<DConstraintHolder*>> selectedHolders_ = std::make_unique<DSet<DConstraintHolder*>>();
    mutable std::vector<ECompList*> labelLists_; // lists of the labels on show
    bool showAxes_ = false;
    QString independentName_{"x"};
    QString dependentName_{"y"};
    bool showGrid_ = false;
    int gridThickness_ = 0;
    QColor gridColor_{193, 193, 193};
    std::unique_ptr<DPlotGroup> axes_; // null: built again before the next paint
    std::unique_ptr<DPlotGroup> grid_;
    QPixmap picture_;
    bool pictureDirty_ = true;
    bool active_ = false;
    bool rubberBandShown_ = false;
    QRect rubberBand_{0, 0, -1, -1};
    std::vector<QPoint> stroke_; // the pencil's stroke in view pixels
    bool showFrame_ = true;
    DDrawingGraphics graphics_;
    int width_ = kDefaultWidth;   // fixed points
    int height_ = kDefaultHeight; // fixed points
    int frameMarginX_ = 0;        // pixels, set by the layout
    int frameMarginY_ = 0;
    int baseFontSize_ = 11; // of the last screen pass or layout, for the picture
    double magnification_ = 1.0;
    int dpiX_ = 72;
    int dpiY_ = 72;
};
