#include "app/QDocumentReading.h"

#include "app/QTarvolinWidget.h"
#include "app/QTarvolinWindow.h"
#include "app/QTarvolinWindowPrompts.h"
#include "document/EDocument.h"
#include "framework/TIOException.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QFileInfo>
#include <QKeyEvent>
#include <QPointer>
#include <QTimer>
#include <limits>
#include <new>

QDocumentReading::QDocumentReading(QTarvolinWindow* window, std::unique_ptr<TDocumentFile::Reading> rest,
                                   const QString& name, int unreadAtOpen)
    : QObject(window), window_(window), view_(window->getView()), rest_(std::move(rest)),
      document_(window->getView()->getDocument()), name_(name), unreadAtOpen_(unreadAtOpen)
{
    document_->setFinisher([this] { finish(); });
    qApp->installEventFilter(this);
    postStep();
}

QDocumentReading::~QDocumentReading()
{
    qApp->removeEventFilter(this);
    if (stillShown())
        document_->setFinisher(nullptr);
}

bool QDocumentReading::stillShown() const
{
    return view_ && view_->getDocument() == document_;
}

void QDocumentReading::postStep()
{
    if (stepPosted_ || !rest_)
        return;
    stepPosted_ = true;
    QTimer::singleShot(0, this, [this] {
        stepPosted_ = false;
        if (rest_ && step(kBlocksPerStep) && rest_)
            postStep();
    });
}

bool QDocumentReading::finish()
{
    while (rest_)
        if (!step(std::numeric_limits<int>::max()))
            return false;
    return true;
}

bool QDocumentReading::step(int count)
{
    // The view took another document: the rest has nowhere to go.
    if (!stillShown()) {
        rest_.reset();
        qApp->removeEventFilter(this);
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
        if (over)
            end();
    } catch (const TIOException&) {
        fail();
        return false;
    } catch (const std::bad_alloc&) {
        fail();
        return false;
    }
    view_->update();
    return true;
}

void QDocumentReading::end()
{
    const int unread = rest_->unreadParts();
    rest_.reset();
    qApp->removeEventFilter(this);
    document_->setFinisher(nullptr);
    deleteLater();
    view_->update();
    // As at open: what could not be read is gone from the document.
    if (unread > 0 && unreadAtOpen_ == 0)
        QTarvolinWindowPrompts::current()->warning(
            window_, tr("Tarvolin"),
            tr("Parts of %1 could not be read and will be lost if the document is saved.")
                .arg(QFileInfo(name_).fileName()));
}

// Damage found after the first screen: the file is refused as it is at open,
// with the same message, and the window keeps nothing of it that a save could
// write over the file.
void QDocumentReading::fail()
{
    rest_.reset();
    qApp->removeEventFilter(this);
    document_->setFinisher(nullptr);
    deleteLater();
    window_->setCurrentFile(QString());
    // The document may be in the middle of a walk that asked for the rest:
    // it goes after that walk is over.
    QPointer<QTarvolinWindow> window(window_);
    EDocument* document = document_;
    QTimer::singleShot(0, window_, [window, document] {
        if (window && window->getView()->getDocument() == document) {
            window->getView()->clear();
            window->setCurrentFile(QString());
        }
    });
    QTarvolinWindowPrompts::current()->warning(
        window_, tr("Tarvolin"),
        tr("Cannot read file %1:\n%2.")
            .arg(name_, QCoreApplication::translate("TDocumentFile", "the file is damaged or incomplete")));
}

bool QDocumentReading::eventFilter(QObject* watched, QEvent* event)
{
    if (rest_ && needsWholeDocument(watched, event))
        finish();
    return false;
}

// Typing and moving the caret in the text are edits above the part still to
// come; everything else may reach the whole document.
bool QDocumentReading::needsWholeDocument(QObject* watched, QEvent* event) const
{
    switch (event->type()) {
    case QEvent::Shortcut:
    case QEvent::ContextMenu: return true;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::KeyPress: break;
    default: return false;
    }
    // Events reach the window system's window before its widgets: only the
    // widget's copy tells where they go.
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget)
        return false;
    QWidget* view = window_->getView();
    if (widget != view && !view->isAncestorOf(widget))
        return true;
    if (event->type() != QEvent::KeyPress)
        return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return true;
    switch (key->key()) {
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Shift: return false;
    // A new paragraph takes the next free number, which a paragraph still
    // to come may hold: the rest is read first.
    case Qt::Key_Return:
    case Qt::Key_Enter: return true;
    default: break;
    }
    // Printable text is typing; any other key may be a command.
    return key->text().isEmpty() || !key->text().at(0).isPrint();
}
