// Reading the rest in steps between events, finishing it at once when asked,
// and the end of the read: the unread parts said once, or on damage the part
// read kept as an untitled document.
#include "app/QDocumentReading.h"

#include "app/QTarvolinWidget.h"
#include "app/QTarvolinWindow.h"
#include "app/QTarvolinWindowPrompts.h"
#include "app/TWaitCursor.h"
#include "document/EDocument.h"
#include "framework/TIOException.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFileInfo>
#include <QRegion>
#include <limits>
#include <new>
#include <optional>

QDocumentReading::QDocumentReading(QTarvolinWindow* window, std::unique_ptr<TDocumentFile::Reading> rest,
                                   const QString& name, int unreadAtOpen)
    : QObject(window), window_(window), view_(window->getView()), rest_(std::move(rest)),
      document_(window->getView()->getDocument()), name_(name), unreadAtOpen_(unreadAtOpen)
{
    document_->setFinisher([this] { return finish(); });
    postStep();
}

QDocumentReading::~QDocumentReading()
{
    if (stillShown())
        document_->setFinisher(nullptr);
}

bool QDocumentReading::stillShown() const
{
    return view_ && view_->getDocument() == document_;
}

namespace {

// Posted below the priority of a repaint's request: the page a step or the
// open asked for is painted before the next step reads, so the first screen
// shows after the first part alone.
const QEvent::Type kStepEvent = QEvent::Type(QEvent::registerEventType());
constexpr int kStepPriority = Qt::LowEventPriority - 1;

} // namespace

void QDocumentReading::postStep()
{
    if (stepPosted_ || !rest_)
        return;
    stepPosted_ = true;
    QCoreApplication::postEvent(this, new QEvent(kStepEvent), kStepPriority);
}

bool QDocumentReading::event(QEvent* event)
{
    if (event->type() != kStepEvent)
        return QObject::event(event);
    stepPosted_ = false;
    if (rest_ && step(kBlocksPerStep) && rest_)
        postStep();
    sayWhatBecameOfTheRead();
    return true;
}

bool QDocumentReading::finish()
{
    // Most of a long file still to come takes a noticeable moment (the
    // memory for its paragraphs is new to the process): the pointer says
    // the window is busy, before any message about the read.
    bool whole = true;
    {
        std::optional<TWaitCursor> wait;
        if (rest_ && rest_->blocksLeft() > kBlocksPerStep)
            wait.emplace();
        while (rest_ && whole)
            whole = step(std::numeric_limits<int>::max());
    }
    sayWhatBecameOfTheRead();
    return whole;
}

void QDocumentReading::sayWhatBecameOfTheRead()
{
    if (pendingWarning_.isEmpty())
        return;
    const QString text = pendingWarning_;
    pendingWarning_.clear();
    QTarvolinWindowPrompts::current()->warning(window_, tr("Tarvolin"), text);
}

bool QDocumentReading::step(int count)
{
    // The view took another document: the rest has nowhere to go.
    if (!stillShown()) {
        rest_.reset();
        deleteLater();
        return false;
    }
    try {
        bool over = rest_->step(count);
        // Links are resolved at the end of the read, and an edit between
        // steps might free what they name: once a step meets one, the rest
        // is read at once.
        while (!over && rest_->links())
            over = rest_->step(std::numeric_limits<int>::max());
        if (over) {
            end();
            return true;
        }
    } catch (const TIOException&) {
        keepPartRead(true);
        return false;
    } catch (const std::bad_alloc&) {
        keepPartRead(false);
        return false;
    }
    // The blocks read stand below everything shown: a layout places them
    // (the view's height and scroll bar grow), and a pixel is enough to set
    // it off.
    view_->invalidate(QRegion(0, 0, 1, 1));
    return true;
}

void QDocumentReading::end()
{
    const int unread = rest_->unreadParts();
    rest_.reset();
    document_->setFinisher(nullptr);
    deleteLater();
    view_->update();
    // As at open: what could not be read is gone from the document.
    if (unread > 0 && unreadAtOpen_ == 0)
        pendingWarning_ = tr("Parts of %1 could not be read and will be lost if the document is saved.")
                              .arg(QFileInfo(name_).fileName());
}

// Damage found after the first screen, when the user may have typed for a
// while: the window keeps what was read with every edit, but no longer under
// the file's name, so that no save can put the shorter document in the
// place of the file; marked modified, it is offered for saving on close.
void QDocumentReading::keepPartRead(bool resolveLinks)
{
    const int read = rest_->blocksRead();
    const int inFile = rest_->blocksInFile();
    rest_->keepPartRead(resolveLinks);
    rest_.reset();
    document_->setFinisher(nullptr);
    deleteLater();
    window_->setCurrentFile(QString());
    document_->setModified(true);
    window_->documentWasModified();
    view_->update();
    const QString file = QFileInfo(name_).fileName();
    const QString missing =
        read < inFile
            ? tr("Only the first %L1 of its %L2 paragraphs could be read; the paragraphs after them and the "
                 "settings stored at the end of the file (slides, web publishing) are missing.")
                  .arg(read)
                  .arg(inFile)
            : tr("All its %L1 paragraphs were read, but settings stored after them (slides, web publishing) "
                 "are missing.")
                  .arg(read);
    pendingWarning_ =
        tr("Cannot read all of %1: the file is damaged or incomplete.\n%2\n\nWhat was read stays in this "
           "window, with your changes, as an untitled document. Save it under a new name to keep it; the "
           "file is left as it is.")
            .arg(file, missing);
}
