// Key and command dispatch of editor selections. Keys map to move commands;
// menu ids map to clipboard, insert, style and paragraph-kind commands. A
// command that cannot act on this selection is refused with the beep here,
// before anything reaches the document.
#include "document/EEditorSelection.h"

#include "framework/TView.h"
#include "document/ACutCommand.h"
#include "document/AEInsertElement.h"
#include "document/AEInsertSection.h"
#include "document/APasteCommand.h"
#include "document/ASelectionAction.h"
#include "document/EChangeParagraphCommand.h"
#include "document/EComponentGroup.h"
#include "document/EConstructCommands.h"
#include "document/EContainer.h"
#include "document/EDocSection.h"
#include "document/EDocument.h"
#include "document/EGraphics.h"
#include "document/EParagraph.h"
#include "document/EStyleCommand.h"
#include "framework/ABeep.h"
#include "framework/TClipData.h"
#include "framework/TClipboard.h"
#include "framework/TCommandIds.h"

#include <QPainter>


TTarvolinCommand* EEditorSelection::reactToKey(int key, const QString&, bool shift, bool control)
{
    switch (key) {
    case Qt::Key_Home: return new ASHome(self());
    case Qt::Key_End: return new ASEnd(self());
    case Qt::Key_Left: return shift ? static_cast<TTarvolinCommand*>(new ASExtendLeft(self())) : new ASMoveLeft(self(), control);
    case Qt::Key_Right: return shift ? static_cast<TTarvolinCommand*>(new ASExtendRight(self())) : new ASMoveRight(self(), control);
    case Qt::Key_Up: return shift ? static_cast<TTarvolinCommand*>(new ASExtendUp(self())) : new ASMoveUp(self());
    case Qt::Key_Down: return shift ? static_cast<TTarvolinCommand*>(new ASExtendDown(self())) : new ASMoveDown(self());
    default: return nullptr;
    }
}

bool EEditorSelection::respondsToCommand(int id)
{
    if (id >= CommandId::Fraction && id <= CommandId::Query)
        return reducesToTextInsertion() && EConstructCommands::makesConstruct(id);
    if (id >= CommandId::StylePlain && id <= CommandId::StyleTypewriter)
        return true;
    // A caret between blocks or columns has no paragraph to give a kind to.
    if (id >= CommandId::FormatTitle && id <= CommandId::FormatSourceCode)
        return !getAllParagraphs().empty();
    if (id == CommandId::InsertSection)
        return AEInsertSection::canInsertAt(*this);
    // Recording and HTML sections come with the document features.
    if (id == CommandId::InsertRecording || id == CommandId::InsertHTML)
        return false;
    return ESelection::respondsToCommand(id);
}

TTarvolinCommand* EEditorSelection::reactToCommand(int id)
{
    switch (id) {
    case CommandId::Cut: return canCopy() ? new ACutCommand(self()) : static_cast<TTarvolinCommand*>(new ABeep);
    case CommandId::Copy: return canCopy() ? new ACopyCommand(self()) : static_cast<TTarvolinCommand*>(new ABeep);
    case CommandId::CopyPicture:
        return canCopy() ? new ACopyPictureCommand(self()) : static_cast<TTarvolinCommand*>(new ABeep);
    case CommandId::Paste: {
        TClipboard* clipboard = TClipboard::getInstance();
        if (clipboard->hasReadError()) {
            if (view_)
                view_->setStatusMessage(clipboard->readErrorMessage());
            return new ABeep;
        }
        if (!canPaste(clipboard->getClipping()))
            return new ABeep;
        return new APasteCommand(self());
    }
    case CommandId::SelectAll: return new ASSelectAll(self());
    case CommandId::InsertSection: {
        if (!AEInsertSection::canInsertAt(*this))
            return new ABeep;
        // A cancelled dialog makes no command at all.
        EDocSection* section = EDocSection::doCreationDialog(view_);
        return section ? new AEInsertSection(self(), section) : nullptr;
    }
    case CommandId::InsertRecording:
    case CommandId::InsertHTML: return new ABeep;
    default: break;
    }
    if (id >= CommandId::Fraction && id <= CommandId::Query) {
        if (!reducesToTextInsertion())
            return new ABeep;
        if (!EConstructCommands::makesConstruct(id))
            return nullptr;
        // The creation dialogs (matrix, table, accent...) run here; a
        // cancelled one makes nothing and so posts nothing.
        ETextComp* element = EConstructCommands::makeConstruct(id, view_ ? view_->dialogParent() : nullptr, textForm());
        return element ? new AEInsertElement(element, self()) : nullptr;
    }
    if (id >= CommandId::StylePlain && id <= CommandId::StyleTypewriter)
        return new EStyleCommand(self(), short(id - CommandId::StylePlain));
    if (id >= CommandId::FormatTitle && id <= CommandId::FormatSourceCode) {
        // A caret between blocks or an empty block range has no paragraph
        // to give the kind to.
        if (getAllParagraphs().empty())
            return new ABeep;
        return new EChangeParagraphCommand(self(), EParFormat::kindOfCommand(id));
    }
    return ESelection::reactToCommand(id);
}

TEventHandler* EEditorSelection::getNextHandler() const { return getContainer(); }

int EEditorSelection::getNextPositionInFlow() const
{
    EContainer* c = getContainer();
    return c ? c->getNextPositionInFlow() : -1;
}

std::vector<EParagraph*> EEditorSelection::getAllParagraphs()
{
    EContainer* c = getContainer();
    EParagraph* p = c ? c->getParagraph() : nullptr;
    if (!p)
        return {};
    return {p};
}

void EEditorSelection::setFormat(const EParFormat* format)
{
    EContainer* c = getContainer();
    if (EParagraph* p = c ? c->getParagraph() : nullptr)
        p->setFormat(format);
}

QPixmap EEditorSelection::pictureForm()
{
    const QRegion region = regionForm();
    const QRect r = region.boundingRect();
    EContainer* c = getContainer();
    EDocument* document = c ? c->getDocument() : nullptr;
    if (r.isEmpty() || !document)
        return QPixmap();
    QPixmap pixmap(r.width(), r.height());
    pixmap.fill(Qt::white);
    QPainter painter(&pixmap);
    painter.translate(-r.left(), -r.top());
    painter.setClipRegion(region);
    document->draw(&painter, r);
    painter.end();
    return pixmap;
}

bool EEditorSelection::offers(const TClipping& clipping, const TTypeDescriptor& tag)
{
    if (clipping.isEmpty() || !clipping.canConvertTo(tag))
        return false;
    return clipping.peek()->getSize() > 0;
}
