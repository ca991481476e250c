// Frame of the main window: construction in its fixed order, settings, the
// modified mark, floaters, messages from other threads and the close protocol.
#include "app/QTarvolinWindow.h"

#include "drawing/editor/QPileDisplayWidget.h"
#include "drawing/editor/QVarDisplayCluster.h"

#include "app/QAppController.h"
#include "app/QTarvolinWidget.h"
#include "app/TIconPixels.h"
#include "app/TResources.h"
#include "app/TStartup.h"
#include "calculation/GGateway.h"
#include "document/EDocument.h"
#include "document/ETextFlow.h"
#include "features/ERecordingSection.h"
#include "features/RecordingPalette.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QDockWidget>
#include <QLayout>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSettings>
#include <QStatusBar>
#include <QTimer>

#include <algorithm>
#include <functional>

namespace {

// Runs a task once, after the watched widget's first paint is over. It dies
// with the widget, and the task with it if it has not run yet.
class AfterFirstPaint : public QObject {
public:
    AfterFirstPaint(QWidget* watched, std::function<void()> task) : QObject(watched), task_(std::move(task))
    {
        watched->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            watched->removeEventFilter(this);
            QTimer::singleShot(0, this, [this] {
                task_();
                deleteLater();
            });
        }
        return false;
    }

private:
    std::function<void()> task_;
};

} // namespace

QTarvolinWindow::QTarvolinWindow(QWidget* parent, Qt::WindowFlags flags) : QMainWindow(parent, flags)
{
    initTarvolinResources();
    setAttribute(Qt::WA_DeleteOnClose);
    loadSettings();
    // A window made without the program's start-up (a test, say) still gets
    // every subsystem's menus.
    TStartup::registerElementClasses();
    view_ = new QTarvolinWidget(this);
    initActions();
    initMenus();
    initToolbar();
    connect(this, &QTarvolinWindow::postMessage, this, &QTarvolinWindow::doPostMessage);

    auto* scrollArea = new QScrollArea;
    scrollArea->setWidget(view_);
    scrollArea->viewport()->setBackgroundRole(QPalette::Base);
    scrollArea->viewport()->setAutoFillBackground(false);
    scrollArea->setWidgetResizable(true);
    view_->setScrollArea(scrollArea);
    setCentralWidget(scrollArea);
    view_->setFocus(Qt::OtherFocusReason);

    setWindowTitle(QString());
    // The icon is for the window manager, not for the first look at the
    // document: it is set once the view has painted.
    // The recording palette (a dozen pictures and a window of its own) is
    // made only when a recording section first asks for it.
    new AfterFirstPaint(view_, [this] {
        setWindowIcon(QIcon(TIconPixels::masked(QStringLiteral(":/images/Tarvolin.png"))));
    });
    statusBar();
    setCurrentFile(QString());

    // The screen the window opens on, without making the desktop widget:
    // the window runs down most of it, and is as wide as its page.
    const QScreen* screen = this->screen();
    move(x(), 30);
    resize(width(), screen->geometry().height() - 90);
    fitToScreenArea(screen->availableGeometry());
}

void QTarvolinWindow::fitToScreenArea(const QRect& available)
{
    auto* area = static_cast<QScrollArea*>(centralWidget());
    // Beside the page in the scroll area: its frame, and the vertical scroll
    // bar that a document longer than the window shows.
    const int inArea = 2 * area->frameWidth() + area->verticalScrollBar()->sizeHint().width();
    // Beside the scroll area: the docks at the window's sides, where the
    // window's layout places them.
    layout()->activate();
    const int besideArea = width() - area->width();
    // The window's own frame, once the window system has told it.
    const int frame = frameGeometry().width() - width();
    const int w = std::min(view_->pageWidth() + inArea + besideArea, available.width() - frame);
    resize(w, height());
    move(available.left() + (available.width() - w - frame) / 2, y());
}

QTarvolinWindow::~QTarvolinWindow()
{
    handEngineToAnotherWindow();
    // The document goes first, while the window it may still report changes
    // to (a label dying with the undo history) is whole.
    delete takeCentralWidget();
    view_ = nullptr;
    if (QAppController* controller = QAppController::instance())
        controller->windowIsClosing(this);
    delete saveChangesBox_;
    delete drawingDock_;
}

// The engine reports (plots, messages, dialogs) to the view of the window
// that started it; that view dies with this window while the engine runs on
// for the others.
void QTarvolinWindow::handEngineToAnotherWindow()
{
    GGateway* gateway = GGateway::getInstance();
    if (!gateway || !view_ || gateway->getWidget() != view_)
        return;
    TView* next = nullptr;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* window = qobject_cast<QTarvolinWindow*>(widget); window && window != this && window->view_)
            next = window->view_;
    gateway->setWidget(next);
}

void QTarvolinWindow::loadSettings()
{
    QSettings settings;
    currentDirectory_ = settings.value("path/currentPath", QDir::homePath()).toString();
    engineName_ = settings.value("math/engineName", QStringLiteral("Maxima")).toString();
    GGateway::setEngine(engineName_);
}

bool QTarvolinWindow::isEmpty() const
{
    // The document's own test looks at the first paragraph only; a window
    // given away to another file must hold nothing at all.
    const EDocument* document = view_->getDocument();
    return document->getFlow()->getBlocks().size() == 1 && document->isEmpty() && !document->isModified();
}

