// Construction, selection handling, the command contract and the event paths
// of the document view. The paint path lays the document out only when it
// reports that it needs it, then draws; right after the paint the view takes
// the new layout's size, repaints what the layout moved and scrolls the
// selection (or the point a drag asked for) into view once.
#include "app/QTarvolinWidget.h"

#include "app/ECursorBlinkThread.h"
#include "app/QFailureReport.h"
#include "app/QTarvolinWindow.h"
#include "document/AETyping.h"
#include "document/EActionRegistry.h"
#include "document/EDocBlock.h"
#include "document/EDocument.h"
#include "document/EGraphics.h"
#include "document/ESelection.h"
#include "document/EStyleDictionary.h"
#include "document/ETextFlow.h"
#include "export/EWebExportPrefs.h"
#include "features/ESlideOperations.h"
#include "features/ESlideShow.h"
#include "framework/ABeep.h"
#include "framework/TClipboard.h"
#include "framework/TCommandIds.h"
#include "framework/TTarvolinCommand.h"
#include "framework/TTracker.h"
#include "math/ECalculationPlaceholder.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFileInfo>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QStatusBar>
#include <QTimer>
#include <QUndoStack>
#include <algorithm>

QTarvolinWidget::QTarvolinWidget(QTarvolinWindow* window, QWidget* parent)
    : QWidget(parent), window_(window), cursor_(TCursor::textCursor())
{
    document_ = std::make_unique<EDocument>();
    slideShow_.reset(new ESlideShow);
    webPrefs_.reset(new EWebExportPrefs);
    registry_ = new EActionRegistry(this, this);
    undoStack_ = new QUndoStack(this);
    connect(undoStack_, &QUndoStack::indexChanged, this, [this] { layInHeldAnswers(); });
    adopt(document_.get());

    setAttribute(Qt::WA_InputMethodEnabled);
    // The page is laid out from the top left and keeps its place when the
    // view grows or shrinks: a key that adds a row paints that row, not the
    // whole view again.
    setAttribute(Qt::WA_StaticContents);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Minimum);
    setMouseTracking(true);

    initActions();
    mouseStack_.addHandler(&mouseHandler_);
    TClipboard::getInstance();
    setSelection(document_->getHomeInsertion(), true);
    setCursor(cursor_.getCursor());
    if (QClipboard* clipboard = QApplication::clipboard())
        connect(clipboard, &QClipboard::dataChanged, this, &QTarvolinWidget::checkClipboard);

    // The caret starts blinking after the view's first paint (paintEvent):
    // the first window needs no second thread.
    blinkThread_ = new ECursorBlinkThread(this);
}

QTarvolinWidget::~QTarvolinWidget()
{
    stopBlinking();

    statusMessagesEnabled_ = false;
    dropSelection();
    mouseStack_.removeHandler(&mouseHandler_);
    tracker_.reset();
    undoStack_->clear();
    document_.reset();
}

void QTarvolinWidget::initActions()
{
    struct EditAction {
        QAction** field;
        const char* text;
        QKeySequence::StandardKey key;
        int id;
    };
    const EditAction table[] = {
        {&cutAction_, QT_TR_NOOP("Cu&t"), QKeySequence::Cut, CommandId::Cut},
        {&copyAction_, QT_TR_NOOP("&Copy"), QKeySequence::Copy, CommandId::Copy},
        {&copyPictureAction_, QT_TR_NOOP("Copy As Picture"), QKeySequence::UnknownKey,
         CommandId::CopyPicture},
        {&pasteAction_, QT_TR_NOOP("&Paste"), QKeySequence::Paste, CommandId::Paste},
        {&selectAllAction_, QT_TR_NOOP("Select &All"), QKeySequence::SelectAll, CommandId::SelectAll},
        {&markAction_, QT_TR_NOOP("Mark"), QKeySequence::UnknownKey, CommandId::Mark},
    };
    for (const EditAction& entry : table) {
        QAction* action = new QAction(tr(entry.text), this);
        if (entry.key != QKeySequence::UnknownKey)
            action->setShortcuts(entry.key);
        registry_->registerAction(action, entry.id);
        *entry.field = action;
    }
}

QList<QAction*> QTarvolinWidget::editActions() const
{
    return {cutAction_, copyAction_, copyPictureAction_, pasteAction_, selectAllAction_, markAction_};
}

