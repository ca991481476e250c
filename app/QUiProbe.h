// A test hook for the end-to-end scripts, off unless TARVOLIN_UI_PROBE names
// a file: it writes there the items of every menu the program shows, the item
// that becomes active, the menus that close, the key presses and mouse
// buttons the program took, the calculations and plots whose outcome
// reached the document, when it has finished with them, and the pictures a
// recording's playback shows. A script can then choose a menu item by its
// text, as a user reads it, wait until the program has handled its input
// instead of sleeping, and follow playback and plots by their state instead
// of by screenshots taken on a clock.
#pragma once

#include <QEvent>
#include <QFile>
#include <QObject>

class QAction;
class QMenu;

class QUiProbe : public QObject {
public:
    // Installs the probe on the application when the variable names a file;
    // answers it, or null.
    static QUiProbe* installFromEnvironment(QObject* parent);

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit QUiProbe(const QString& path, QObject* parent);
    void write(const QString& line);
    void menuShown(QMenu* menu);
    void noteKey(QEvent* event);
    void noteButton(QEvent* event);
    void noteIdle();
    // Another outcome of the kind (a line's first word) reached the document.
    void noteOutcome(const char* kind, int* count);

    QFile file_;
    int keys_ = 0;
    ulong lastTimestamp_ = 0;
    int lastKey_ = 0;
    int presses_ = 0;
    int releases_ = 0;
    int calculations_ = 0;
    int plots_ = 0;
    ulong lastButtonTimestamp_ = 0;
    QEvent::Type lastButtonType_ = QEvent::None;
    // Whether input came since the last time the program waited for more.
    bool busy_ = false;
};
