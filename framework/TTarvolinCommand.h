// Base of every command: an undo step that knows the view it acts in and
// whether it can be undone. The view pushes undoable commands on its undo stack
// (which runs redo at once) and runs the others once and deletes them.
#pragma once

#include <QString>
#include <QUndoCommand>
#include <boost/shared_ptr.hpp>

class TView;
class ESelection;
class EParagraph;

class TTarvolinCommand : public QUndoCommand {
public:
    // The view is the one the selection is installed in; the selection must
    // not be null. A template, so that the selection's class is complete
    // where a command is made and this layer needs none of it.
    template <typename Selection>
    TTarvolinCommand(const QString& text, const boost::shared_ptr<Selection>& selection,
                     QUndoCommand* parent = nullptr)
        : TTarvolinCommand(text, selection ? selection->getView() : nullptr, parent)
    {}
    // For commands that act in a given view, or in none.
    TTarvolinCommand(const QString& text, TView* view, QUndoCommand* parent);
    // For commands that do not act through a text selection.
    explicit TTarvolinCommand(const QString& text, QUndoCommand* parent = nullptr);
    ~TTarvolinCommand() override;

    void undo() override;
    void redo() override = 0;
    int id() const override = 0;
    virtual bool canUndo() const;

    // Makes the selection the view's current one with the final flag set, so a
    // finished change lets the new selection react, then clears the layout hint.
    void setSelection(const boost::shared_ptr<ESelection>& selection);
    void setLayoutHint(EParagraph* paragraph) { layoutHint_ = paragraph; }
    EParagraph* getLayoutHint() const { return layoutHint_; }
    TView* getView() const { return view_; }

protected:
    void setView(TView* view) { view_ = view; }

private:
    TView* view_ = nullptr;
    EParagraph* layoutHint_ = nullptr;
};