void QTarvolinWidget::clear()
{
    dropSelection();
    undoStack_->clear();
    slideShow_->reset();
    // A selection saved by a running show belongs to the document that goes.
    slideShow_->releaseSelection();
    webPrefs_->reset();
    // The old document goes only after the new selection is installed.
    std::unique_ptr<EDocument> old = std::move(document_);
    unpaintable_.clear();
    drawsBlockByBlock_ = false;
    document_ = std::make_unique<EDocument>();
    adopt(document_.get());
    setSelection(document_->getHomeInsertion(), true);
    old.reset();
    update();
}

void QTarvolinWidget::replaceDocument(std::unique_ptr<EDocument> document, std::unique_ptr<ESlideShow> slides,
                                      std::unique_ptr<EWebExportPrefs> web)
{
    dropSelection();
    undoStack_->clear();
    std::unique_ptr<EDocument> old = std::move(document_);
    unpaintable_.clear();
    drawsBlockByBlock_ = false;
    document_ = std::move(document);
    adopt(document_.get());
    slideShow_ = std::move(slides);
    webPrefs_ = std::move(web);
    setSelection(document_->getHomeInsertion(), true);
    old.reset();
    update();
}

void QTarvolinWidget::makeNewSlide()
{
    ESlideOperations::makeNewSlide(this, *slideShow_);
}

void QTarvolinWidget::addToSlide()
{
    ESlideOperations::addToSlide(this, *slideShow_);
}

void QTarvolinWidget::clearSlides()
{
    ESlideOperations::clearSlides(this, *slideShow_);
}

void QTarvolinWidget::organizeSlides()
{
    ESlideOperations::organizeSlides(this, *slideShow_);
}

void QTarvolinWidget::startSlideShow()
{
    ESlideOperations::startSlideShow(this, *slideShow_);
}

void QTarvolinWidget::nextSlide()
{
    ESlideOperations::nextSlide(this, *slideShow_);
}

void QTarvolinWidget::previousSlide()
{
    ESlideOperations::previousSlide(this, *slideShow_);
}

void QTarvolinWidget::exitSlideMode()
{
    ESlideOperations::exitSlideMode(this, *slideShow_);
}

void QTarvolinWidget::adopt(EDocument* document)
{
    document->setView(this);
    document->setListener(window_);
}

boost::shared_ptr<ESelection> QTarvolinWidget::getSelection() const
{
    return selection_;
}

void QTarvolinWidget::dropSelection()
{
    // Under the mutex: the blink thread reads the selection while it blinks.
    QMutexLocker lock(&mutex_);
    if (selection_) {
        selection_->remove(this);
        selection_.reset();
    }
}

void QTarvolinWidget::setSelection(const boost::shared_ptr<ESelection>& selection, bool final)
{
    QMutexLocker lock(&mutex_);
    if (selection_) {
        update(selectionRegion_);
        selection_->remove(this);
    }
    selection_ = selection;
    if (!selection_)
        return;
    selection_->install(this, final);
    registry_->setSelection(selection_);
    if (movedSideways_) {
        update();
        movedSideways_ = false;
    }
    scrollPending_ = true;
    updateForLayout(selectionRegion_ + selection_->regionForm());
}

void QTarvolinWidget::selectionChanged(bool markChanged)
{
    if (selection_)
        registry_->setSelection(selection_);
    if (markChanged)
        document_->markChanged(true);
}

void QTarvolinWidget::runCommand(TTarvolinCommand* command)
{
    if (!command)
        return;
    // The user's own step goes where it puts the caret, an answer's landing
    // before it notwithstanding.
    arrivalPending_ = false;
    const bool wasModified = document_->isModified();
    const boost::shared_ptr<ESelection> selectionBefore = selection_;
    const int count = undoStack_->count();
    const int index = undoStack_->index();
    try {
        if (command->canUndo()) {
            undoStack_->push(command);
        } else {
            command->redo();
            delete command;
            undoStack_->setClean();
        }
    } catch (...) {
        // The stack runs redo before it takes the command: a stack as it was
        // means the command is still ours, stopped part-way.
        if (undoStack_->count() == count && undoStack_->index() == index)
            rollBack(command, wasModified, std::current_exception());
        throw;
    }
    // A command that leaves the selection as it was asks for no paint of
    // its own: a calculation's answer laid in while a range is selected,
    // where no caret blinks, stayed off the screen until the user's next
    // action. The paint that lays the change out repaints the rows it moved.
    if (selection_ == selectionBefore && document_->needsLayout())
        updateForLayout(QRegion());
}

