// One maker per stored tag; "Calc" has none on purpose, so a stored pending
// calculation reads back as a missing marker.
#include "math/MConstructs.h"

#include "document/EConstructCommands.h"
#include "document/MissingMarker.h"
#include "framework/TEditorFactory.h"
#include "math/BoundedSymbol.h"
#include "math/EDerivClipData.h"
#include "math/EGridClipData.h"
#include "math/EqnSet.h"
#include "math/MElementCommands.h"
#include "math/MMatrix.h"
#include "math/Table.h"
#include "math/TwoDTable.h"
#include "math/Exponent.h"
#include "math/Fraction.h"
#include "math/Integral.h"
#include "math/Limit.h"
#include "math/MathMarker.h"
#include "math/Overbar.h"
#include "math/PartialDerivative.h"
#include "math/TotalDerivative.h"
#include "math/Overscript.h"
#include "math/PrimeMarker.h"
#include "math/SquareRoot.h"
#include "math/Subscript.h"

namespace {
template <class T>
EElement* make()
{
    return new T;
}
}

void MConstructs::registerMakers()
{
    MissingMarker::registerMaker();
    EConstructCommands::install(&MElementCommands::makesConstruct, &MElementCommands::makeConstruct);
    TEditorFactory::registerMaker(gTagMark, &make<MathMarker>);
    TEditorFactory::registerMaker(gTagFrac, &make<Fraction>);
    TEditorFactory::registerMaker(gTagExpo, &make<Exponent>);
    TEditorFactory::registerMaker(gTagSubs, &make<Subscript>);
    TEditorFactory::registerMaker(gTagOBar, &make<Overbar>);
    TEditorFactory::registerMaker(gTagPrim, &make<PrimeMarker>);
    TEditorFactory::registerMaker(gTagOScr, &make<Overscript>);
    TEditorFactory::registerMaker(gTagInte, &make<Integral>);
    TEditorFactory::registerMaker(gTagSumm, &make<Summation>);
    TEditorFactory::registerMaker(gTagProd, &make<Product>);
    TEditorFactory::registerMaker(gTagRadi, &make<SquareRoot>);
    TEditorFactory::registerMaker(gTagLimi, &make<Limit>);
    TEditorFactory::registerMaker(gTagTDer, &make<TotalDerivative>);
    TEditorFactory::registerMaker(gTagPDer, &make<PartialDerivative>);
    TEditorFactory::registerMaker(gTagMatr, &make<MMatrix>);
    TEditorFactory::registerMaker(gTagTabl, &make<Table>);
    TEditorFactory::registerMaker(gTagTbl2, &make<TwoDTable>);
    TEditorFactory::registerMaker(gTagEqnS, &make<EqnSet>);
    TEditorFactory::registerMaker(gTagSplF, &make<SplitFunction>);
    EGridClipData::registerPayload();
    EDerivClipData::registerPayload();
}
