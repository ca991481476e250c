// Cut, Copy and Copy Picture: each puts a payload on the clipboard and keeps
// what the clipboard held before, so Undo gives the clipboard back too. Cut
// also keeps its own copy of what it removed, so its undo restores exactly
// that content whatever the clipboard holds by then.
#pragma once

#include "document/EEditorSelection.h"
#include "framework/TTarvolinCommand.h"

class ACutCommand : public TTarvolinCommand {
public:
    explicit ACutCommand(EEditorSelectionPtr selection);
    void redo() override;
    void undo() override;
    int id() const override;

private:
    TClipping previousClipping_;
    TClipping cutClipping_;
    EEditorSelectionPtr selection_;
    EEditorSelectionPtr remainder_;
    bool swapped_ = false;
};

class ACopyCommand : public TTarvolinCommand {
public:
    explicit ACopyCommand(EEditorSelectionPtr selection);
    void redo() override;
    void undo() override;
    int id() const override;

private:
    TClipping previousClipping_;
    EEditorSelectionPtr selection_;
    bool swapped_ = false;
};

class ACopyPictureCommand : public TTarvolinCommand {
public:
    explicit ACopyPictureCommand(EEditorSelectionPtr selection);
    void redo() override;
    void undo() override;
    int id() const override;

private:
    TClipping previousClipping_;
    EEditorSelectionPtr selection_;
    bool swapped_ = false;
};