// A command that stopped part-way is taken back by its own undo, which every
// command keeps able to reverse what its redo got done: its steps record
// what they changed only once each change is complete. The document is then
// as it was, modified mark included, and nothing of the attempt is kept to
// be saved, undone or redone.
void QTarvolinWidget::rollBack(TTarvolinCommand* command, bool wasModified, std::exception_ptr failure)
{
    bool restored = true;
    if (command->canUndo()) {
        try {
            command->undo();
        } catch (...) {
            restored = false;
        }
    }
    const QString text = command->text();
    // A command whose undo failed too is never deleted: what it holds may
    // be in the document. It stays reachable, so it is no leak either.
    if (restored) {
        delete command;
    } else {
        static auto* abandoned = new std::vector<TTarvolinCommand*>;
        abandoned->push_back(command);
    }
    if (restored && !wasModified && document_->isModified()) {
        if (window_)
            window_->setCurrentFile(window_->getCurrentFile());
        else
            document_->setModified(false);
    }
    QFailureReport::instance().note(text.isEmpty() ? tr("The last action could not be carried out.")
                                                   : tr("\"%1\" could not be carried out.").arg(text),
                                    failure, restored);
}

void QTarvolinWidget::postCommand(TTarvolinCommand* command)
{
    runCommand(command);
}

// An answer's end may lie pages to the right (the digits of 100!): going
// there with the caret it put at that end would leave the view showing one
// row of digits and nothing of the document around it. The row comes into
// sight at the page's left margin; the next key there brings the caret in.
void QTarvolinWidget::postArrival(TTarvolinCommand* command)
{
    const boost::shared_ptr<ESelection> before = selection_;
    runCommand(command);
    if (selection_ != before)
        arrivalPending_ = true;
}

// A step done, undone or redone may bring back a calculation's placeholder
// whose answer came while it was out of the document: the answer takes its
// place now, as it would have had the placeholder stayed.
void QTarvolinWidget::layInHeldAnswers()
{
    // A history cleared (a new document, the view's end) brings nothing back.
    if (undoStack_->count() > 0)
        ECalculationPlaceholder::layInHeldAnswers(document_.get());
}

// QUndoStack takes a step out only when its Undo or Redo reaches the step
// and finds it obsolete: that is the one way to drop it, and the step's own
// undo and redo change nothing by then. Redo leaves the index where it was
// and so does not tell the Edit menu, which would go on offering the step
// that is gone.
void QTarvolinWidget::dropUndoStep(TTarvolinCommand* command)
{
    if (!command)
        return;
    const int index = undoStack_->index();
    command->setObsolete(true);
    if (index > 0 && undoStack_->command(index - 1) == command) {
        undoStack_->undo();
    } else if (index < undoStack_->count() && undoStack_->command(index) == command) {
        undoStack_->redo();
        emit undoStack_->canRedoChanged(undoStack_->canRedo());
        emit undoStack_->redoTextChanged(undoStack_->redoText());
    }
}

bool QTarvolinWidget::canDropUndoStep(const TTarvolinCommand* command) const
{
    const int count = undoStack_->count();
    const int index = undoStack_->index();
    return command && count > 0 && undoStack_->command(count - 1) == command && index >= count - 1;
}

void QTarvolinWidget::invalidate(const QRegion& region)
{
    if (region.isEmpty())
        update();
    else
        updateForLayout(region);
}

// The document is laid out only in a paint, and a paint comes only for a part
// of the view in sight. An edit whose regions were all out of sight (the caret
// just past the right edge, or scrolled away) left the document waiting for
// its layout, and the view for its scroll to the caret, until something else
// painted: the keys typed meanwhile were never shown. A pixel in sight, the
// nearest to the region, sets the paint off.
void QTarvolinWidget::updateForLayout(const QRegion& region)
{
    update(region);
    if (!document_->needsLayout())
        return;
    const QRect visible = visibleRegion().boundingRect();
    if (visible.isEmpty() || region.intersects(visible))
        return;
    const QPoint near = region.isEmpty() ? visible.topLeft() : region.boundingRect().center();
    update(QRect(QPoint(qBound(visible.left(), near.x(), visible.right()),
                        qBound(visible.top(), near.y(), visible.bottom())),
                 QSize(1, 1)));
}

TEventHandlerStack& QTarvolinWidget::handlerStack(Stack which)
{
    switch (which) {
    case Stack::Mouse: return mouseStack_;
    case Stack::Key: return keyStack_;
    case Stack::Command: return commandStack_;
    case Stack::ContextMenu: break;
    }
    return contextMenuStack_;
}

