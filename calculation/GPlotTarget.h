// What an engine needs of a plot in the document, declared here because the
// plot element lives in a higher layer: its range settings, its options
// dialog and the hand-over of the picture. Every request gets an image file
// of its own; a plot is told about the file only when the engine wrote a
// readable picture there for that very request, and is told why otherwise.
#pragma once

#include <QString>

#include <memory>

class TView;

// The ranges of a 2-d plot as the user typed them; the engine interprets them.
struct E2dPlotSettings {
    QString xVar, yVar, xMin, xMax, yMin, yMax;
};

// The ranges of a 3-d plot.
struct E3dPlotSettings {
    QString xVar, yVar, zVar, xMin, xMax, yMin, yMax, zMin, zMax;
};

// A range the engine would not draw, as its answer tells: the axis (0 the
// horizontal or first, then 1 and 2), its bounds as the request sent them,
// why, and the bound to mend.
struct GRangeRefusal {
    enum Reason {
        kNoNumber, // a bound is no number
        kNotBelow, // the minimum is not below the maximum
        kUnclear   // one of the two; the answer does not tell which
    };
    int axis = 0;
    QString minimum, maximum;
    Reason reason = kUnclear;
    bool atMaximum = false;
};

class GPlotTarget {
public:
    GPlotTarget() = default;
    GPlotTarget(const GPlotTarget&) = delete;
    GPlotTarget& operator=(const GPlotTarget&) = delete;
    // A plot that goes while its request is out is forgotten by the current
    // engine, so that the answer changes nothing.
    virtual ~GPlotTarget();

    // Runs the plot's options dialog modally; true when the user accepted,
    // and then the settings hold all its fields.
    virtual bool doPlotOptions() = 0;
    // The request has been sent.
    virtual void replotPending() {}
    // GUI thread: imagePath is a fresh, non-empty image written for this
    // request, in the engine's private folder.
    virtual void replotComplete(const QString& imagePath, TView* view) = 0;
    // GUI thread: the request gave no picture; the plot keeps the one it has.
    virtual void replotFailed(const QString& message, TView* view) = 0;
    // GUI thread: the request gave no picture because the engine refused a
    // range (message in the engine's words); a plot that cannot say more
    // takes it as any failure.
    virtual void replotRangeRefused(const GRangeRefusal&, const QString& message, TView* view)
    {
        replotFailed(message, view);
    }

    // Expires when the plot is deleted: a caller that runs an event loop
    // while it holds the plot (its options dialog) checks it afterwards.
    std::weak_ptr<const void> lifeline() const { return lifeline_; }

private:
    std::shared_ptr<const int> lifeline_ = std::make_shared<const int>(0);
};