void QTarvolinWindow::documentWasModified()
{
    // Setting the mark sends the title to the window system even when it is
    // set already, and this comes at every key.
    if (!isWindowModified())
        setWindowModified(true);
    if (saveAct_)
        saveAct_->setEnabled(true);
    closeAllowed_ = false;
}

void QTarvolinWindow::showMessage(const QString& title, const QString& message)
{
    emit postMessage(title, message);
}

void QTarvolinWindow::doPostMessage(QString title, QString message)
{
    QMessageBox::information(this, title, message, QMessageBox::Ok);
}

bool QTarvolinWindow::drawingFloatersVisible() const
{
    return drawingDock_ && drawingDock_->isVisible();
}

void QTarvolinWindow::showDrawingFloaters(DDrawingEnvironment* drawing)
{
    // Another drawing's request refills the floaters: they always show the
    // drawing installed last.
    floaterDrawing_ = drawing;
    drawingDock();
    if (pileDisplay_)
        pileDisplay_->displayDrawer(drawing);
    if (variableCluster_) {
        variableCluster_->clearDisplay();
        variableCluster_->displayDrawer(drawing);
    }
    if (drawingDock_)
        drawingDock_->show();
}

void QTarvolinWindow::hideDrawingFloaters()
{
    // The rows leave their variables before the drawing can go away.
    floaterDrawing_ = nullptr;
    if (pileDisplay_)
        pileDisplay_->clearDisplay();
    if (variableCluster_)
        variableCluster_->clearDisplay();
    if (drawingDock_)
        drawingDock_->hide();
}

void QTarvolinWindow::updateDrawingFloaters(DPile* pile)
{
    if (pileDisplay_)
        pileDisplay_->displayPile(pile);
}

void QTarvolinWindow::updateVariableDisplay(DDrawingEnvironment* drawing)
{
    if (!variableCluster_)
        return;
    variableCluster_->clearDisplay();
    if (drawing && drawing == floaterDrawing_)
        variableCluster_->displayDrawer(drawing);
}

bool QTarvolinWindow::recordingFloaterVisible() const
{
    return recordingPalette_ && recordingPalette_->isVisible();
}

void QTarvolinWindow::showRecordingFloater(ERecordingSection* section)
{
    if (!section)
        return;
    if (!recordingPalette_) {
        // The palette is shown from inside a selection change, while the view
        // holds its lock, and a platform may paint the view while it creates
        // a window: the palette is made once the change is over, and the view
        // then asks again for what the selection wants by that time.
        QTimer::singleShot(0, this, [this] {
            recordingPalette();
            if (view_)
                view_->updatePalettes();
        });
        return;
    }
    section->connectTo(recordingPalette_);
    recordingPalette_->show();
}

void QTarvolinWindow::hideRecordingFloater()
{
    if (recordingPalette_)
        recordingPalette_->hide();
}

ERecordingSection* QTarvolinWindow::recordingFloaterSection() const
{
    return recordingPalette_ ? recordingPalette_->getSection() : nullptr;
}

namespace {

// The main window activated last; cleared when it goes.
QPointer<QTarvolinWindow>& lastActiveWindow()
{
    static QPointer<QTarvolinWindow> window;
    return window;
}

} // namespace

QTarvolinWindow* QTarvolinWindow::activeMainWindow()
{
    if (auto* active = qobject_cast<QTarvolinWindow*>(QApplication::activeWindow()))
        return active;
    return lastActiveWindow();
}

bool QTarvolinWindow::event(QEvent* event)
{
    if (event->type() == QEvent::WindowActivate) {
        lastActiveWindow() = this;
        // The engine is shared by all windows: the one brought to the front
        // shows the state another may have left it in.
        syncEngineActions();
    }
    return QMainWindow::event(event);
}

void QTarvolinWindow::closeEvent(QCloseEvent* event)
{
    if (closeAllowed_) {
        event->accept();
        return;
    }
    maybeSave();
    event->ignore();
}

void QTarvolinWindow::maybeSave()
{
    if (!view_->getDocument()->isModified())
        return;
    if (!saveChangesBox_) {
        saveChangesBox_ =
            new QMessageBox(QMessageBox::Warning, tr("Tarvolin"),
                            tr("The document has been modified.\nDo you want to save your changes?"),
                            QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, this, Qt::Sheet);
        saveChangesBox_->setDefaultButton(QMessageBox::Yes);
        saveChangesBox_->setEscapeButton(QMessageBox::Cancel);
        saveChangesBox_->button(QMessageBox::Yes)
            ->setText(currentFile_.isEmpty() ? tr("Save...") : tr("Save"));
        saveChangesBox_->button(QMessageBox::No)->setText(tr("Don't Save"));
        saveChangesBox_->setWindowModality(Qt::WindowModal);
        connect(saveChangesBox_, &QMessageBox::finished, this, &QTarvolinWindow::finishClose);
    }
    saveChangesBox_->show();
}

void QTarvolinWindow::finishClose(int sheetValue)
{
    if (sheetValue == QMessageBox::No)
        closeAllowed_ = true;
    else if (sheetValue == QMessageBox::Yes)
        closeAllowed_ = save();
    else
        closeAllowed_ = false;

    QAppController* controller = QAppController::instance();
    if (controller && controller->isQuitting()) {
        if (closeAllowed_)
            controller->closeAllWindows();
        else
            controller->haltQuit();
    } else if (closeAllowed_) {
        close();
    }
}

void QTarvolinWindow::aboutToQuit()
{
    TStartup::closeEngine();
}