void QTarvolinWidget::setStatusMessage(const QString& text)
{
    if (statusMessagesEnabled_ && window_)
        window_->statusBar()->showMessage(text);
}

void QTarvolinWidget::setScrollHint(const QPoint& point)
{
    scrollHintPending_ = true;
    scrollHint_ = point;
}

// Overlay rectangles are grown by one pixel to the right and bottom because a
// framed rectangle draws its right and bottom edges outside the region.
static QRect overlayRect(const QRegion& region)
{
    return region.boundingRect().adjusted(0, 0, 1, 1);
}

void QTarvolinWidget::setMouseOverlay(const QRegion& region, int colorStage)
{
    if (!overlayRegion_.isEmpty())
        update(overlayRect(overlayRegion_));
    overlayRegion_ = region;
    overlayStage_ = colorStage;
    update(overlayRect(overlayRegion_));
}

void QTarvolinWidget::clearMouseOverlay()
{
    if (!overlayRegion_.isEmpty())
        update(overlayRect(overlayRegion_));
    overlayRegion_ = QRegion();
    overlayStage_ = 0;
}

void QTarvolinWidget::updateDrawingFloaters(DPile* pile)
{
    if (window_)
        window_->updateDrawingFloaters(pile);
}

void QTarvolinWidget::updateVariableDisplay(DDrawingEnvironment* drawing)
{
    if (window_)
        window_->updateVariableDisplay(drawing);
}

void QTarvolinWidget::clearPaletteRequests()
{
    drawingRequest_ = nullptr;
    recordingRequest_ = nullptr;
}

void QTarvolinWidget::updatePalettes()
{
    if (!window_)
        return;
    bool shown = false;
    if (drawingRequest_) {
        // A request for another drawing than the one shown refills them.
        if (!window_->drawingFloatersVisible() || window_->floaterDrawing() != drawingRequest_) {
            window_->showDrawingFloaters(drawingRequest_);
            shown = true;
        }
    } else if (window_->drawingFloatersVisible()) {
        window_->hideDrawingFloaters();
    }
    if (recordingRequest_) {
        // The palette follows the section that asks, also when the selection
        // moves straight from one recording section into another.
        if (!window_->recordingFloaterVisible() || window_->recordingFloaterSection() != recordingRequest_) {
            window_->showRecordingFloater(recordingRequest_);
            shown = true;
        }
    } else if (window_->recordingFloaterVisible()) {
        window_->hideRecordingFloater();
    }
    if (shown) {
        setFocus(Qt::OtherFocusReason);
        activateWindow();
    }
}

void QTarvolinWidget::changeCursorVisible()
{
    QMutexLocker lock(&mutex_);
    if (!selection_ || selection_->isExtended())
        return;
    selection_->setVisible(!selection_->isVisible());
    // Widgets repaint only on the GUI thread. The caret's region is taken
    // there too: a layout since the last selection change may have moved the
    // caret, and layouts run on the GUI thread without the mutex.
    QMetaObject::invokeMethod(
        this, [this] { repaintCaret(); }, Qt::QueuedConnection);
}

void QTarvolinWidget::repaintCaret()
{
    if (!selection_)
        return;
    update(selectionRegion_);
    if (!document_->needsLayout())
        update(selection_->regionForm());
}

void QTarvolinWidget::stopBlinking()
{
    if (!blinkThread_)
        return;
    blinkThread_->end();
    blinkThread_->wait();
    delete blinkThread_;
    blinkThread_ = nullptr;
}

namespace {
// The caret after a row that fills the page's width stands just past the
// layout's right edge: the view keeps room for it there.
constexpr int kCaretRoom = 2;
} // namespace

QSize QTarvolinWidget::sizeHint() const
{
    const QSize size = document_ ? document_->layoutSize() : QSize();
    return size.isValid() ? size + QSize(kCaretRoom, 0) : QWidget::sizeHint();
}

int QTarvolinWidget::pageWidth()
{
    if (document_->needsLayout() && !document_->isPrinting()) {
        document_->computeLayout(this);
        updateGeometry();
    }
    return sizeHint().width();
}

void QTarvolinWidget::checkClipboard()
{
    if (selection_)
        registry_->setSelection(selection_);
}

void QTarvolinWidget::addMathChar(const QString& text)
{
    TTarvolinCommand* command =
        text.isEmpty() ? nullptr : keyStack_.reactToKey(text.at(0).unicode(), text, false, false);
    // Palette characters are mathematical whatever style the caret carries.
    if (auto* typing = dynamic_cast<AETyping*>(command)) {
        if (gStyles)
            typing->setStyleEntry(gStyles->getMathStyle());
    }
    if (!command)
        command = new ABeep;
    runCommand(command);
    setFocus(Qt::OtherFocusReason);
    activateWindow();
}

