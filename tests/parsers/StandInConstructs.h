// Small structured components that stand in for the math constructs in the
// parser tests: each reports a lexeme code and builds its tree the way the
// real constructs do, by nested parses of its lists. Also a builder that
// types a mix of characters and structures into a component list.
#pragma once

#include "document/ECompList.h"
#include "document/EStructComp.h"

#include <QString>
#include <cstddef>
#include <initializer_list>
#include <vector>

class StandIn : public EStructComp {
public:
    enum Kind {
        Fraction,        // numerator, denominator; an operand
        Exponent,        // code 1, or 9 and 10 for a lone '+' or '-'
        Subscript,       // an index or an index pair
        Prime,           // no slot
        Limit,           // the approach slot
        Summation,       // lower and upper bound
        Derivative,      // d/dx: the variable slot
        Matrix,          // one row of cells
        Placeholder,     // matched by no rule
        BigProduct,      // matched by no rule
        Operand,         // an operand whose tree is the symbol "box"
        TopLevelFraction // a fraction that parses its slots as top-level parses
    };

    StandIn(Kind kind, std::initializer_list<ECompList*> lists);
    ~StandIn() override;

    EElement* clone(TResolver*) override { return nullptr; }
    TTypeDescriptor variety() const override { return TTypeDescriptor("Test"); }
    void writeTo(TOutStream*) override {}
    void readFrom(TInStream*) override {}
    void writeToText(TextStream*) const override {}
    void computeLayout(EGraphics*) override {}
    void draw(EGraphics*) override {}
    ECompList* getComponentList(int i) const override;
    int getComponentListCount() const override { return int(slots_.size()); }
    int getLexemeCode() const override;
    ScriptObject* getScriptForm(ScriptPosition* position) override;

    // How often a tree was built for this component.
    int parses = 0;
    // The size of the node arena around the slot parses of TopLevelFraction.
    std::size_t nodesBefore = 0;
    std::size_t nodesAfter = 0;

private:
    Kind kind_;
    std::vector<ECompList*> slots_;
};

// One item of typed math: a run of characters or one structure.
struct MathItem {
    MathItem(const char* text) : text(QString::fromUtf8(text)) {}
    MathItem(ETextComp* component) : component(component) {}
    QString text;
    ETextComp* component = nullptr;
};

// A new list of the items in order (the caller owns it).
ECompList* math(std::initializer_list<MathItem> items);
StandIn* fraction(ECompList* numerator, ECompList* denominator);
StandIn* exponent(ECompList* slot);
StandIn* make(StandIn::Kind kind, std::initializer_list<ECompList*> lists = {});
