// The math table. Rows without a command id are stored classes that no menu
// command inserts; the Mark row is answered by text ranges themselves, so it
// has no handler.
#include "math/MElementCommands.h"

#include "document/EComponentGroup.h"
#include "document/EEditorCommands.h"
#include "framework/TCommandIds.h"
#include "framework/TCommandTable.h"
#include "math/BoundedSymbol.h"
#include "math/Delta.h"
#include "math/EqnSet.h"
#include "math/Exponent.h"
#include "math/Fraction.h"
#include "math/Integral.h"
#include "math/Limit.h"
#include "math/MMatrix.h"
#include "math/MathMarker.h"
#include "math/Overbar.h"
#include "math/Overscript.h"
#include "math/PartialDerivative.h"
#include "math/PrimeMarker.h"
#include "math/SquareRoot.h"
#include "math/Subscript.h"
#include "math/Table.h"
#include "math/TotalDerivative.h"
#include "math/TwoDTable.h"

namespace {

using Row = TCommandDescriptor;

// Each instantiation is a plain function whose address serves as a row's maker. T needs a default
// constructor and EElement as a base; the element is returned in its default state, ready to be
// filled from a stream.
template <class T>
EElement* make()
{
    return new T;
}

// Creation dialogs that take no seed text.
template <class T>
EElement* dialog(QWidget* parent, const QString&)
{
    // This fits a class's one-argument dialog to the two-argument creator that a row holds,
    // dropping the selection text. A cancelled dialog's null passes through unchanged and means
    // that nothing is to be inserted.
    return T::doCreationDialog(parent);
}

// QT_TRANSLATE_NOOP only marks the text for extraction and leaves the literal as it is, so
// translation happens later, with the same context string. The constant names the menu both in the
// table's menu list and in its rows, so the two cannot drift apart.
const char* const kElement = QT_TRANSLATE_NOOP("QTarvolinWindow", "E&lement");

// An Element menu command that is also on the math toolbar.
Row construct(int id, const char* text, const char* shortcut, const char* icon)
{
    // The result is a row by value, which the table extends by chaining. A row for Fraction adds a
    // tag with a maker, one for Matrix also a creator, and one for Plot2d nothing, so that it is a
    // menu and toolbar entry without a way to make an element here. A null shortcut leaves the
    // command without a key.
    return Row::action(id, kElement, text, shortcut, icon)
        .at(Row::kToolBar)
        .handledBy(EEditorCommands::insertElement());
}

} // namespace