namespace {

// Typing, a new paragraph (Return), deleting and moving the caret edit the
// part of a long document already read; any other key may be a command that
// reaches the rest. A paragraph made by Return takes no identifier a
// paragraph still to come could hold (it gets one only when a slide names
// it), and the flow numbers the blocks still to come after it as they
// arrive.
bool keyNeedsWholeDocument(const QKeyEvent* key)
{
    if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return true;
    switch (key->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return false;
    default: break;
    }
    return key->text().isEmpty() || !key->text().at(0).isPrint();
}

// The text a key types. A key held with Control, Alt or Meta is a command
// (a menu's shortcut takes it before it gets here) or nothing, whatever text
// the platform gives it: Alt+Z comes with "z". AltGr, which composes
// characters, is no such modifier: X11 reports it as a group switch of its
// own, macOS's Option is Qt's Alt and Windows reports AltGr as Control with
// Alt, and the characters they make are typed.
QString typedText(const QKeyEvent* key)
{
    const Qt::KeyboardModifiers held = key->modifiers();
    if (held & Qt::GroupSwitchModifier)
        return key->text();
#if defined(Q_OS_MACOS)
    const Qt::KeyboardModifiers commands = Qt::ControlModifier | Qt::MetaModifier;
#else
    const Qt::KeyboardModifiers commands = Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;
#if defined(Q_OS_WIN)
    if ((held & (Qt::ControlModifier | Qt::AltModifier)) == (Qt::ControlModifier | Qt::AltModifier))
        return key->text();
#endif
#endif
    return held & commands ? QString() : key->text();
}

} // namespace

bool QTarvolinWidget::event(QEvent* event)
{
    // Tab and Shift+Tab (Qt's Backtab) are keys like any other in a document:
    // they must never move the focus, not even when no handler answers them,
    // or the keys typed next would go to another widget.
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if ((key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab)
            && !(key->modifiers() & Qt::ControlModifier)) {
            keyPressEvent(key);
            key->accept();
            return true;
        }
    }
    return QWidget::event(event);
}

void QTarvolinWidget::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    if (key == Qt::Key_Shift || key == Qt::Key_Control)
        return;
    if (key == Qt::Key_PageUp || key == Qt::Key_PageDown) {
        if (scrollArea_)
            QApplication::sendEvent(scrollArea_->verticalScrollBar(), event);
        return;
    }
    // A key that may reach past the part of a long document read so far
    // has the rest read first; a rest found damaged leaves the key untaken
    // (the window has said what became of the document).
    if (document_->isReading() && keyNeedsWholeDocument(event) && !document_->finishReading())
        return;
    // Alt or Meta with Tab is no command of the document's, and Tab's
    // handlers type a tab whatever its text.
    if ((key == Qt::Key_Tab || key == Qt::Key_Backtab)
        && (event->modifiers() & (Qt::AltModifier | Qt::MetaModifier))) {
        QWidget::keyPressEvent(event);
        return;
    }
    const bool shift = event->modifiers() & Qt::ShiftModifier;
    const bool control = event->modifiers() & Qt::ControlModifier;
    // Some platforms report Shift+Tab as Tab with Shift: the handlers know it
    // as Backtab only.
    const int asked = key == Qt::Key_Tab && shift ? int(Qt::Key_Backtab) : key;
    TTarvolinCommand* command = keyStack_.reactToKey(asked, typedText(event), shift, control);
    if (!command) {
        QWidget::keyPressEvent(event);
        return;
    }
    runCommand(command);
}

void QTarvolinWidget::inputMethodEvent(QInputMethodEvent* event)
{
    const QString commit = event->commitString();
    if (commit.isEmpty())
        return;
    // Handlers take the characters from the text; the key code only says
    // "printable".
    runCommand(keyStack_.reactToKey(Qt::Key_Space, commit, false, false));
}

void QTarvolinWidget::dropTracker()
{
    tracker_.reset();
}

void QTarvolinWidget::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || event->type() != QEvent::MouseButtonPress)
        return;
    const QPoint point = event->localPos().toPoint();
    const bool shift = event->modifiers() & Qt::ShiftModifier;
    const bool control = event->modifiers() & Qt::ControlModifier;
    dropTracker();
    tracker_.reset(mouseStack_.reactToMouse(this, point, shift, control));
    if (tracker_)
        tracker_->continueTracking(point);
}

