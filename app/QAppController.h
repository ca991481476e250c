// The application's window bookkeeping, apart from the QApplication object so
// that it can be driven on its own: the first window (the one a file opened
// from outside may reuse), the window-less File menu, the quit protocol and
// the handling of file-open requests.
#pragma once

#include <QObject>
#include <QStringList>

class QAction;
class QEvent;
class QMenu;
class QMenuBar;
class QTarvolinWindow;

class QAppController : public QObject {
    Q_OBJECT

public:
    explicit QAppController(QObject* parent = nullptr);
    ~QAppController() override;

    // The controller of the running program, or null before one exists.
    static QAppController* instance() { return instance_; }

    // Also makes the window-less File menu, where the window's menu bar shows
    // that the platform has a global one.
    void setFirstWindow(QTarvolinWindow* window);
    QTarvolinWindow* firstWindow() const { return firstWindow_; }
    void windowIsClosing(QTarvolinWindow* window);
    bool isQuitting() const { return quitting_; }
    void haltQuit();

    // A request from outside to open a document: it goes into the first window
    // only while that window's whole document is empty and unchanged,
    // otherwise into a new window. Answers the window used.
    QTarvolinWindow* openFile(const QString& fileName);
    // File names given to the process; each is handled like a file-open request
    // once the event loop runs.
    void postFileOpenRequests(const QStringList& fileNames);
    // File-open and application-state events; true when the event was taken.
    bool handleApplicationEvent(QEvent* event);

    // The window-less menu bar; null on platforms without a global menu bar.
    QMenuBar* menuBar() const { return menuBar_; }
    QAction* quitAction() const { return quitAct_; }

public slots:
    void closeAllWindows();
    void newFile();
    void open();
    void privateQuit();

private:
    static QAppController* instance_;

    QTarvolinWindow* firstWindow_ = nullptr;
    QMenuBar* menuBar_ = nullptr;
    QMenu* fileMenu_ = nullptr;
    QAction* newAct_ = nullptr;
    QAction* openAct_ = nullptr;
    QAction* quitAct_ = nullptr;
    bool quitting_ = false;
};
