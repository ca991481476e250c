// A structured text component that shows the value of one drawing variable
// and follows it: holders put one into a new value label, so the label's math
// is at first the variable itself. The editor adds its variable dialog.
#pragma once

#include "document/EStructComp.h"
#include "framework/TSubscriber.h"

#include <QString>

class DVariable;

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
    void writeToText(TextStream* out) const override;
    void setDownSize(short level) override { sizeLevel_ = level; }
    ScriptObject* getScriptForm(ScriptPosition* position) override;
    void computeLayout(EGraphics* g) override;
    void draw(EGraphics* g) override;
    void notify() override;

    DVariable* getVariable() const;
    const QString& getText() const { return text_; }
    // The text read as a number (0 when it is none).
    double getValue() const { return text_.toDouble(); }

private:
    short sizeLevel_ = 0; // down-size level the display is laid out at
    QString text_;        // the value as shown
};