namespace MElementCommands {

// A tag with a maker serves reading, a creator serves the command. Where a row has only a maker,
// as Fraction does, the command inserts the default element; where it has both, as Matrix does,
// the command asks the dialog while stored matrices are made without one. DoublePrime has no tag
// of its own: its creator makes the same class as Prime, whose row already ties gTagPrim to the
// maker, so a second entry for that tag is not needed.
void registerTable()
{
    // Rows are listed in menu order with the separators among them, so moving a row moves its menu
    // entry. A new construct needs its class header above and, if it is stored, a tag that no
    // other row claims.
    TCommandTable::registerTable(
        "math", {{kElement, 300}},
        {
            Row::action(CommandId::ElementOptions, kElement,
                        QT_TRANSLATE_NOOP("QTarvolinWindow", "Element Options...")),
            Row::separator(kElement),
            Row::action(CommandId::InsertRow, kElement, QT_TRANSLATE_NOOP("QTarvolinWindow", "Insert Row")),
            Row::action(CommandId::InsertColumn, kElement,
                        QT_TRANSLATE_NOOP("QTarvolinWindow", "Insert Column")),
            Row::separator(kElement),
            Row::action(CommandId::InsertDerivative, kElement,
                        QT_TRANSLATE_NOOP("QTarvolinWindow", "Insert Derivative")),
            Row::separator(kElement),

            construct(CommandId::Fraction, QT_TRANSLATE_NOOP("QTarvolinWindow", "&Fraction"), "Ctrl+F",
                      ":/images/fractionIcon.png")
                .element(gTagFrac, &make<Fraction>),
            construct(CommandId::Exponent, QT_TRANSLATE_NOOP("QTarvolinWindow", "&Exponent"), "Ctrl+E",
                      ":/images/exponentIcon.png")
                .element(gTagExpo, &make<Exponent>),
            construct(CommandId::Subscript, QT_TRANSLATE_NOOP("QTarvolinWindow", "S&ubscript"),
                      "Ctrl+Shift+E", ":/images/subscriptIcon.png")
                .element(gTagSubs, &make<Subscript>),
            construct(CommandId::Radical, QT_TRANSLATE_NOOP("QTarvolinWindow", "&Radical"), "Ctrl+R",
                      ":/images/radicalIcon.png")
                .element(gTagRadi, &make<SquareRoot>),
            construct(CommandId::Overscript, QT_TRANSLATE_NOOP("QTarvolinWindow", "&Overscript"), nullptr,
                      ":/images/overscriptIcon.png")
                .element(gTagOScr, &make<Overscript>)
                .creating([](QWidget* parent, const QString& text) -> EElement* {
                    // The selection text is passed on here, which the dialog template would drop;
                    // that is why this row has a lambda of its own.
                    return Overscript::doCreationDialog(parent, text);
                }),
            construct(CommandId::TotalDerivative, QT_TRANSLATE_NOOP("QTarvolinWindow", "Total &Derivative"),
                      nullptr, ":/images/derivativeIcon.png")
                .element(gTagTDer, &make<TotalDerivative>),
            construct(CommandId::Prime, QT_TRANSLATE_NOOP("QTarvolinWindow", "Prime"), "Ctrl+1",
                      ":/images/primeIcon.png")
                .element(gTagPrim, &make<PrimeMarker>)
                .creating(
                    [](QWidget*, const QString&) -> EElement* { return new PrimeMarker(QChar(0x2032)); }),
            construct(CommandId::DoublePrime, QT_TRANSLATE_NOOP("QTarvolinWindow", "Double Prime"), "Ctrl+2",
                      ":/images/doublePrimeIcon.png")
                .creating(
                    [](QWidget*, const QString&) -> EElement* { return new PrimeMarker(QChar(0x2033)); }),
            construct(CommandId::PartialDerivative,
                      QT_TRANSLATE_NOOP("QTarvolinWindow", "&Partial Derivative"), nullptr,
                      ":/images/partialDerivativeIcon.png")
                .element(gTagPDer, &make<PartialDerivative>)
                .creating([](QWidget*, const QString&) -> EElement* {
                    // The command starts from a derivative built around a PartialDelta, whereas
                    // the maker in the same row yields the default one that a stream then fills.
                    return new PartialDerivative(new PartialDelta());
                }),
            construct(CommandId::Integral, QT_TRANSLATE_NOOP("QTarvolinWindow", "&Integral"), "Ctrl+I",
                      ":/images/integralIcon.png")
                .element(gTagInte, &make<Integral>),
            construct(CommandId::Summation, QT_TRANSLATE_NOOP("QTarvolinWindow", "&Summation"), nullptr,
                      ":/images/summationIcon.png")
                .element(gTagSumm, &make<Summation>),
            construct(CommandId::Limit, QT_TRANSLATE_NOOP("QTarvolinWindow", "&Limit"), nullptr,
                      ":/images/limitIcon.png")
                .element(gTagLimi, &make<Limit>),
            construct(CommandId::Matrix, QT_TRANSLATE_NOOP("QTarvolinWindow", "&Matrix"), "Ctrl+M",
                      ":/images/matrixIcon.png")
                .element(gTagMatr, &make<MMatrix>)
                .creating(&dialog<MMatrix>),
            construct(CommandId::Table, QT_TRANSLATE_NOOP("QTarvolinWindow", "&Table"), nullptr,
                      ":/images/tableIcon.png")
                .element(gTagTabl, &make<Table>)
                .creating(&dialog<Table>),
            construct(CommandId::TwoDTable, QT_TRANSLATE_NOOP("QTarvolinWindow", "2-d Table"), nullptr,
                      ":/images/twoDTableIcon.png")
                .element(gTagTbl2, &make<TwoDTable>)
                .creating(&dialog<TwoDTable>),
            construct(CommandId::EquationSet, QT_TRANSLATE_NOOP("QTarvolinWindow", "Equation Set"), nullptr,
                      ":/images/equationSetIcon.png")
                .element(gTagEqnS, &make<EqnSet>)
                .creating(&dialog<EqnSet>),
            construct(CommandId::SplitDefinition, QT_TRANSLATE_NOOP("QTarvolinWindow", "Split Definition"),
                      nullptr, ":/images/splitDefinitionIcon.png")
                .element(gTagSplF, &make<SplitFunction>)
                .creating(&dialog<SplitFunction>),
            // The groups are stored by the document's own table; here only inserted.
            construct(CommandId::Group, QT_TRANSLATE_NOOP("QTarvolinWindow", "&Group"), "Ctrl+G",
                      ":/images/groupIcon.png")
                .creating([](QWidget*, const QString&) -> EElement* { return new ParenthesisGroup(); }),
            construct(CommandId::AbsoluteValue, QT_TRANSLATE_NOOP("QTarvolinWindow", "&Absolute Value"),
                      nullptr, ":/images/absoluteValueIcon.png")
                .creating([](QWidget*, const QString&) -> EElement* { return new AbsoluteValueGroup(); }),
            construct(CommandId::Plot2d, QT_TRANSLATE_NOOP("QTarvolinWindow", "&2d Plot"), nullptr,
                      ":/images/plotIcon.png"),
            construct(CommandId::Plot3d, QT_TRANSLATE_NOOP("QTarvolinWindow", "&3d Plot"), nullptr,
                      ":/images/plot3dIcon.png"),
            construct(CommandId::Link, QT_TRANSLATE_NOOP("QTarvolinWindow", "&Link"), nullptr,
                      ":/images/linkIcon.png"),
            // The drawing layer registers the class; the command makes it then.
            construct(CommandId::Drawing, QT_TRANSLATE_NOOP("QTarvolinWindow", "Drawing"), nullptr,
                      ":/images/drawingIcon.png")
                .element(gTagDraw, nullptr),
            construct(CommandId::Query, QT_TRANSLATE_NOOP("QTarvolinWindow", "Query"), nullptr,
                      ":/images/queryIcon.png"),

            Row::hidden(CommandId::Mark).element(gTagMark, &make<MathMarker>),
            Row::stored(gTagOBar, &make<Overbar>),
            Row::stored(gTagProd, &make<Product>),
        });
}

// A row alone is not enough: InsertRow is in the table but has neither creator nor maker, so it
// gives false, as does an id that find does not know. No element is made by asking, so this can be
// used to test a command before makeConstruct opens a dialog.
bool makesConstruct(int id)
{
    const TCommandDescriptor* row = TCommandTable::find(id);
    return row && (row->creator || row->maker);
}

EStructComp* makeConstruct(int id, QWidget* parent, QString const& selectionText)
{
    const TCommandDescriptor* row = TCommandTable::find(id);
    if (!row)
        return nullptr;
    // The creator takes precedence, and its null is final: a cancelled dialog does not fall back
    // to the maker, which would insert an element the user had just declined. A row with neither
    // gives null as well.
    EElement* made = row->creator ? row->creator(parent, selectionText) : row->maker ? row->maker() : nullptr;
    // The cast gives null both for no element and for one that is not an EStructComp, so the test
    // below looks at both pointers to tell them apart.
    auto* construct = dynamic_cast<EStructComp*>(made);
    // An element of another kind cannot be returned through this type. The caller would see only
    // null and could not release it, so it is freed here.
    if (made && !construct)
        made->free();
    return construct;
}

} // namespace MElementCommands
