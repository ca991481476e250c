// What a drawing asks of the view it is shown in beyond the plain view
// interface: the drawing dock's floaters (the palettes, the pile, the
// variable sliders). The window's view implements it; a view without
// floaters (a test's, a headless one) simply does not.
#pragma once

class DDrawingEnvironment;
class DPile;
class TView;

class DDrawingHost {
public:
    virtual ~DDrawingHost();

    // While a drawing's selection installs: show this drawing's floaters.
    virtual void requestDrawingPalettes(DDrawingEnvironment* drawing) = 0;
    // The pile shown in the dock; null shows none.
    virtual void updateDrawingFloaters(DPile* pile) = 0;
    // The sliders of the drawing's named variables are built again.
    virtual void updateVariableDisplay(DDrawingEnvironment* drawing) = 0;

    // The host behind a view, or null.
    static DDrawingHost* of(TView* view);
};
