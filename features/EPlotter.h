// A 2-D or 3-D plot in a paragraph: the engine's picture of the plot on top
// and below it one or more lists of editable mathematics, one expression
// each. The picture comes from the engine, which writes each request's image
// to a file of its own; the plot keeps its last picture until a new one has
// arrived whole.
#pragma once

#include "calculation/GPlotTarget.h"
#include "document/EStructComp.h"
#include "features/PlotRanges.h"

#include <QPixmap>

#include <memory>
#include <vector>

class QObject;
class ScriptList;
struct EPlotPicture;

class EPlotter : public EStructComp, public GPlotTarget {
public:
    ~EPlotter() override;

    // Parses the lists and asks the engine for a new picture. Ranges that
    // cannot be drawn (kept from an older document, say) are first shown in
    // the options dialog to be mended. False, with nothing sent, when the user
    // cancels that dialog or a list is not mathematics.
    virtual bool replot() = 0;
    virtual QPixmap getDefaultPixmap() const = 0;

    // EStructComp
    void writeToText(TextStream* out) const override;
    ScriptObject* getScriptForm(ScriptPosition* position) override;
    ETextComp* setStyle(EStyleEntry*) override { return this; }
    void setDownSize(short) override {}
    bool wantsToGrab() const override { return true; }
    ECompList* getComponentList(int i) const override;
    int getComponentListCount() const override { return static_cast<int>(lists_.size()); }
    ECompList* before(ECompList* list) override;
    ECompList* after(ECompList* list) override;
    ECompList* above(ECompList* list) override { return before(list); }
    ECompList* below(ECompList* list) override { return after(list); }
    int getIndexOfList(const ECompList* list) const override;
    bool respondsToCommand(int id) override;
    TTarvolinCommand* reactToCommand(int id) override;
    TTarvolinCommand* reactToInternalKey(boost::shared_ptr<EEditorSelection> selection, int key, bool shift,
                                         bool control) override;
    TTracker* reactToMouse(TView* view, const QPoint& point, bool shift, bool command) override;
    void computeLayout(EGraphics* g) override;
    void setBasepoint(const QPoint& p) override;
    void draw(EGraphics* g) override;

    // Appends the list (box type 1, parent this plot).
    void addExpression(ECompList* list);
    // Appends the list, marks the plot changed and answers a range over its
    // contents (a caret in it when empty).
    boost::shared_ptr<EEditorSelection> insertExpression(ECompList* list);
    // Detaches the last list and hands it over; null when only one is left,
    // since a plot always keeps one list to type into.
    ECompList* removeExpression();

    QPixmap getPixmap() const { return picture_; }
    float getScale() const { return scale_; }
    QRect getPictureRect() const;
    // GPlotTarget. The file is read on the reading thread and removed
    // either way (EPlotPictureReader); only a PNG that decodes, no larger
    // than the plot asked for, replaces the picture, once the window's
    // thread gets it back. Anything else is a failure: the old picture stays,
    // the status bar says "Plot failed" and the reason, when there is one
    // (the engine's, or a picture far too large), shows in a message box.
    // The settings stay as the user typed them either way, so that a
    // failure never costs what was typed. Both report to the view of the
    // plot's own document, not to the one handed over.
    void replotComplete(const QString& imagePath, TView* view) override;
    void replotFailed(const QString& message, TView* view) override;
    // From a picture's hand-over until the plot has taken or refused it.
    bool isReadingPicture() const { return picturesReading_ > 0; }
    // A range the engine refused is told as the options dialog tells its
    // own faults: "Plot failed" and the reason in the user's words in the
    // status bar, and the dialog opens on the ranges with the reason under
    // the axis, once the engine's answer is handled, as Compute Plot opens
    // it on ranges that cannot be drawn. Until that range changes, Compute
    // Plot opens the dialog again rather than sending it.
    void replotRangeRefused(const GRangeRefusal& refusal, const QString& message, TView* view) override;

protected:
    EPlotter(const QPixmap& picture, float scale);
    // Reads the stored scale. A plot is never wider than its line: a scale
    // that is not a share of the width (a damaged file) reads as the default.
    void readScale(TInStream* in);
    // Reads the stored lists (at least one, an empty one for a count below 1).
    void readLists(TInStream* in);
    void writeLists(TOutStream* out);
    // The older format's range of one axis: maximum, minimum (numbers that
    // become their shortest text) and the variable name.
    static void readLegacyAxis(TLegacyInStream* in, QString* variable, QString* minimum, QString* maximum);
    // The older format's lists; like the stored ones, at least one.
    void readLegacyLists(TLegacyInStream* in);
    void cloneListsInto(EPlotter* copy, TResolver* resolver) const;
    // The parsed expression lists (empty lists skipped), kept for the engine;
    // null, after a message naming it, when a list is not mathematics.
    ScriptList* parsedExpressions();
    // Runs the options dialog on ranges that cannot be drawn, which it shows
    // with the reason: true once the user has mended them; false after a
    // cancel, and when the plot went while the dialog was open (the caller
    // then touches nothing of it).
    bool mendRanges();
    // A plot that cannot be sent: the message in a box (plain text), and
    // "Plot failed" in the status bar.
    void refuse(const QString& message);
    void exportListsToTeX(ETeXWriter* out) const;
    QWidget* dialogParent() const;
    // The view of the plot's document; null while the plot stands in none.
    TView* ownView() const;
    // What the reading thread made of a picture handed over.
    void takePicture(EPlotPicture picture);

    std::vector<ECompList*> lists_;
    // The ranges the engine refused, the latest per axis; not stored.
    PlotRanges::Refusals refused_;
    QPixmap picture_;
    float scale_ = 90.0f;
    int pictureWidth_ = 0;
    int pictureHeight_ = 0;
    int spacing_ = 0;
    // Where the reading thread's outcomes arrive; made at the first picture
    // handed over, and deleted with the plot, so that an outcome for a plot
    // that has gone is dropped.
    std::unique_ptr<QObject> pictureReceiver_;
    int picturesReading_ = 0;
};
