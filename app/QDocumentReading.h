// The rest of a long document read into its window after the first screen
// was shown: a step of blocks at a time between events, so the window keeps
// answering. Whatever needs the whole document (saving, printing, exports,
// search, anything chosen from a menu, a shortcut or a context menu, a click
// outside the text, a key other than typing and moving the caret) first
// reads the rest at once. Blocks read are appended below everything shown:
// they are no edit, so they are neither undone nor mark the document
// modified, and edits made meanwhile above them stay where they are.
#pragma once

#include "app/TDocumentFile.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <memory>

class QTarvolinWidget;
class QTarvolinWindow;

class QDocumentReading : public QObject {
    Q_OBJECT

public:
    // Blocks read per step: a few milliseconds of reading.
    static constexpr int kBlocksPerStep = 2000;

    // Starts reading the rest into the document the window's view shows.
    // unreadAtOpen: the parts of the file found unreadable so far (already
    // reported).
    QDocumentReading(QTarvolinWindow* window, std::unique_ptr<TDocumentFile::Reading> rest,
                     const QString& name, int unreadAtOpen);
    ~QDocumentReading() override;

    // Reads all that is left now. False when the rest turned out damaged: the
    // window then no longer shows the file (as when a damaged file is
    // refused at open).
    bool finish();
    bool isOver() const { return !rest_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Reads one step, or count blocks; answers false on damage.
    bool step(int count);
    void postStep();
    bool stillShown() const;
    void end();
    void fail();
    bool needsWholeDocument(QObject* watched, QEvent* event) const;

    QTarvolinWindow* window_;
    // Goes before this object when the window closes.
    QPointer<QTarvolinWidget> view_;
    std::unique_ptr<TDocumentFile::Reading> rest_;
    EDocument* document_;
    QString name_;
    int unreadAtOpen_;
    bool stepPosted_ = false;
};
