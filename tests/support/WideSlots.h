// Constructs with one slot far wider than the page, for the tests of what
// becomes of such a slot on screen, on paper and in the HTML pictures: a
// number of many digits in a fraction's numerator, in a radicand, in a
// matrix's cell and in a table's cell. Variants of the number differ in
// their first or last digit alone, so that a picture that shows that digit
// tells them apart and one that hides it does not.
#pragma once

#include "document/ECompList.h"
#include "document/EParagraph.h"
#include "document/EStructComp.h"
#include "math/Fraction.h"
#include "math/MMatrix.h"
#include "math/SquareRoot.h"
#include "math/Table.h"

#include <QString>

namespace wideslots {

// n digits, the first and last as given.
inline QString number(int n, QChar first = QChar('1'), QChar last = QChar('2'))
{
    QString s;
    for (int i = 0; i < n; ++i)
        s += QChar('0' + (i * 7 + 3) % 10);
    s[0] = first;
    s[n - 1] = last;
    return s;
}

// Appends the text to the list as shared math characters.
inline void fill(ECompList* list, const QString& text)
{
    for (QChar c : text) {
        ECompList one{QString(c)};
        list->appendElement(one.takeComponent(0));
    }
}

struct Kind {
    const char* name;
    // The construct with the text in the slot under test and short
    // mathematics in every other slot.
    EStructComp* (*make)(const QString& text);
    // The slot under test.
    ECompList* (*slot)(EStructComp* construct);
};

inline const Kind kKinds[] = {
    {"a fraction's numerator",
     [](const QString& t) -> EStructComp* {
         return new Fraction(new ECompList(t), new ECompList(QStringLiteral("3")));
     },
     [](EStructComp* c) { return c->getComponentList(0); }},
    {"a radicand", [](const QString& t) -> EStructComp* { return new SquareRoot(new ECompList(t), nullptr); },
     [](EStructComp* c) { return c->getComponentList(0); }},
    {"a matrix's cell",
     [](const QString& t) -> EStructComp* {
         auto* m = new MMatrix(2, 2);
         fill(m->getList(0, 0), QStringLiteral("1"));
         fill(m->getList(1, 0), t);
         fill(m->getList(0, 1), QStringLiteral("0"));
         fill(m->getList(1, 1), QStringLiteral("1"));
         return m;
     },
     [](EStructComp* c) { return static_cast<MGrid*>(c)->getList(1, 0); }},
    {"a table's cell",
     [](const QString& t) -> EStructComp* {
         auto* m = new Table(2, 2);
         fill(m->getList(0, 0), QStringLiteral("n"));
         fill(m->getList(1, 0), QStringLiteral("x"));
         fill(m->getList(0, 1), QStringLiteral("1"));
         fill(m->getList(1, 1), t);
         return m;
     },
     [](EStructComp* c) { return static_cast<MGrid*>(c)->getList(1, 1); }},
};

// Appends "k=" and the construct to a paragraph; returns the construct.
inline EStructComp* appendTo(EParagraph* p, const Kind& kind, const QString& text)
{
    p->appendMathText(QStringLiteral("k="));
    EStructComp* construct = kind.make(text);
    p->appendComponent(construct);
    return construct;
}

} // namespace wideslots