void QTarvolinWidget::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint point = event->localPos().toPoint();
    if (tracker_) {
        tracker_->continueTracking(point);
        return;
    }
    const TCursor fitting = document_->classifyCursor(this, point, event->modifiers() & Qt::ShiftModifier);
    if (fitting != cursor_) {
        cursor_ = fitting;
        setCursor(cursor_.getCursor());
    }
}

void QTarvolinWidget::mouseReleaseEvent(QMouseEvent* event)
{
    if (!tracker_)
        return;
    // Taken off the view first, so nothing the drag's end sets off sees it
    // as the current tracker.
    std::unique_ptr<TTracker> tracker = std::move(tracker_);
    tracker->endTracking(event->localPos().toPoint());
}

void QTarvolinWidget::mouseDoubleClickEvent(QMouseEvent* event)
{
    TTarvolinCommand* command = mouseStack_.reactToDoubleClick(this, event->localPos().toPoint());
    if (!command)
        return;
    runCommand(command);
    dropTracker();
}

void QTarvolinWidget::contextMenuEvent(QContextMenuEvent* event)
{
    // Its commands may reach any part of the document, as a menu's do.
    if (!document_->finishReading())
        return;
    runCommand(contextMenuStack_.reactToContextMenu(this, event->globalPos()));
}

void QTarvolinWidget::paintEvent(QPaintEvent* event)
{
    // A paint that comes while the document is laid out for a printer (the
    // print dialog may pump events) must neither wait for the printing, which
    // runs on this thread, nor draw the printer's layout: the end of printing
    // repaints the whole view.
    if (document_->isPrinting())
        return;
    QPainter painter(this);
    const QRegion region = event->region();
    // Magnification and page settings enter through the context, not the view.
    EGraphics graphics(this, &document_->getPrefs(), &painter, this);
    graphics.setDrawArea(region.boundingRect());
    if (document_->needsLayout()) {
        graphics.getUpdateRegion() = region;
        graphics.setReportsChangedRows(true);
        document_->computeLayout(&graphics);
        // The painter is clipped to this event's region, so drawing more now is
        // wasted; what the new layout changed or moved elsewhere on screen gets
        // a paint of its own, after this one: the rows the layout reported, over
        // the whole width and a few pixels more, for ink leaning out of a box.
        layoutSizePending_ = true;
        const QRect visible = visibleRegion().boundingRect();
        QRegion rows;
        for (const QRect& r : graphics.getUpdateRegion())
            rows += QRect(visible.left(), r.top() - 4, visible.width(), r.height() + 8);
        repaintAfterPaint_ += (rows & visibleRegion()) - region;
        // The selection may cover more or less now (an answer laid in under
        // a range): the next change of selection repaints all it covered.
        if (selection_ && !scrollPending_)
            selectionRegion_ += selection_->regionForm();
        finishAfterPaint();
    }
    drawDocument(graphics, painter, region.boundingRect());
    {
        // The blink thread flips the caret's visibility under the mutex.
        QMutexLocker lock(&mutex_);
        if (selection_)
            selection_->draw(&graphics);
    }
    if (!overlayRegion_.isEmpty())
        graphics.frameRegion(overlayRegion_, overlayStage_);
    if (scrollPending_)
        finishAfterPaint();
    if (blinkThread_ && !blinkStarted_) {
        // The caret was just drawn visible; the thread that flips it starts
        // half a flash period later, once the window is up.
        blinkStarted_ = true;
        QTimer::singleShot(qMax(0, QApplication::cursorFlashTime() / 2), this, [this] {
            if (blinkThread_)
                blinkThread_->start();
        });
    }
}

