// Puts a new feature block (an HTML section, a recording section) between
// the blocks of a flow, just after the block that holds the selection, or at
// a caret between blocks. While the block is out of the document the command
// owns it.
#pragma once

#include "document/EEditorSelection.h"
#include "framework/TTarvolinCommand.h"

class EDocBlock;
class ETextFlow;

class AEInsertBlock : public TTarvolinCommand {
public:
    AEInsertBlock(const QString& text, int undoId, EEditorSelectionPtr selection, EDocBlock* block);
    ~AEInsertBlock() override;
    void redo() override;
    void undo() override;
    int id() const override { return undoId_; }

    // Whether a block can go beside this selection.
    static bool canInsertAt(const EEditorSelection& selection);

protected:
    // Where the caret goes once the block is in: by default between blocks
    // just below it.
    virtual boost::shared_ptr<ESelection> caretAfterInsert(ETextFlow* flow, int position, EDocBlock* block);

private:
    int undoId_;
    EEditorSelectionPtr selection_;
    ETextFlow* flow_;
    int position_;
    EDocBlock* block_; // owned while out of the flow
};
