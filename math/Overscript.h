// An accent character (dot, double dot, hat, tilde, vector) centred over a
// slot. The accent dialog makes it, or an Overbar for the bar choice.
#pragma once

#include "math/MSlot.h"

#include "math/MOneSlotConstruct.h"

#include <QString>

class TLegacyInStream;
class QWidget;

class Overscript : public MOneSlotConstruct {
public:
    Overscript();
    Overscript(ECompList* contents, QChar accent);

    EElement* clone(TResolver* resolver) override;
    TTypeDescriptor variety() const override { return gTagOScr; }
    void writeTo(TOutStream* out) override;
    void readFrom(TInStream* in) override;
    void readFromLegacy(TLegacyInStream* in) override;
    void writeToText(TextStream* out) const override;
    void exportToTeX(ETeXWriter* out) const override;
    bool wantsToGrab() const override;
    bool canReduce() const override;

    void computeLayout(EGraphics* g) override;
    void setBasepoint(QPoint const& p) override;
    void draw(EGraphics* g) override;

    QChar getAccent() const { return accent_; }

    // Builds the construct from a chosen accent and text: the bar choice
    // gives an Overbar, every other accent an Overscript.
    static EStructComp* makeDecoration(QChar accent, QString const& text);
    // Runs the accent dialog over the view; null when cancelled.
    static EStructComp* doCreationDialog(QWidget* parent, QString const& text);

private:
    QChar accent_;
    int accentOffset_ = 0; // the accent's pen x from the core basepoint's x
    int slotShift_ = 0;    // the slot moved right under an accent wider than it
    int accentBaseline_ = 0;
    MSlot::LayoutStamp layoutStamp_;
};
