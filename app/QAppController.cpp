// Window bookkeeping and the quit protocol. On platforms without a global menu
// bar the window-less File menu could never be shown, so it is not made, and
// there the program ends with its last window instead of lingering with
// nothing on screen. Whether the platform has one is known from the first
// window's menu bar.
#include "app/QAppController.h"

#include "app/QTarvolinWindow.h"
#include "app/QTarvolinWindowPrompts.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileOpenEvent>
#include <QMenu>
#include <QMenuBar>
#include <QSettings>

// Routes requests for new, opened and externally passed documents to windows, and switches Qt's
// quit-on-last-window-closed setting as the program's state changes. File names given to the
// process are posted as events, come back through handleApplicationEvent and end in openFile,
// which consults the remembered first window. That pointer is not owned, so windowIsClosing has to
// be told before the window is destroyed. Quitting raises a flag and closes the windows; haltQuit
// takes both the flag and the setting back.
QAppController* QAppController::instance_ = nullptr;

QAppController::QAppController(QObject* parent) : QObject(parent)
{
    newAct_ = new QAction(tr("&New"), this);
    newAct_->setShortcuts(QKeySequence::New);
    connect(newAct_, &QAction::triggered, this, &QAppController::newFile);
    openAct_ = new QAction(tr("&Open"), this);
    openAct_->setShortcuts(QKeySequence::Open);
    connect(openAct_, &QAction::triggered, this, &QAppController::open);
    quitAct_ = new QAction(tr("Quit"), this);
    quitAct_->setShortcuts(QKeySequence::Quit);
    quitAct_->setMenuRole(QAction::QuitRole);
    connect(quitAct_, &QAction::triggered, this, &QAppController::privateQuit);

    QApplication::setQuitOnLastWindowClosed(true);
    instance_ = this;
}

void QAppController::setFirstWindow(QTarvolinWindow* window)
{
    firstWindow_ = window;
    // The !menuBar_ test builds the menu once, however often newFile calls this; a null window
    // only clears the pointer.
    if (window && !menuBar_ && window->menuBar()->isNativeMenuBar()) {
        menuBar_ = new QMenuBar(nullptr);
        fileMenu_ = menuBar_->addMenu(tr("&File"));
        fileMenu_->addAction(newAct_);
        fileMenu_->addAction(openAct_);
        fileMenu_->addSeparator();
        fileMenu_->addAction(quitAct_);
        QApplication::setQuitOnLastWindowClosed(false);
    }
}

QAppController::~QAppController()
{
    if (instance_ == this)
        instance_ = nullptr;
    // The bar has no parent, so nothing else deletes it. The actions belong to this object and
    // outlive it briefly.
    delete menuBar_;
}

void QAppController::windowIsClosing(QTarvolinWindow* window)
{
    // Only the remembered window clears the pointer: if newFile has since made B the first window,
    // closing A leaves B in place.
    if (firstWindow_ == window)
        firstWindow_ = nullptr;
}

void QAppController::haltQuit()
{
    quitting_ = false;
    QApplication::setQuitOnLastWindowClosed(!menuBar_);
}

void QAppController::closeAllWindows()
{
    privateQuit();
}

void QAppController::privateQuit()
{
    // Both are set before any window closes: with the window-less menu bar the setting was false,
    // and closing the last window would not end the program.
    QApplication::setQuitOnLastWindowClosed(true);
    quitting_ = true;
    QApplication::closeAllWindows();
}

void QAppController::newFile()
{
    auto* window = new QTarvolinWindow;
    setFirstWindow(window);
    window->show();
}

void QAppController::open()
{
    QSettings settings;
    const QString folder = settings.value("path/currentPath", QDir::homePath()).toString();
    const QString fileName = QTarvolinWindowPrompts::current()->openFileName(
        nullptr, tr("Open File"), folder, tr("Tarvolin Files (*.tvdc *.qnl)"));
    if (fileName.isEmpty())
        return;
    auto* window = new QTarvolinWindow;
    window->loadFile(fileName);
    window->show();
}

QTarvolinWindow* QAppController::openFile(const QString& fileName)
{
    if (firstWindow_ && firstWindow_->isEmpty()) {
        firstWindow_->loadFile(fileName);
        return firstWindow_;
    }
    // This window is not recorded as the first one, so a later request does not look at it for
    // reuse.
    auto* window = new QTarvolinWindow;
    window->loadFile(fileName);
    window->show();
    return window;
}

void QAppController::postFileOpenRequests(const QStringList& fileNames)
{
    // The event queue takes ownership of each posted event, hence the heap allocation.
    for (const QString& name : fileNames)
        QCoreApplication::postEvent(QCoreApplication::instance(), new QFileOpenEvent(name));
}

bool QAppController::handleApplicationEvent(QEvent* event)
{
    if (event->type() == QEvent::FileOpen) {
        openFile(static_cast<QFileOpenEvent*>(event)->file());
        return true;
    }
    return false;
}