// A block whose paint throws would throw again at every repaint, and each
// repaint would tell the user again. Its place shows a plain marker from then
// on, and the blocks around it are drawn as usual.
void QTarvolinWidget::drawDocument(EGraphics& graphics, QPainter& painter, const QRect& area)
{
    std::exception_ptr whole;
    if (!drawsBlockByBlock_) {
        try {
            document_->draw(&graphics, area);
            return;
        } catch (...) {
            whole = std::current_exception();
            drawsBlockByBlock_ = true;
        }
    }
    const std::vector<EDocBlock*>& blocks = document_->getFlow()->getBlocks();
    // Markers of blocks an edit has taken away go with them.
    for (auto it = unpaintable_.begin(); it != unpaintable_.end();)
        it = std::find(blocks.begin(), blocks.end(), *it) == blocks.end() ? unpaintable_.erase(it)
                                                                          : std::next(it);
    graphics.eraseRect(area);
    for (EDocBlock* block : blocks) {
        if (!block->intersects(area))
            continue;
        if (!unpaintable_.count(block)) {
            painter.save();
            try {
                block->draw(&graphics);
                painter.restore();
                continue;
            } catch (...) {
                painter.restore();
                unpaintable_.insert(block);
                QFailureReport::instance().note(tr("Part of the document could not be drawn."),
                                                std::current_exception());
            }
        }
        // The painting context keeps track of the pen it set: the marker's
        // must not reach the blocks after it.
        painter.save();
        const QRect r = block->getCoreLocation().adjusted(0, 0, -1, -1);
        painter.fillRect(r, QColor(0xE4, 0xE4, 0xE4));
        painter.setPen(QColor(0x90, 0x90, 0x90));
        painter.drawRect(r);
        painter.restore();
    }
    // What failed lay outside every block: the blocks are drawn one by one
    // from now on, without it.
    if (whole && unpaintable_.empty())
        QFailureReport::instance().note(tr("Part of the document could not be drawn."), whole);
}

// A resize, a scroll or a request for a paint made while the view paints is
// lost: the window's backing store takes no new dirty areas from a widget
// that is painting, so the lines a layout moved stayed unpainted until
// something else repainted them. That work waits until the paint is over.
void QTarvolinWidget::finishAfterPaint()
{
    if (afterPaintPosted_)
        return;
    afterPaintPosted_ = true;
    QMetaObject::invokeMethod(
        this, [this] { afterPaint(); }, Qt::QueuedConnection);
}

// The window's scroll area stretches the view to its viewport: a view that
// took the layout's smaller size was stretched back at once, and both resizes
// repainted the whole view, at every key in a window wider than the page.
void QTarvolinWidget::followLayoutSize()
{
    QSize size = document_->layoutSize() + QSize(kCaretRoom, 0);
    if (scrollArea_)
        size = size.expandedTo(scrollArea_->viewport()->size());
    if (size != this->size()) {
        updateGeometry();
        resize(size.expandedTo(minimumSize()));
    }
}

void QTarvolinWidget::afterPaint()
{
    afterPaintPosted_ = false;
    if (layoutSizePending_) {
        layoutSizePending_ = false;
        followLayoutSize();
    }
    keepAnchorInPlace();
    if (!repaintAfterPaint_.isEmpty()) {
        update(repaintAfterPaint_);
        repaintAfterPaint_ = QRegion();
    }
    if (scrollPending_)
        scrollToSelection();
    // The blocks a long document's first layout only estimated are laid out
    // a slice at a time, each after the events that came meanwhile.
    // While the rest of the file is still being read, its steps go first:
    // they are short and cheap, and each appends blocks a slice would place
    // again.
    if (!slicePosted_ && document_->hasEstimatedBlocks() && !document_->isReading()) {
        slicePosted_ = true;
        QTimer::singleShot(0, this, [this] { layOutEstimatedSlice(); });
    }
}

void QTarvolinWidget::keepAnchorInPlace()
{
    const void* anchor = anchorBlock_;
    anchorBlock_ = nullptr;
    if (!anchor || !scrollArea_)
        return;
    const std::vector<EDocBlock*>& blocks = document_->getFlow()->getBlocks();
    // An edit since the slice began may have taken the block away.
    if (anchorIndex_ >= blocks.size() || blocks[anchorIndex_] != anchor)
        return;
    const int moved = blocks[anchorIndex_]->getOrigin().y() - anchorTop_;
    if (moved == 0)
        return;
    QScrollBar* bar = scrollArea_->verticalScrollBar();
    if (bar->value() > 0)
        bar->setValue(bar->value() + moved);
}

