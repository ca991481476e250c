// The document's rows and the handlers behind them. The Edit actions are the
// view's own (it needs them without a window), so their rows place nothing;
// the Format menu is placed whole from here, and the stored classes of the
// inline model and the document structure are made from here.
#include "document/EEditorCommands.h"

#include "framework/TEditorFactory.h"

#include "document/ACutCommand.h"
#include "document/AEInsertElement.h"
#include "document/AEInsertSection.h"
#include "document/APasteCommand.h"
#include "document/ASelectionAction.h"
#include "document/EChangeParagraphCommand.h"
#include "document/ECharacterBlock.h"
#include "document/EComponentGroup.h"
#include "document/EDocSection.h"
#include "document/EEditorSelection.h"
#include "document/EParFormat.h"
#include "document/EParagraph.h"
#include "document/ERefSource.h"
#include "document/EReference.h"
#include "document/EStyleCommand.h"
#include "document/ETextComp.h"
#include "document/MissingMarker.h"
#include "framework/ABeep.h"
#include "framework/TClipboard.h"
#include "framework/TCommandIds.h"
#include "framework/TCommandTable.h"
#include "framework/TView.h"

#include <QtGlobal>

namespace {

using Row = TCommandDescriptor;
using Handler = TCommandFunctions<EEditorSelection>;

// The return type is the base class on purpose: in a choice such as "new ACutCommand : beep()"
// both sides then convert to one pointer type.
TTarvolinCommand* beep()
{
    return new ABeep;
}

// Cut, Copy and Copy Picture never replace the user's clipboard with nothing.
const Handler kCut([](EEditorSelection& s, const Row&) { return s.canCopy(); },
                   [](EEditorSelection& s, const Row&) -> TTarvolinCommand* {
                       // The action asks canCopy again instead of relying on the enabling test, so
                       // a call that arrives without that test, or after the selection changed,
                       // ends in a beep.
                       return s.canCopy() ? new ACutCommand(s.self()) : beep();
                   });
const Handler kCopy([](EEditorSelection& s, const Row&) { return s.canCopy(); },
                    [](EEditorSelection& s, const Row&) -> TTarvolinCommand* {
                        return s.canCopy() ? new ACopyCommand(s.self()) : beep();
                    });
const Handler kCopyPicture([](EEditorSelection& s, const Row&) { return s.canCopy(); },
                           [](EEditorSelection& s, const Row&) -> TTarvolinCommand* {
                               return s.canCopy() ? new ACopyPictureCommand(s.self()) : beep();
                           });

const Handler kPaste([](EEditorSelection& s,
                        const Row&) { return s.canPaste(TClipboard::getInstance()->getClipping()); },
                     [](EEditorSelection& s, const Row&) -> TTarvolinCommand* {
                         TClipboard* clipboard = TClipboard::getInstance();
                         // A clipboard that could not be read is dealt with before canPaste is
                         // asked, so the user gets the reason in the status line and not just a
                         // beep. A selection without a view still gets the beep.
                         if (clipboard->hasReadError()) {
                             if (TView* view = s.getView())
                                 view->setStatusMessage(clipboard->readErrorMessage());
                             return beep();
                         }
                         // The clipping is fetched afresh here, as the clipboard may have changed
                         // since the row was enabled.
                         if (!s.canPaste(clipboard->getClipping()))
                             return beep();
                         return new APasteCommand(s.self());
                     });

const Handler kSelectAll([](EEditorSelection&, const Row&) { return true; },
                         [](EEditorSelection& s, const Row&) -> TTarvolinCommand* {
                             return new ASSelectAll(s.self());
                         });

const Handler kInsertSection([](EEditorSelection& s, const Row&) { return AEInsertSection::canInsertAt(s); },
                             [](EEditorSelection& s, const Row&) -> TTarvolinCommand* {
                                 // The place is tested before the dialog opens, so the user is not
                                 // asked to describe a section that cannot be inserted there. A
                                 // refused place beeps; a cancelled dialog returns null and stays
                                 // silent.
                                 if (!AEInsertSection::canInsertAt(s))
                                     return beep();
                                 // A cancelled dialog makes no command at all.
                                 EDocSection* section = EDocSection::doCreationDialog(s.getView());
                                 return section ? new AEInsertSection(s.self(), section) : nullptr;
                             });

// Recording and HTML sections come with the document features.
const Handler kNotYet([](EEditorSelection&, const Row&) { return false; },
                      [](EEditorSelection&, const Row&) { return beep(); });

// A row may name only its stored class: the element then comes from the
// class a higher layer registered with the factory (a drawing is made by a
// layer above the math table that lists it).
bool registeredElsewhere(const Row& row)
{
    // A row with its own creator or maker answers false even when its tag is registered, so the
    // row's own way of making the element wins. The factory is asked at each call, not when the
    // row is built, so a class registered after the table was placed still enables its row.
    return !row.creator && !row.maker && row.tag != gTagNull && TEditorFactory::isRegistered(row.tag);
}

const Handler kInsertElement(
    [](EEditorSelection& s, const Row& row) {
        // Two things are needed: a selection that reduces to a text insertion, and some source for
        // the element. A row with no creator, no maker and no registered tag stays disabled.
        return s.reducesToTextInsertion() && (row.creator || row.maker || registeredElsewhere(row));
    },
    [](EEditorSelection& s, const Row& row) -> TTarvolinCommand* {
        if (!s.reducesToTextInsertion())
            return beep();
        // The creation dialogs (matrix, table, accent...) run here; a
        // cancelled one makes nothing and so posts nothing.
        QWidget* parent = s.getView() ? s.getView()->dialogParent() : nullptr;
        // The sources are tried in a fixed order: the creator, which also gets a parent for its
        // dialog and the selection's text form, then the plain maker, then the factory by tag. A
        // row with a creator and a tag therefore runs the creator. With none of the three the
        // result is null, handled below like a cancelled dialog.
        EElement* made = row.creator                ? row.creator(parent, s.textForm())
                         : row.maker                ? row.maker()
                         : registeredElsewhere(row) ? TEditorFactory::getInstance()->makeElement(row.tag)
                                                    : nullptr;
        if (!made)
            return nullptr;
        // The makers promise no more than an EElement, while AEInsertElement takes an ETextComp,
        // hence the checked cast. A debug build stops at the assertion; where assertions are
        // compiled out, the test after it releases the stray element and posts nothing.
        auto* element = dynamic_cast<ETextComp*>(made);
        Q_ASSERT_X(element, "insertElement", "an inserting row must make a text component");
        if (!element) {
            made->free();
            return nullptr;
        }
        return new AEInsertElement(element, s.self());
    });

const Handler kCharacterStyle([](EEditorSelection&, const Row&) { return true; },
                              [](EEditorSelection& s, const Row& row) -> TTarvolinCommand* {
                                  // The row's argument is the style number. The rows in
                                  // registerTable pass 0 to 4, which fit the short.
                                  return new EStyleCommand(s.self(), short(row.argument));
                              });

// A caret between blocks or columns, or an empty block range, has no
// paragraph to give a kind to.
const Handler kParagraphKind([](EEditorSelection& s, const Row&) { return !s.getAllParagraphs().empty(); },
                             [](EEditorSelection& s, const Row& row) -> TTarvolinCommand* {
                                 // The same test as for enabling, repeated so that
                                 // EChangeParagraphCommand is not built for a selection without
                                 // paragraphs.
                                 if (s.getAllParagraphs().empty())
                                     return beep();
                                 return new EChangeParagraphCommand(s.self(),
                                                                    EParFormat::ParKind(row.argument));
                             });

// The macro marks the text for translation but leaves the literal as it is, so these constants
// hold the source text. A lookup must use the same context, "QTarvolinWindow", to find the
// translation.
const char* const kFormat = QT_TRANSLATE_NOOP("QTarvolinWindow", "F&ormat");
const char* const kList = QT_TRANSLATE_NOOP("QTarvolinWindow", "&List");

// Rows that differ in their style number share one handler, which reads the number back from the
// row: Bold passes 2, so kCharacterStyle builds an EStyleCommand with 2.
Row style(int id, const char* text, const char* shortcut, int style)
{
    return Row::action(id, kFormat, text, shortcut).handledBy(kCharacterStyle, style);
}

// Gives a stored row a plain function to call for a new, empty element. The class must derive from
// EElement, have a default constructor and be fully declared here, so a new stored row also needs
// its header included above.
template <class T>
EElement* make()
{
    return new T;
}

// The kind travels in the row as its argument, and kParagraphKind casts it back to ParKind. Title,
// Heading and the list rows thus need no handlers of their own.
Row kind(int id, const char* text, const char* shortcut, EParFormat::ParKind kind)
{
    return Row::action(id, kFormat, text, shortcut).handledBy(kParagraphKind, kind);
}

} // namespace

