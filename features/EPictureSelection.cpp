// Keys, Copy and moves of a selected picture.
#include "features/EPictureSelection.h"

#include "features/EPictureClipData.h"
#include "features/EPictureHolder.h"

#include "document/ACutCommand.h"
#include "document/ASelectionAction.h"
#include "document/EGraphics.h"
#include "document/ETextContainer.h"
#include "framework/TCommandIds.h"
#include "framework/TView.h"

TTarvolinCommand* EPictureSelection::reactToKey(int key, const QString&, bool, bool)
{
    switch (key) {
    case Qt::Key_Right:
    case Qt::Key_Down: return new ASMoveRight(self(), false);
    case Qt::Key_Left:
    case Qt::Key_Up: return new ASMoveLeft(self(), false);
    default: return nullptr;
    }
}

bool EPictureSelection::respondsToCommand(int id)
{
    return id == CommandId::Copy || id == CommandId::CopyPicture;
}

TTarvolinCommand* EPictureSelection::reactToCommand(int id)
{
    if (id == CommandId::Copy || id == CommandId::CopyPicture)
        return new ACopyCommand(self());
    return TEventLocus::reactToCommand(id);
}

QRect EPictureSelection::rectForm() const
{
    return holder_->getPictureRect();
}

void EPictureSelection::draw(EGraphics* g) const
{
    g->highlightRegion(QRegion(rectForm()), false);
}

TClipping EPictureSelection::copy(TResolver*)
{
    return TClipping(new EPictureClipData(holder_->getPixmap()));
}

bool EPictureSelection::canPaste(const TClipping& clipping) const
{
    return offers(clipping, gTagPict);
}

QPixmap EPictureSelection::pictureForm()
{
    return holder_->getPixmap();
}

EContainer* EPictureSelection::getContainer() const
{
    return holder_;
}

bool EPictureSelection::matches(const boost::shared_ptr<ESelection>& other) const
{
    auto* o = dynamic_cast<EPictureSelection*>(other.get());
    return o && o->holder_ == holder_;
}

EEditorSelectionPtr EPictureSelection::beside(int after)
{
    ETextContainer* parent = holder_->getContainer();
    if (!parent)
        return self();
    EEditorSelectionPtr caret = parent->positionToInsertion(holder_->getStart() + after);
    return caret ? caret : self();
}

EPictureTracker::EPictureTracker(TView* view, const QPoint& point, EPictureHolder* holder)
    : TTracker(view, point), selection_(new EPictureSelection(holder))
{
    view->setSelection(selection_, true);
}
