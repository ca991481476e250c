// Qt cannot carry an exception through its event loop: one that leaves a
// handler ends the program, and the user's unsaved work with it. Each
// delivery therefore catches what its handler throws. The message waits until
// the failed delivery is over, and a second failure while one is waiting or
// shown adds no box: a fault hit on every repaint filled the screen with boxes
// that each repaint under them raised again.
#include "app/QFailureReport.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QPointer>
#include <QWidget>
#include <new>

namespace {

// Paints a widget whose own paint failed: a plain grey field with a cross, so
// that the user sees that something is missing there.
class FailedPaintMarker : public QObject {
public:
    using QObject::QObject;

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Paint)
            return false;
        auto* widget = qobject_cast<QWidget*>(watched);
        // Painting is allowed only inside a paint the widget system started.
        if (widget && widget->testAttribute(Qt::WA_WState_InPaintEvent)) {
            QPainter painter(widget);
            const QRect r = widget->rect().adjusted(0, 0, -1, -1);
            painter.fillRect(r, QColor(0xE4, 0xE4, 0xE4));
            painter.setPen(QColor(0x90, 0x90, 0x90));
            painter.drawRect(r);
            painter.drawLine(r.topLeft(), r.bottomRight());
            painter.drawLine(r.bottomLeft(), r.topRight());
        }
        return true;
    }
};

// An action's text as its menu shows it, without the mnemonic marks.
QString shownText(const QAction* action)
{
    QString text = action->text();
    text.replace(QLatin1String("&&"), QStringLiteral("\x1"));
    text.remove(QLatin1Char('&'));
    text.replace(QStringLiteral("\x1"), QStringLiteral("&"));
    return text.trimmed();
}

} // namespace

QString QFailureReport::Failure::text() const
{
    return what + QLatin1Char('\n')
           + (unchanged
                  ? tr("Nothing was changed.")
                  : tr("The document could not be put back as it was: look it over before you save it."));
}

QFailureReport& QFailureReport::instance()
{
    static QFailureReport report;
    return report;
}

bool QFailureReport::deliver(QObject* receiver, QEvent* event, const std::function<bool()>& delivery)
{
    try {
        return delivery();
    } catch (...) {
        note(describe(receiver, event), std::current_exception());
        if (event->type() == QEvent::Paint)
            stopPainting(qobject_cast<QWidget*>(receiver));
    }
    return false;
}

QString QFailureReport::describe(QObject* receiver, QEvent* event)
{
    const QString command = tr("\"%1\" could not be carried out.");
    switch (event->type()) {
    case QEvent::Paint: return tr("Part of the window could not be drawn.");
    case QEvent::Shortcut:
        if (auto* action = qobject_cast<QAction*>(receiver))
            return command.arg(shownText(action));
        return tr("The key you pressed could not be carried out.");
    case QEvent::KeyPress:
    case QEvent::MouseButtonRelease:
        // A menu item chosen with Return or a click.
        if (auto* menu = qobject_cast<QMenu*>(receiver)) {
            if (const QAction* chosen = menu->activeAction())
                return command.arg(shownText(chosen));
        }
        return event->type() == QEvent::KeyPress ? tr("The key you pressed could not be carried out.")
                                                 : tr("The mouse action could not be carried out.");
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::InputMethod: return tr("The key you pressed could not be carried out.");
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop: return tr("The mouse action could not be carried out.");
    case QEvent::ContextMenu: return tr("The menu could not be shown.");
    default: return tr("A task the program was carrying out could not be finished.");
    }
}

QString QFailureReport::detailOf(std::exception_ptr failure)
{
    try {
        if (failure)
            std::rethrow_exception(failure);
    } catch (const std::bad_alloc&) {
        return tr("There was not enough memory.");
    } catch (const std::exception& e) {
        return QString::fromLocal8Bit(e.what());
    } catch (...) {}
    return QString();
}

void QFailureReport::note(const QString& what, std::exception_ptr failure, bool unchanged)
{
    if (isReporting())
        return;
    failure_.what = what;
    failure_.unchanged = unchanged;
    failure_.detail = detailOf(failure);
    pending_ = true;
    // Shown once the failed delivery is over, not from inside it.
    QMetaObject::invokeMethod(
        this, [this] { showPending(); }, Qt::QueuedConnection);
}

void QFailureReport::showPending()
{
    if (!pending_)
        return;
    pending_ = false;
    // Cleared however the box ends: a failure met while it is up adds none.
    struct Showing {
        bool& flag;
        explicit Showing(bool& f) : flag(f) { flag = true; }
        ~Showing() { flag = false; }
    } showing(showing_);
    const Failure failure = failure_;
    if (show_) {
        show_(failure);
    } else {
        QMessageBox box(QMessageBox::Warning, tr("Tarvolin"), failure.text(), QMessageBox::Ok,
                        QApplication::activeWindow());
        if (!failure.detail.isEmpty())
            box.setInformativeText(tr("Detail: %1").arg(failure.detail));
        box.exec();
    }
}

void QFailureReport::stopPainting(QWidget* widget)
{
    if (!widget || widget->findChild<FailedPaintMarker*>(QString(), Qt::FindDirectChildrenOnly))
        return;
    widget->installEventFilter(new FailedPaintMarker(widget));
    widget->update();
}