namespace EEditorCommands {

// These three accessors lend out the file's own handlers, so that rows in other tables can behave
// just like the ones here. They return references to constants built at program start, so call
// them from running code and not from another file's static initialisers, which may run earlier.
const EEditorCommandHandler& insertElement()
{
    return kInsertElement;
}
const EEditorCommandHandler& characterStyle()
{
    return kCharacterStyle;
}
const EEditorCommandHandler& paragraphKind()
{
    return kParagraphKind;
}

// Adding a style or paragraph kind to the menu takes one more row here, with its argument; the
// handlers stay as they are. A new element class needs a stored row with its tag and make
// function.
void registerTable()
{
    using K = EParFormat;
    // The hidden rows carry handlers without a menu text. The Format rows follow, with separators
    // between the styles, the paragraph kinds and the insertions; the four enumerated and itemized
    // kinds go into the List submenu through in(kList). Insert Recording and Insert HTML are
    // listed but stay disabled, since kNotYet answers false. The stored rows at the end pair a tag
    // with the function that makes its class.
    TCommandTable::registerTable(
        "document", {{kFormat, 400}},
        {
            Row::hidden(CommandId::Cut).handledBy(kCut),
            Row::hidden(CommandId::Copy).handledBy(kCopy),
            Row::hidden(CommandId::CopyPicture).handledBy(kCopyPicture),
            Row::hidden(CommandId::Paste).handledBy(kPaste),
            Row::hidden(CommandId::SelectAll).handledBy(kSelectAll),

            style(CommandId::StylePlain, QT_TRANSLATE_NOOP("QTarvolinWindow", "&Plain"), "Ctrl+F9", 0),
            style(CommandId::StyleItalic, QT_TRANSLATE_NOOP("QTarvolinWindow", "&Italic"), "Ctrl+F6", 1),
            style(CommandId::StyleBold, QT_TRANSLATE_NOOP("QTarvolinWindow", "&Bold"), "Ctrl+F7", 2),
            style(CommandId::StyleMath, QT_TRANSLATE_NOOP("QTarvolinWindow", "&Math"), "Ctrl+F8", 3),
            style(CommandId::StyleTypewriter, QT_TRANSLATE_NOOP("QTarvolinWindow", "&Typewriter"), "Ctrl+T",
                  4),
            Row::separator(kFormat),
            kind(CommandId::FormatTitle, QT_TRANSLATE_NOOP("QTarvolinWindow", "Title"), nullptr, K::kTitle),
            kind(CommandId::FormatSection, QT_TRANSLATE_NOOP("QTarvolinWindow", "&Section"), nullptr,
                 K::kSection),
            kind(CommandId::FormatHeading, QT_TRANSLATE_NOOP("QTarvolinWindow", "&Heading"), "Ctrl+F2",
                 K::kHeading),
            kind(CommandId::FormatParagraph, QT_TRANSLATE_NOOP("QTarvolinWindow", "P&aragraph"), "Ctrl+F3",
                 K::kText),
            kind(CommandId::FormatEnumerated, QT_TRANSLATE_NOOP("QTarvolinWindow", "&Enumerated"), nullptr,
                 K::kEnumeration)
                .in(kList),
            kind(CommandId::FormatSubEnumerated, QT_TRANSLATE_NOOP("QTarvolinWindow", "Sub-enumerated"),
                 nullptr, K::kSubEnumeration)
                .in(kList),
            kind(CommandId::FormatItemized, QT_TRANSLATE_NOOP("QTarvolinWindow", "Itemi&zed"), nullptr,
                 K::kItemized)
                .in(kList),
            kind(CommandId::FormatSubItemized, QT_TRANSLATE_NOOP("QTarvolinWindow", "Sub-itemized"), nullptr,
                 K::kSubItemized)
                .in(kList),
            kind(CommandId::FormatPlainEquation, QT_TRANSLATE_NOOP("QTarvolinWindow", "Plain E&quation"),
                 "Ctrl+F4", K::kDisplayed),
            kind(CommandId::FormatNumberedEquation,
                 QT_TRANSLATE_NOOP("QTarvolinWindow", "&Numbered Equation"), nullptr, K::kEquation),
            kind(CommandId::FormatSourceCode, QT_TRANSLATE_NOOP("QTarvolinWindow", "Source &Code"), nullptr,
                 K::kCode),
            Row::separator(kFormat),
            Row::action(CommandId::InsertSection, kFormat,
                        QT_TRANSLATE_NOOP("QTarvolinWindow", "Insert Section"))
                .handledBy(kInsertSection),
            Row::action(CommandId::InsertRecording, kFormat,
                        QT_TRANSLATE_NOOP("QTarvolinWindow", "Insert Recording"))
                .handledBy(kNotYet),
            Row::action(CommandId::InsertHTML, kFormat, QT_TRANSLATE_NOOP("QTarvolinWindow", "Insert HTML"))
                .handledBy(kNotYet),

            Row::stored(gTagMiss, &make<MissingMarker>),
            Row::stored(gTagPara, &make<EParagraph>),
            Row::stored(gTagCBlk, &make<ECharacterBlock>),
            Row::stored(gTagDocS, &make<EDocSection>),
            Row::stored(gTagRSrc, &make<ERefSource>),
            Row::stored(gTagERef, &make<EReference>),
            Row::stored(gTagParG, &make<ParenthesisGroup>),
            Row::stored(gTagBrac, &make<BraceGroup>),
            Row::stored(gTagAbsV, &make<AbsoluteValueGroup>),
        });
}

} // namespace EEditorCommands
