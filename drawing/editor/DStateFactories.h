// The state-diagram tools of the palette: a new state (with its dialog), and
// locking or unlocking every state's position.
#pragma once

#include "drawing/editor/DFactory.h"

#include <QString>

class DFState : public DFactory {
public:
    bool accepts(DShapeSet*, const DDrawingGraphics&) override { return true; }
    TTarvolinCommand* generate(DShapeSet* selected, DDrawingEnvironment* drawing,
                               const DPoint& centre) override;
    const char* complain() const override { return "Unknown Error"; }
    // The state's parts at a point: the white circle, an inner circle for a
    // final state, an entry arrow for a start state; posted as one step.
    static TTarvolinCommand* makeState(DDrawingEnvironment* drawing, const DPoint& centre,
                                       const QString& label, bool start, bool final);
};

class DFLockStates : public DFactory {
public:
    bool accepts(DShapeSet*, const DDrawingGraphics&) override { return true; }
    TTarvolinCommand* generate(DShapeSet* selected, DDrawingEnvironment* drawing,
                               const DPoint& centre) override;
    const char* complain() const override { return "Unknown Error"; }
};

class DFUnlockStates : public DFactory {
public:
    bool accepts(DShapeSet*, const DDrawingGraphics&) override { return true; }
    TTarvolinCommand* generate(DShapeSet* selected, DDrawingEnvironment* drawing,
                               const DPoint& centre) override;
    const char* complain() const override { return "Unknown Error"; }
};
