// Key and command dispatch of editor selections. Keys map to move commands;
// a menu id is answered by the handler of its row in the descriptor tables
// when that handler serves editor selections, and otherwise goes along the
// chain. A handler refuses a command that cannot act on this selection with
// the beep, before anything reaches the document.
#include "document/EEditorSelection.h"

#include "document/ASelectionAction.h"
#include "document/EContainer.h"
#include "document/EDocument.h"
#include "document/EEditorCommands.h"
#include "document/EGraphics.h"
#include "document/EParagraph.h"
#include "document/EStandIns.h"
#include "framework/TClipData.h"
#include "framework/TCommandTable.h"

#include <QImage>
#include <QPainter>

EEditorSelection::~EEditorSelection()
{
    EStandIns::forget(this);
}

TTarvolinCommand* EEditorSelection::reactToKey(int key, const QString&, bool shift, bool control)
{
    switch (key) {
    case Qt::Key_Home: return new ASHome(self());
    case Qt::Key_End: return new ASEnd(self());
    case Qt::Key_Left:
        return shift ? static_cast<TTarvolinCommand*>(new ASExtendLeft(self()))
                     : new ASMoveLeft(self(), control);
    case Qt::Key_Right:
        return shift ? static_cast<TTarvolinCommand*>(new ASExtendRight(self()))
                     : new ASMoveRight(self(), control);
    case Qt::Key_Up:
        return shift ? static_cast<TTarvolinCommand*>(new ASExtendUp(self())) : new ASMoveUp(self());
    case Qt::Key_Down:
        return shift ? static_cast<TTarvolinCommand*>(new ASExtendDown(self())) : new ASMoveDown(self());
    default: return nullptr;
    }
}

bool EEditorSelection::respondsToCommand(int id)
{
    const EEditorCommandHandler* handler = nullptr;
    if (const TCommandDescriptor* row = TCommandTable::rowFor(id, &handler))
        return handler->responds(*this, *row);
    return ESelection::respondsToCommand(id);
}

TTarvolinCommand* EEditorSelection::reactToCommand(int id)
{
    const EEditorCommandHandler* handler = nullptr;
    if (const TCommandDescriptor* row = TCommandTable::rowFor(id, &handler))
        return handler->reacts(*this, *row);
    return ESelection::reactToCommand(id);
}

TEventHandler* EEditorSelection::getNextHandler() const
{
    return getContainer();
}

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
    // Drawn on an image of the resolution the layout measured at: a pixmap
    // takes the screen's, whose fonts may be larger than the places laid out.
    QImage image(r.width(), r.height(), QImage::Format_RGB32);
    image.setDotsPerMeterX(int(document->layoutDpiX() / 0.0254 + 0.5));
    image.setDotsPerMeterY(int(document->layoutDpiY() / 0.0254 + 0.5));
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.translate(-r.left(), -r.top());
    painter.setClipRegion(region);
    document->draw(&painter, r);
    painter.end();
    return QPixmap::fromImage(image);
}

bool EEditorSelection::offers(const TClipping& clipping, const TTypeDescriptor& tag)
{
    if (clipping.isEmpty() || !clipping.canConvertTo(tag))
        return false;
    return clipping.peek()->getSize() > 0;
}
