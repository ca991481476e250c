// One construct per command id, made empty (or through its dialog).
#include "math/MElementCommands.h"

#include "document/EComponentGroup.h"
#include "framework/TCommandIds.h"
#include "math/BoundedSymbol.h"
#include "math/Delta.h"
#include "math/EqnSet.h"
#include "math/Exponent.h"
#include "math/Fraction.h"
#include "math/Integral.h"
#include "math/Limit.h"
#include "math/MMatrix.h"
#include "math/MathMarker.h"
#include "math/Overscript.h"
#include "math/PartialDerivative.h"
#include "math/PrimeMarker.h"
#include "math/SquareRoot.h"
#include "math/Subscript.h"
#include "math/Table.h"
#include "math/TotalDerivative.h"
#include "math/TwoDTable.h"

namespace MElementCommands {

bool makesConstruct(int id)
{
    return id == CommandId::Mark || (id >= CommandId::Fraction && id <= CommandId::AbsoluteValue);
}

EStructComp* makeConstruct(int id, QWidget* parent, QString const& selectionText)
{
    switch (id) {
    case CommandId::Mark: return new MathMarker();
    case CommandId::Fraction: return new Fraction();
    case CommandId::Exponent: return new Exponent();
    case CommandId::Subscript: return new Subscript();
    case CommandId::Radical: return new SquareRoot();
    case CommandId::Overscript: return Overscript::doCreationDialog(parent, selectionText);
    case CommandId::TotalDerivative: return new TotalDerivative();
    case CommandId::Prime: return new PrimeMarker(QChar(0x2032));
    case CommandId::DoublePrime: return new PrimeMarker(QChar(0x2033));
    case CommandId::PartialDerivative: return new PartialDerivative(new PartialDelta());
    case CommandId::Integral: return new Integral();
    case CommandId::Summation: return new Summation();
    case CommandId::Limit: return new Limit();
    case CommandId::Matrix: return MMatrix::doCreationDialog(parent);
    case CommandId::Table: return Table::doCreationDialog(parent);
    case CommandId::TwoDTable: return TwoDTable::doCreationDialog(parent);
    case CommandId::EquationSet: return EqnSet::doCreationDialog(parent);
    case CommandId::SplitDefinition: return SplitFunction::doCreationDialog(parent);
    case CommandId::Group: return new ParenthesisGroup();
    case CommandId::AbsoluteValue: return new AbsoluteValueGroup();
    default: return nullptr;
    }
}

}
