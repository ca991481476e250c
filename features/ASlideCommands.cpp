// The slide commands: a name, an undo id and the view operation each runs.
#include "features/ASlideCommands.h"

#include "features/ESlideHost.h"
#include "framework/TCommandIds.h"
#include "framework/TView.h"

#include <QCoreApplication>

// The subclasses add no state or overrides of their own, so the undo id and the operation held
// here are all that tells one slide command from another.
ASlideCommand::ASlideCommand(TView* view, const QString& name, int undoId, Operation operation)
    : TTarvolinCommand(name, view, nullptr), undoId_(undoId), operation_(operation)
{}

void ASlideCommand::redo()
{
    // The cast goes from the view to its slide interface at run time; a null view casts to null
    // too, so the operation is skipped.
    if (auto* host = dynamic_cast<ESlideHost*>(getView()))
        (host->*operation_)();
}

// Each row defines the constructor of a class declared in the header, whose own one-argument macro
// of this name is undefined there. Rows give bare names: SlideNextSlide becomes
// UndoId::SlideNextSlide, and nextSlide becomes &ESlideHost::nextSlide.
#define TARVOLIN_SLIDE_COMMAND(Name, text, undo, op)                                                         \
    Name::Name(TView* view)                                                                                  \
        : ASlideCommand(view, QCoreApplication::translate("ASlideCommand", text), UndoId::undo,              \
                        &ESlideHost::op)                                                                     \
    {}

TARVOLIN_SLIDE_COMMAND(ASlideNewSlide, "New Slide", SlideNewSlide, makeNewSlide)
TARVOLIN_SLIDE_COMMAND(ASlideAddToSlide, "Add to Slide", SlideAddToSlide, addToSlide)
TARVOLIN_SLIDE_COMMAND(ASlideClearSlideShow, "Clear Slides", SlideClearSlideShow, clearSlides)
TARVOLIN_SLIDE_COMMAND(ASlideSlideOrganizer, "Organize Slides", SlideOrganizer, organizeSlides)
TARVOLIN_SLIDE_COMMAND(ASlideStartSlideShow, "Start Slide Show", SlideStartSlideShow, startSlideShow)
TARVOLIN_SLIDE_COMMAND(ASlideNextSlide, "Next Slide", SlideNextSlide, nextSlide)
TARVOLIN_SLIDE_COMMAND(ASlidePreviousSlide, "Previous Slide", SlidePreviousSlide, previousSlide)
TARVOLIN_SLIDE_COMMAND(ASlideEndSlideShow, "End Slide Show", SlideEndSlideShow, exitSlideMode)
