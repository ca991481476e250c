// The eight slide commands. Each runs once (none can be undone) and calls one
// slide operation of the view it was made for; a view that has no slide
// operations (a document without a window) makes them do nothing.
#pragma once

#include "framework/TTarvolinCommand.h"

class ESlideHost;

class ASlideCommand : public TTarvolinCommand {
public:
    using Operation = void (ESlideHost::*)();
    ASlideCommand(TView* view, const QString& name, int undoId, Operation operation);

    void redo() override;
    int id() const override { return undoId_; }
    bool canUndo() const override { return false; }

private:
    int undoId_;
    Operation operation_;
};

#define TARVOLIN_SLIDE_COMMAND(Name)                                                                         \
    class Name : public ASlideCommand {                                                                      \
    public:                                                                                                  \
        explicit Name(TView* view);                                                                          \
    };

TARVOLIN_SLIDE_COMMAND(ASlideNewSlide)
TARVOLIN_SLIDE_COMMAND(ASlideAddToSlide)
TARVOLIN_SLIDE_COMMAND(ASlideClearSlideShow)
TARVOLIN_SLIDE_COMMAND(ASlideSlideOrganizer)
TARVOLIN_SLIDE_COMMAND(ASlideStartSlideShow)
TARVOLIN_SLIDE_COMMAND(ASlideNextSlide)
TARVOLIN_SLIDE_COMMAND(ASlidePreviousSlide)
TARVOLIN_SLIDE_COMMAND(ASlideEndSlideShow)

#undef TARVOLIN_SLIDE_COMMAND
