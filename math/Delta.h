// One factor of a derivative's denominator: the d x^n of a total derivative or
// one ∂ x^n of a partial derivative. It owns its variable and power lists and
// is the inline box they are laid out in; it is never stored or selected on
// its own, only inside its derivative.
#pragma once

#include "document/ELineLayout.h"

#include <QString>

class TLegacyInStream;
class ECompList;
class EContainer;
class EGraphics;
class ETeXWriter;
class TextStream;
class TInStream;
class TOutStream;
class TResolver;

class Delta : public ELineLayout {
public:
    ~Delta() override;
    Delta(Delta const&) = delete;
    Delta& operator=(Delta const&) = delete;

    ECompList* getComponentList(int i) const;
    int getComponentListCount() const { return 2; }
    ECompList* after(ECompList* list) const;
    ECompList* before(ECompList* list) const;
    ECompList* above(ECompList* list) const;
    ECompList* below(ECompList* list) const;
    void setDownSize(short n);
    // The lists' parent: the derivative that holds the delta.
    void setParent(EContainer* derivative);
    void invalidateLayout();

    void writeTo(TOutStream* out) const;
    void readFrom(TInStream* in);
    void readFromLegacy(TLegacyInStream* in);

    // 1 for an empty power; the number when the power is all digits; else 0.
    int getPowerValue() const;
    QString getPowerName() const;
    // The value of a power's string form by the rule above (empty means 1).
    static int powerValueOf(QString const& power, bool empty);

    TTracker* reactToMouse(TView* view, QPoint const& point, bool shift, bool command) override;
    void setBasepoint(QPoint const& p) override;
    void computeLayout(EGraphics* g) override;
    void draw(EGraphics* g) override;
    void exportToTeX(ETeXWriter* out) const;
    void writeToText(TextStream* out) const;

    ECompList* getVariable() const { return variable_; }
    ECompList* getPower() const { return power_; }

protected:
    Delta(ECompList* variable, ECompList* power);
    virtual QChar sign() const = 0;
    virtual short signStyle() const = 0;
    virtual char const* texSign() const = 0;

    ECompList* variable_;
    ECompList* power_;
    int variableOffset_ = 0;
    int powerRaise_ = 0;
};

class TotalDelta : public Delta {
public:
    TotalDelta() : Delta(nullptr, nullptr) {}
    TotalDelta(ECompList* v, ECompList* p) : Delta(v, p) {}
    TotalDelta* clone(TResolver* resolver) const;

protected:
    QChar sign() const override { return QChar('d'); }
    short signStyle() const override { return 0; }
    char const* texSign() const override { return "d"; }
};

class PartialDelta : public Delta {
public:
    PartialDelta() : Delta(nullptr, nullptr) {}
    PartialDelta(ECompList* v, ECompList* p) : Delta(v, p) {}
    PartialDelta* clone(TResolver* resolver) const;

protected:
    QChar sign() const override { return QChar(0x2202); }
    short signStyle() const override { return 3; }
    char const* texSign() const override { return "\\partial "; }
};
