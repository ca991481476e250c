// Cubic curves of drawings. Only the start-up hook that fills their static
// weight tables is declared until the drawing model exists.
#pragma once

class DCurve {
public:
    static void initDCurve();
};
