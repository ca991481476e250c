// The selections of editable text: carets and ranges inside text containers
// and structures. Only the base is here; the caret moves, typing and the
// clipboard protocol of editor selections build on it.
#pragma once

#include "document/ESelection.h"

class EEditorSelection : public ESelection {
public:
    ~EEditorSelection() override = default;
};

using EEditorSelectionPtr = boost::shared_ptr<EEditorSelection>;
