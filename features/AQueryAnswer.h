// The answer to a query, typed by the user, put in the query's own place as
// mathematics (inside a fraction too), undoably. A recording section that is
// recording keeps it as the result of its latest entry.
#pragma once

#include "document/AEDeleteFirst.h"

class ScriptNode;

class AQueryAnswer : public AEDeleteFirst {
public:
    // range covers the query alone; the tree is used at once, not kept.
    AQueryAnswer(EEditorSelectionPtr range, ScriptNode* answer);
    void redo() override;
    void undo() override;
    int id() const override { return 64; }

private:
    // The answer's components while they are out of the document.
    TClipping answer_;
    EEditorSelectionPtr pasted_;
};
