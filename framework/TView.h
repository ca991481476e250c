// What the document model asks of the view that shows it: making a selection
// current, posting commands, status messages, scrolling, repainting and the
// handler stacks selections join. The widget implements it; code below the
// window holds this interface only, so a document can live with no window.
#pragma once

#include <QPoint>
#include <QRegion>
#include <QString>
#include <boost/shared_ptr.hpp>

class EDocument;
class ESelection;
class QWidget;
class TEventHandler;
class TEventHandlerStack;
class TTarvolinCommand;

class TView {
public:
    // The four stacks events are asked through, from the top down.
    enum class Stack { Mouse, Key, Command, ContextMenu };

    TView() = default;
    TView(const TView&) = delete;
    TView& operator=(const TView&) = delete;
    virtual ~TView();

    virtual EDocument* getDocument() const = 0;
    virtual boost::shared_ptr<ESelection> getSelection() const = 0;
    // The flag goes unchanged to the selection's install: true for a finished
    // selection, false while a drag is still shaping it.
    virtual void setSelection(const boost::shared_ptr<ESelection>& selection, bool final) = 0;
    // Takes the command: undoable ones go on the undo stack, the others run
    // once and are deleted.
    virtual void postCommand(TTarvolinCommand* command) = 0;
    // Takes a command that lays in what came on its own, not at the user's
    // hand (a calculation's answer), as postCommand does; a view that
    // scrolls keeps the page's left margin in sight, wherever the answer
    // puts the caret.
    virtual void postArrival(TTarvolinCommand* command) { postCommand(command); }
    virtual void setStatusMessage(const QString& text) = 0;
    // The next scroll goes to this point instead of to the selection.
    virtual void setScrollHint(const QPoint& point) = 0;
    // Asks for a repaint of the region, in view coordinates; an empty region
    // repaints the whole view.
    virtual void invalidate(const QRegion& region = QRegion()) = 0;
    virtual TEventHandlerStack& handlerStack(Stack which) = 0;
    // The ends of the install and remove chains of the current selection:
    // settle which floating palettes show.
    virtual void updatePalettes() = 0;
    virtual void clearPaletteRequests() = 0;
    // The parent for dialogs the model runs; null with no window.
    virtual QWidget* dialogParent() const = 0;
    // The folder relative file names in the document are taken in: the
    // document file's folder, or the window's current directory while the
    // document is untitled. Empty when the view belongs to no window.
    virtual QString documentFolder() const { return QString(); }
    // The part of the document the user sees, in document coordinates; null
    // for views that show nothing.
    virtual QRect visibleArea() const { return QRect(); }
    // Outlines the region on every paint in a colour stage (1 gray, 2 red,
    // others the painter's pen) until cleared: the target a drag would act
    // on. Views that do not paint ignore it.
    virtual void setMouseOverlay(const QRegion&, int) {}
    virtual void clearMouseOverlay() {}
    // The selection's content changed in place: the menus' enabling is read
    // again and, with the flag, the document is marked changed.
    virtual void selectionChanged(bool) {}
    // The command's step on the undo stack turned out to change nothing (a
    // calculation that failed took back what it placed): when it is the step
    // Undo or Redo would take next, it leaves the history as if it had never
    // been pushed. Views without an undo stack have nothing to drop.
    virtual void dropUndoStep(TTarvolinCommand*) {}
    // The command's step can leave the history without a trace: no step
    // stands after it, done or undone, whose Redo would then run on a
    // document it was not made in, and it is the step Undo or Redo would
    // take next, so that no later Redo finds it gone and does nothing.
    virtual bool canDropUndoStep(const TTarvolinCommand*) const { return false; }

    void addMouseHandler(TEventHandler* handler);
    void removeMouseHandler(TEventHandler* handler);
    void addKeyHandler(TEventHandler* handler);
    void removeKeyHandler(TEventHandler* handler);
    void addCommandHandler(TEventHandler* handler);
    void removeCommandHandler(TEventHandler* handler);
    void addContextMenuHandler(TEventHandler* handler);
    void removeContextMenuHandler(TEventHandler* handler);
};