void QTarvolinWidget::layOutEstimatedSlice()
{
    slicePosted_ = false;
    if (!document_->hasEstimatedBlocks() || document_->isPrinting() || document_->isReading())
        return;
    // Long enough that the work around a slice (the turn of the event loop,
    // the size and scroll that follow it) is small beside it, short enough
    // that a key or a click waits for no more than a few frames.
    constexpr int kSliceMilliseconds = 20;
    const QRect visible = visibleRegion().boundingRect();
    const std::vector<EDocBlock*>& blocks = document_->getFlow()->getBlocks();
    const auto top = std::partition_point(blocks.begin(), blocks.end(), [&](const EDocBlock* b) {
        return b->getOrigin().y() + b->getHeight() - 1 < visible.top();
    });
    anchorBlock_ = nullptr;
    if (top != blocks.end() && !visible.isEmpty()) {
        anchorBlock_ = *top;
        anchorIndex_ = size_t(top - blocks.begin());
        anchorTop_ = (*top)->getOrigin().y();
    }
    // Laid out here rather than in a paint: most slices change nothing in
    // sight, and a paint for each would cost more than the slice.
    QRegion changed;
    const bool more = document_->layOutEstimatedSlice(this, kSliceMilliseconds, &changed);
    followLayoutSize();
    keepAnchorInPlace();
    QRegion rows;
    for (const QRect& r : changed)
        rows += QRect(visible.left(), r.top() - 4, visible.width(), r.height() + 8);
    update(rows & visibleRegion());
    if (more && !slicePosted_) {
        slicePosted_ = true;
        QTimer::singleShot(0, this, [this] { layOutEstimatedSlice(); });
    }
}

void QTarvolinWidget::scrollToSelection()
{
    if (!selection_) {
        scrollPending_ = false;
        return;
    }
    // The caret's region comes from the layout, which runs only in a paint.
    // A key typed between a paint and this call leaves the document waiting
    // for its layout: the region read now is empty or stale. Kept, it made
    // the next keys ask for no paint at all (a typing edit repaints only the
    // old and the new caret region, and the new one is empty before the
    // layout), so nothing laid the text out and the view stopped repainting
    // until something else painted it. The work waits for the paint that
    // lays the document out; that paint comes back here.
    if (document_->needsLayout()) {
        updateForLayout(selectionRegion_);
        return;
    }
    scrollPending_ = false;
    // In a long document the selection may sit among blocks whose height is
    // still a guess: those around it are laid out first, so that the view
    // scrolls to where the selection stays.
    for (int round = 0; round < 4 && document_->takeEstimatedAround(selection_->regionForm().boundingRect());
         ++round) {
        document_->computeLayout(this);
        layoutSizePending_ = true;
        update();
    }
    if (layoutSizePending_) {
        layoutSizePending_ = false;
        followLayoutSize();
    }
    selectionRegion_ = selection_->regionForm();
    update(selectionRegion_);
    const bool arrival = arrivalPending_;
    arrivalPending_ = false;
    if (!scrollArea_)
        return;
    if (scrollHintPending_) {
        scrollArea_->ensureVisible(scrollHint_.x(), scrollHint_.y(), 0, 0);
        scrollHintPending_ = false;
        return;
    }
    const QRect r = selectionRegion_.boundingRect();
    if (r.isNull())
        return;
    if (arrival) {
        scrollArea_->ensureVisible(0, r.center().y(), 0, r.height() / 2 + 1);
        return;
    }
    // The scroll area counts a point one past the viewport's far edge as in
    // sight, and halving rounds down: a pixel more on each side keeps the
    // caret's last column and row in the view. Sideways, in a document with
    // a line that runs on past the page, the caret keeps an eighth of the
    // view between it and the edge it goes towards, so that what it stands
    // beside shows too: at that line's ends, the page's margins. Elsewhere
    // the view scrolls no more than it must, which a window narrower than
    // the page would otherwise do on every key near its edge.
    const ETextFlow* flow = document_->getFlow();
    const bool overlong = flow && flow->getWidestBlock() > flow->getCoreLocation().width();
    const int sideways = overlong ? scrollArea_->viewport()->width() / 8 : 0;
    if (selection_->isExtended())
        scrollArea_->ensureVisible(r.right(), r.bottom(), 1, 1);
    else
        scrollArea_->ensureVisible(r.center().x(), r.center().y(), std::max(r.width() / 2 + 1, sideways),
                                   r.height() / 2 + 1);
}

void QTarvolinWidget::moveEvent(QMoveEvent* event)
{
    QWidget::moveEvent(event);
    activateWindow();
    setFocus(Qt::ActiveWindowFocusReason);
    // Sideways, the view moves only to follow the caret along a line that
    // grew past the window, and rows a layout moved while the view was going
    // sideways were left stale: the next selection repaints the whole view.
    // A scroll up or down changes nothing on the rows, and the next key
    // repaints only the rows it touched, like any other.
    if (event->pos().x() != event->oldPos().x())
        movedSideways_ = true;
}

QString QTarvolinWidget::documentFolder() const
{
    if (!window_)
        return QString();
    const QString file = window_->getCurrentFile();
    return file.isEmpty() ? window_->getCurrentDirectory() : QFileInfo(file).absolutePath();
}
