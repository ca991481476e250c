// The document view: shows one document and turns every key, typed text,
// mouse press, double click and context-menu request into a command through
// its four handler stacks. It owns the document, the undo stack, the action
// registry and the caret-blink thread, lays the document out lazily inside the
// paint and scrolls the selection into view.
#pragma once

#include <exception>
#include <memory>

#include "document/EMouseHandler.h"
#include "drawing/editor/DDrawingHost.h"
#include "features/ERecordingHost.h"
#include "features/ESlideHost.h"
#include "framework/TCursor.h"
#include "framework/TEventHandlerStack.h"
#include "framework/TView.h"

#include <QMutex>
#include <QRegion>
#include <QWidget>
#include <boost/shared_ptr.hpp>
#include <set>

class QAction;
class QScrollArea;
class QUndoStack;
class QTarvolinWindow;
class EDocument;
class EDocBlock;
class EGraphics;
class QPainter;
class ESlideShow;
class EWebExportPrefs;
class ESelection;
class EActionRegistry;
class ECursorBlinkThread;
class TTarvolinCommand;
class TTracker;
class DDrawingEnvironment;
class ERecordingSection;

class QTarvolinWidget : public QWidget,
                        public TView,
                        public DDrawingHost,
                        public ESlideHost,
                        public ERecordingHost {
    Q_OBJECT

public:
    QTarvolinWidget(QTarvolinWindow* window, QWidget* parent = nullptr);
    ~QTarvolinWidget() override;

    // Empties the view into a new document.
    void clear();
    // Takes a document read from a file, with its slides and web-export
    // settings, in place of the current ones; the old ones are deleted.
    void replaceDocument(std::unique_ptr<EDocument> document, std::unique_ptr<ESlideShow> slides,
                         std::unique_ptr<EWebExportPrefs> web);
    ESlideShow& getSlideShow() override { return *slideShow_; }

    // The slide operations the slide commands run.
    void makeNewSlide() override;
    void addToSlide() override;
    void clearSlides() override;
    void organizeSlides() override;
    void startSlideShow() override;
    void nextSlide() override;
    void previousSlide() override;
    void exitSlideMode() override;
    EWebExportPrefs& getWebExportPrefs() { return *webPrefs_; }

    EDocument* getDocument() const override { return document_.get(); }
    QTarvolinWindow* getWindow() const { return window_; }
    QUndoStack* getUndoStack() const { return undoStack_; }
    EActionRegistry* getActionRegistry() const { return registry_; }
    void setScrollArea(QScrollArea* area) { scrollArea_ = area; }
    QScrollArea* getScrollArea() const { return scrollArea_; }
    QList<QAction*> editActions() const;

    boost::shared_ptr<ESelection> getSelection() const override;
    void setSelection(const boost::shared_ptr<ESelection>& selection, bool final) override;
    // Re-reads the enabling of every registered action; with a true flag the
    // document is also marked changed.
    void selectionChanged(bool markChanged) override;

    // Undoable commands go on the undo stack (which runs them); the others run
    // once, are deleted, and leave the undo stack marked clean.
    void postCommand(TTarvolinCommand* command) override;
    void postArrival(TTarvolinCommand* command) override;
    void dropUndoStep(TTarvolinCommand* command) override;
    bool canDropUndoStep(const TTarvolinCommand* command) const override;

    void setStatusMessage(const QString& text) override;
    void setScrollHint(const QPoint& point) override;
    void invalidate(const QRegion& region = QRegion()) override;
    QWidget* dialogParent() const override { return const_cast<QTarvolinWidget*>(this); }
    QString documentFolder() const override;
    QRect visibleArea() const override { return visibleRegion().boundingRect(); }

    TEventHandlerStack& handlerStack(Stack which) override;
    const TEventHandlerStack& mouseStack() const { return mouseStack_; }
    const TEventHandlerStack& keyStack() const { return keyStack_; }
    const TEventHandlerStack& commandStack() const { return commandStack_; }
    const TEventHandlerStack& contextMenuStack() const { return contextMenuStack_; }

    // A region framed on every paint in the given colour stage (rule drags).
    void setMouseOverlay(const QRegion& region, int colorStage) override;
    void clearMouseOverlay() override;

    // Floating palettes: handlers on a selection's chain ask for them while it
    // installs; the end of the chain settles which floaters show.
    void clearPaletteRequests() override;
    void requestDrawingPalettes(DDrawingEnvironment* drawing) override { drawingRequest_ = drawing; }
    void updateDrawingFloaters(DPile* pile) override;
    void updateVariableDisplay(DDrawingEnvironment* drawing) override;
    void requestRecordingPalette(ERecordingSection* section) override { recordingRequest_ = section; }
    void updatePalettes() override;
    DDrawingEnvironment* drawingPaletteRequest() const { return drawingRequest_; }
    ERecordingSection* recordingPaletteRequest() const { return recordingRequest_; }

    const TCursor& currentCursor() const { return cursor_; }
    TTracker* currentTracker() const { return tracker_.get(); }

    // Flips a caret's visibility (never a range's); called from the blink
    // thread, so it takes the mutex and hands the repaint to the GUI thread.
    void changeCursorVisible();
    // Ends the blink thread for good and waits for it, so that the caret
    // changes only through changeCursorVisible (tests drive it by hand). The
    // thread is started by the view's first paint.
    void stopBlinking();

    QSize sizeHint() const override;
    // The width that shows the document's whole page, with the room kept for
    // the caret at the end of a full line. A document not laid out yet is
    // laid out for it, as the first paint would.
    int pageWidth();

public slots:
    void checkClipboard();
    void addMathChar(const QString& text);

protected:
    bool event(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;

private:
    void initActions();
    void runCommand(TTarvolinCommand* command);
    void layInHeldAnswers();
    void rollBack(TTarvolinCommand* command, bool wasModified, std::exception_ptr failure);
    void scrollToSelection();
    // The document's blocks in the area; a block whose paint failed is a
    // plain marker from then on.
    void drawDocument(EGraphics& graphics, QPainter& painter, const QRect& area);
    void finishAfterPaint();
    void afterPaint();
    void followLayoutSize();
    void updateForLayout(const QRegion& region);
    void repaintCaret();
    // Lays out the next few blocks a long document still shows at an
    // estimated height, through a paint, and asks for the next slice after it.
    void layOutEstimatedSlice();
    // Scrolls by as much as the slice moved the block at the top of the view.
    void keepAnchorInPlace();
    void dropTracker();
    void dropSelection();
    // Makes this view the document's view and the window its listener.
    void adopt(EDocument* document);

    QMutex mutex_;
    QScrollArea* scrollArea_ = nullptr;
    QTarvolinWindow* window_;
    std::unique_ptr<EDocument> document_;
    std::unique_ptr<ESlideShow> slideShow_;
    std::unique_ptr<EWebExportPrefs> webPrefs_;
    EMouseHandler mouseHandler_;
    boost::shared_ptr<ESelection> selection_;
    std::unique_ptr<TTracker> tracker_;
    EActionRegistry* registry_ = nullptr;
    QUndoStack* undoStack_ = nullptr;
    QAction* cutAction_ = nullptr;
    QAction* copyAction_ = nullptr;
    QAction* copyPictureAction_ = nullptr;
    QAction* pasteAction_ = nullptr;
    QAction* selectAllAction_ = nullptr;
    QAction* markAction_ = nullptr;
    ECursorBlinkThread* blinkThread_ = nullptr;
    bool blinkStarted_ = false;
    TEventHandlerStack mouseStack_;
    TEventHandlerStack keyStack_;
    TEventHandlerStack commandStack_;
    TEventHandlerStack contextMenuStack_;
    QRegion selectionRegion_;
    // Blocks whose paint threw: they are not asked to paint again.
    std::set<const EDocBlock*> unpaintable_;
    // Set once a paint of the whole document failed.
    bool drawsBlockByBlock_ = false;
    QRegion overlayRegion_;
    int overlayStage_ = 0;
    bool scrollPending_ = false;
    // Work a paint found to do that must wait until the paint is over.
    bool afterPaintPosted_ = false;
    bool layoutSizePending_ = false;
    QRegion repaintAfterPaint_;
    bool slicePosted_ = false;
    // The block at the top of the view when a slice began, and its row then:
    // blocks above the view that the slice laid out must not move what the
    // user looks at.
    const void* anchorBlock_ = nullptr;
    size_t anchorIndex_ = 0;
    int anchorTop_ = 0;
    bool movedSideways_ = false;
    bool statusMessagesEnabled_ = true;
    bool scrollHintPending_ = false;
    QPoint scrollHint_;
    // The next scroll to the selection follows an answer laid in, which
    // moved the caret without the user: it keeps the left margin in sight.
    bool arrivalPending_ = false;
    TCursor cursor_;
    DDrawingEnvironment* drawingRequest_ = nullptr;
    ERecordingSection* recordingRequest_ = nullptr;
};
