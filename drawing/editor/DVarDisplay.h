// A structured text component that shows the value of one drawing variable
// and follows it: holders put one into a new value label, so the label's math
// is at first the variable itself. The editor adds its variable dialog.
#pragma once

#include "document/EStructComp.h"
#include "framework/TSubscriber.h"
#include "framework/TTracker.h"

#include <QString>

class DVariable;
class TTarvolinCommand;

class DVarDisplay : public EStructComp, public TSubscriber {
public:
    DVarDisplay();
    explicit DVarDisplay(DVariable* variable);
    DVarDisplay(DVariable* variable, const QString& text);
    ~DVarDisplay() override;

    EElement* clone(TResolver* resolver) override;
    TTypeDescriptor variety() const override { return gTagVDsp; }
    void writeTo(TOutStream* out) override;
    void readFrom(TInStream* in) override;
    // The legacy link and the text in the symbol font.
    void readFromLegacy(TLegacyInStream* in) override;
    void writeToText(TextStream* out) const override;
    void setDownSize(short level) override { sizeLevel_ = level; }
    ScriptObject* getScriptForm(ScriptPosition* position) override;
    void computeLayout(EGraphics* g) override;
    void draw(EGraphics* g) override;
    void notify() override;
    void exportToTeX(ETeXWriter* out) const override;
    // A Command-press opens the variable dialog at the release.
    TTracker* reactToMouse(TView* view, const QPoint& point, bool shift, bool command) override;

    // The variable followed; null when there is none, or when the link read
    // from a document leads to something that is no drawing variable.
    DVariable* getVariable() const;
    // The variable's value and the text differ by more than 0.01.
    bool valuesDiffer() const;
    // The variable dialog: runs it over the view and applies the result.
    void doOptionsDialog(TView* view);
    // What accepting the dialog with this text and lock does: sets the text,
    // and returns the undoable step to post (null when the value stays
    // within 0.01; a lone lock change is then applied at once).
    TTarvolinCommand* applyDialog(const QString& text, bool locked);
    const QString& getText() const { return text_; }
    // The text read as a number (0 when it is none).
    double getValue() const { return text_.toDouble(); }

private:
    short sizeLevel_ = 0; // down-size level the display is laid out at
    QString text_;        // the value as shown
};

class DVarDisplayTracker : public TTracker {
public:
    DVarDisplayTracker(TView* view, const QPoint& press, DVarDisplay* display)
        : TTracker(view, press), display_(display)
    {}
    void continueTracking(const QPoint&) override {}
    void endTracking(const QPoint&) override { display_->doOptionsDialog(view_); }

private:
    DVarDisplay* display_;
};
