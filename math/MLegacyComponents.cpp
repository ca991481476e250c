// Legacy ids of the constructs. Each is made with its default constructor
// (empty slots) and reads its slots' legacy lists; grids read their
// columns, derivatives their deltas.
#include "math/MLegacyComponents.h"

#include "document/TLegacyInStream.h"
#include "math/BoundedSymbol.h"
#include "math/EqnSet.h"
#include "math/Exponent.h"
#include "math/Fraction.h"
#include "math/Integral.h"
#include "math/Limit.h"
#include "math/MMatrix.h"
#include "math/Overbar.h"
#include "math/Overscript.h"
#include "math/PartialDerivative.h"
#include "math/SquareRoot.h"
#include "math/Subscript.h"
#include "math/Table.h"
#include "math/TotalDerivative.h"

namespace {

template <class T>
EElement* make()
{
    return new T;
}

struct Row {
    TLegacyIDType id;
    TLegacyInStream::Maker maker;
};

const Row kRows[] = {
    {"Prod", &make<Product>},         {"Sum ", &make<Summation>},     {"Expo", &make<Exponent>},
    {"Frac", &make<Fraction>},        {"Inte", &make<Integral>},      {"Limt", &make<Limit>},
    {"Over", &make<Overbar>},         {"OvSc", &make<Overscript>},    {"Sqrt", &make<SquareRoot>},
    {"Subs", &make<Subscript>},       {"Matr", &make<MMatrix>},       {"Tabl", &make<Table>},
    {"eqSt", &make<EqnSet>},          {"splF", &make<SplitFunction>}, {"parD", &make<PartialDerivative>},
    {"totD", &make<TotalDerivative>},
};

} // namespace

void MLegacyComponents::registerMakers()
{
    for (const Row& row : kRows)
        TLegacyInStream::registerMaker(row.id, row.maker);
}
