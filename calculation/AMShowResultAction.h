// Lays a calculation's result into the document in place of its
// placeholder: the placeholder is cut out and the result built where it
// stood, so anything typed beside it meanwhile stays beside the answer.
#pragma once

#include "document/AEDeleteFirst.h"

class ScriptNode;

class AMShowResultAction final : public AEDeleteFirst {
public:
    // Takes over the kept result. With none, the range's placeholder lays in
    // the answer it holds.
    AMShowResultAction(EEditorSelectionPtr range, ScriptNode* result);

    void redo() override;
    int id() const override { return 30; }
    bool canUndo() const override { return false; }

private:
    ScriptNode* result_;
};
