// The rest of a long document read into its window after the first screen
// was shown: a step of blocks at a time between events, so the window keeps
// answering. Whatever needs the whole document (saving, printing, exports,
// every menu command but Paste, a key other than typing, Return, deleting
// and moving the caret) asks the document to finish the read first; those
// edits act on the part read. Blocks read are appended below
// everything shown: they are no edit, so they are neither undone nor mark
// the document modified, and edits made meanwhile above them stay where
// they are. Damage found in the rest keeps what was read, edits included,
// as an untitled document.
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
    // name: the file the user opened, which the messages name.
    // unreadAtOpen: the parts of the file found unreadable so far (already
    // reported).
    QDocumentReading(QTarvolinWindow* window, std::unique_ptr<TDocumentFile::Reading> rest,
                     const QString& name, int unreadAtOpen);
    ~QDocumentReading() override;

    // Reads all that is left now. False when the rest turned out damaged:
    // the window then shows the part read as an untitled, modified document.
    bool finish();
    bool isOver() const { return !rest_; }

protected:
    bool event(QEvent* event) override;

private:
    // Reads one step, or count blocks; answers false on damage.
    bool step(int count);
    void postStep();
    bool stillShown() const;
    void end();
    void keepPartRead(bool resolveLinks);
    // Shows the message the end of the read left, if any: after the wait
    // cursor of a read finished at once is gone.
    void sayWhatBecameOfTheRead();

    QTarvolinWindow* window_;
    // Goes before this object when the window closes.
    QPointer<QTarvolinWidget> view_;
    std::unique_ptr<TDocumentFile::Reading> rest_;
    EDocument* document_;
    QString name_;
    int unreadAtOpen_;
    bool stepPosted_ = false;
    QString pendingWarning_;
};
