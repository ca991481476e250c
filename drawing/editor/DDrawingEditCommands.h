// Cut, Delete (Backspace), Copy and Paste inside a drawing. What a cut or a
// delete takes out stays with the command, and a paste remembers the
// elements it brought: undo and redo act on exactly those, whatever the
// selection or the clipboard hold by then.
#pragma once

#include "drawing/editor/DDrawingEnvironment.h"
#include "drawing/editor/DUndoSet.h"
#include "framework/TClipping.h"
#include "framework/TTarvolinCommand.h"

#include <memory>

class DCARemovalCommand : public TTarvolinCommand {
public:
    ~DCARemovalCommand() override;
    void redo() override;
    void undo() override;

protected:
    DCARemovalCommand(const QString& text, DDrawingEnvironment* drawing);
    // After the selection left the drawing, with what it took.
    virtual void removed(DDrawingEnvironment*) {}
    virtual void restored() {}

    DDrawingEnvironment* drawing_;
    std::unique_ptr<DDrawingEnvironment> removed_; // set while the removal stands
    DUndoSet undoSet_;
    DDrawingEnvironment::SelectionRecord selection_; // what the first run removed
};

class DCACutCommand final : public DCARemovalCommand {
public:
    explicit DCACutCommand(DDrawingEnvironment* drawing);
    int id() const override;

private:
    void removed(DDrawingEnvironment* taken) override;
    void restored() override;

    TClipping previous_;
};

class DCAClearCommand final : public DCARemovalCommand {
public:
    explicit DCAClearCommand(DDrawingEnvironment* drawing);
    int id() const override;
};

class DCACopyCommand final : public TTarvolinCommand {
public:
    explicit DCACopyCommand(DDrawingEnvironment* drawing);
    void redo() override;
    void undo() override;
    int id() const override;

private:
    DDrawingEnvironment* drawing_;
    TClipping previous_;
};

// Puts the drawing as painted on the clipboard as a picture for other
// programs; undo gives the clipboard back what it held.
class DCACopyPictureCommand final : public TTarvolinCommand {
public:
    explicit DCACopyPictureCommand(DDrawingEnvironment* drawing);
    void redo() override;
    void undo() override;
    int id() const override;

private:
    DDrawingEnvironment* drawing_;
    TClipping previous_;
    bool swapped_ = false;
};

class DCAPasteCommand final : public TTarvolinCommand {
public:
    explicit DCAPasteCommand(DDrawingEnvironment* drawing);
    ~DCAPasteCommand() override;
    void redo() override;
    void undo() override;
    int id() const override;

private:
    DDrawingEnvironment* drawing_;
    bool pastedOnce_ = false;
    DDrawingEnvironment::SelectionRecord pasted_;  // the elements the paste brought
    std::unique_ptr<DDrawingEnvironment> removed_; // the pasted elements while undone
};
