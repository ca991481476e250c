// Keys, Copy, drawing and moves shared by the selections of a whole picture.
#include "features/EWholePictureSelection.h"

#include "features/EPictureClipData.h"

#include "document/ACutCommand.h"
#include "document/ASelectionAction.h"
#include "document/EGraphics.h"
#include "document/EStructComp.h"
#include "document/ETextContainer.h"
#include "document/SelectionTracker.h"
#include "framework/TCommandIds.h"
#include "framework/TView.h"

TTarvolinCommand* EWholePictureSelection::reactToKey(int key, const QString&, bool, bool)
{
    return stepOutOfWholeObject(self(), key);
}

bool EWholePictureSelection::isCopy(int id)
{
    // Both ids lead to the same ACopyCommand, since the picture is all this selection has to copy.
    return id == CommandId::Copy || id == CommandId::CopyPicture;
}

bool EWholePictureSelection::respondsToCommand(int id)
{
    return isCopy(id);
}

TTarvolinCommand* EWholePictureSelection::reactToCommand(int id)
{
    if (isCopy(id))
        return new ACopyCommand(self());
    // Past the editor selection's own commands, which would type or cut.
    return TEventLocus::reactToCommand(id);
}

QRect EWholePictureSelection::rectForm() const
{
    return pictureRect();
}

void EWholePictureSelection::draw(EGraphics* g) const
{
    g->highlightRegion(QRegion(rectForm()), false);
}

TClipping EWholePictureSelection::copy(TResolver*)
{
    // The clipping is built from whatever picture() returns at the moment of copying.
    return TClipping(new EPictureClipData(picture()));
}

QPixmap EWholePictureSelection::pictureForm()
{
    return picture();
}

EContainer* EWholePictureSelection::getContainer() const
{
    // This is the element showing the picture, not the container around it; caretBeside asks the
    // element for that one.
    return element();
}

bool EWholePictureSelection::matches(const boost::shared_ptr<ESelection>& other) const
{
    // The cast gives null for a null selection as well as for one of another kind, so both simply
    // don't match.
    auto* o = dynamic_cast<EWholePictureSelection*>(other.get());
    return o && o->element() == element();
}

namespace {

// A caret in the element's container before (0) or after (1) it; null when
// there is none.
EEditorSelectionPtr caretBeside(EStructComp* element, int after)
{
    // The element fills one position in its container. With a start of 12, the caret before it is
    // at 12 and the one after it at 13.
    ETextContainer* parent = element->getContainer();
    return parent ? parent->positionToInsertion(element->getStart() + after) : EEditorSelectionPtr();
}

} // namespace

// Falls back to this selection when there is no caret position, so moveLeft and moveRight leave
// the picture selected instead of answering null.
EEditorSelectionPtr EWholePictureSelection::beside(int after)
{
    EEditorSelectionPtr caret = caretBeside(element(), after);
    return caret ? caret : self();
}

EWholePictureTracker::EWholePictureTracker(TView* view, const QPoint& point,
                                           boost::shared_ptr<EWholePictureSelection> selection)
    : TTracker(view, point), selection_(std::move(selection))
{
    // Uses the member, because the parameter was emptied by the move in the initializer list. The
    // selection is made here, at the press, so the tracking methods have nothing left to do.
    view->setSelection(selection_, true);
}

TTracker* trackCaretBesidePicture(TView* view, const QPoint& point, EStructComp* element,
                                  const QRect& picture)
{
    // QRect's right() is the last column inside, so a picture from 100 to 199 has its middle at
    // 149. A press at 149 puts the caret before the element, one at 150 after it.
    const int middle = (picture.left() + picture.right()) / 2;
    EEditorSelectionPtr caret = caretBeside(element, point.x() > middle ? 1 : 0);
    return caret ? new SelectionTracker(view, point, caret, false) : nullptr;
}
