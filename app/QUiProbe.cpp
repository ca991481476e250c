// Lines of the probe's file, fields separated by tabs:
//   menu    <title> <item> ...   a menu was shown; a disabled item starts with ~
//   active  <title> <item>       an item of the menu became active (keys or mouse)
//   closed  <title>              the menu was hidden
//   key     <count>              the program took another key press
//   press   <count>              ... another mouse button press
//   release <count>              ... another mouse button release
//   calculation <count>          another calculation's outcome (its answer,
//                                failure or cancellation) reached the document
//   plot <count>                 another engine's answer to a plot (its
//                                picture, failure or refusal of a range)
//                                reached the document
//   idle                         the program waits for input again, after
//                                the input or outcome above and all it set
//                                off (its repaints among it)
//   playback picture <entry> <stage>
//                                a recording's playback shows the picture of
//                                that entry and stage (both from 1)
//   playback held <entry> <stage>
//                                stepping by itself ended at that picture,
//                                which stays shown
//   playback over <entry> <stage>
//                                playback ended
// Titles and items are the texts shown, without mnemonic marks; a menu
// without a title (a context menu) has an empty one.
#include "app/QUiProbe.h"

#include "calculation/GGateway.h"
#include "features/ERecordingSection.h"

#include <QAbstractEventDispatcher>
#include <QAction>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>

namespace {

QString shown(QString text)
{
    text.replace(QLatin1String("&&"), QStringLiteral("\x1"));
    text.remove(QLatin1Char('&'));
    text.replace(QStringLiteral("\x1"), QStringLiteral("&"));
    return text.replace(QLatin1Char('\t'), QLatin1Char(' '));
}

bool isModifier(int key)
{
    switch (key) {
    case 0:
    case Qt::Key_unknown:
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Meta:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
    case Qt::Key_CapsLock:
    case Qt::Key_NumLock: return true;
    default: return false;
    }
}

QString playbackLine(ERecordingSection::PlaybackEvent event, int entry, int stage)
{
    const char* what = "over";
    if (event == ERecordingSection::PlaybackEvent::Picture)
        what = "picture";
    else if (event == ERecordingSection::PlaybackEvent::Held)
        what = "held";
    return QStringLiteral("playback\t%1\t%2\t%3").arg(QLatin1String(what)).arg(entry + 1).arg(stage + 1);
}

} // namespace

QUiProbe* QUiProbe::installFromEnvironment(QObject* parent)
{
    const QString path = qEnvironmentVariable("TARVOLIN_UI_PROBE");
    if (path.isEmpty())
        return nullptr;
    auto* probe = new QUiProbe(path, parent);
    QCoreApplication::instance()->installEventFilter(probe);
    QPointer<QUiProbe> alive(probe);
    ERecordingSection::setPlaybackObserver(
        [alive](ERecordingSection::PlaybackEvent event, int entry, int stage) {
            if (alive)
                alive->write(playbackLine(event, entry, stage));
        });
    GGateway::setOutcomeObserver([alive](GGateway::Outcome outcome) {
        if (alive)
            alive->noteOutcome(outcome == GGateway::Outcome::Plot ? "plot" : "calculation",
                               outcome == GGateway::Outcome::Plot ? &alive->plots_ : &alive->calculations_);
    });
    if (QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance())
        connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, probe, [probe] { probe->noteIdle(); });
    return probe;
}

QUiProbe::QUiProbe(const QString& path, QObject* parent) : QObject(parent), file_(path)
{
    file_.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text);
}

void QUiProbe::write(const QString& line)
{
    if (!file_.isOpen())
        return;
    file_.write(line.toUtf8() + '\n');
    file_.flush();
}

bool QUiProbe::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::Show:
        if (auto* menu = qobject_cast<QMenu*>(watched))
            menuShown(menu);
        break;
    case QEvent::Hide:
        if (auto* menu = qobject_cast<QMenu*>(watched))
            write(QStringLiteral("closed\t") + shown(menu->title()));
        break;
    case QEvent::KeyPress:
    case QEvent::ShortcutOverride: noteKey(event); break;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease: noteButton(event); break;
    default: break;
    }
    return false;
}

void QUiProbe::menuShown(QMenu* menu)
{
    QString line = QStringLiteral("menu\t") + shown(menu->title());
    for (const QAction* action : menu->actions()) {
        if (action->isSeparator() || !action->isVisible())
            continue;
        line += QLatin1Char('\t') + QString(action->isEnabled() ? "" : "~") + shown(action->text());
    }
    write(line);
    // Once per menu: the item the keys or the mouse make active.
    if (!menu->property("tarvolinProbed").toBool()) {
        menu->setProperty("tarvolinProbed", true);
        connect(menu, &QMenu::hovered, this, [this, menu](QAction* action) {
            // A submenu's items are reported by their parents too.
            if (menu->actions().contains(action))
                write(QStringLiteral("active\t") + shown(menu->title()) + QLatin1Char('\t')
                      + shown(action->text()));
        });
    }
}

// A key press reaches the program as a shortcut check and then, unless a
// shortcut took it, as a key press, each passed on to the parents of its
// receiver: one press is counted once, by its time and key.
void QUiProbe::noteKey(QEvent* event)
{
    const auto* key = static_cast<QKeyEvent*>(event);
    if (isModifier(key->key()) || key->isAutoRepeat())
        return;
    if (key->timestamp() == lastTimestamp_ && key->key() == lastKey_)
        return;
    lastTimestamp_ = key->timestamp();
    lastKey_ = key->key();
    busy_ = true;
    write(QStringLiteral("key\t%1").arg(++keys_));
}

void QUiProbe::noteButton(QEvent* event)
{
    const auto* mouse = static_cast<QMouseEvent*>(event);
    if (mouse->timestamp() == lastButtonTimestamp_ && event->type() == lastButtonType_)
        return;
    lastButtonTimestamp_ = mouse->timestamp();
    lastButtonType_ = event->type();
    busy_ = true;
    if (event->type() == QEvent::MouseButtonPress)
        write(QStringLiteral("press\t%1").arg(++presses_));
    else
        write(QStringLiteral("release\t%1").arg(++releases_));
}

void QUiProbe::noteOutcome(const char* kind, int* count)
{
    busy_ = true;
    write(QStringLiteral("%1\t%2").arg(QLatin1String(kind)).arg(++*count));
}

// The event loop is about to wait: everything the input set off that was
// queued (the paints it asked for, work after them) is done.
void QUiProbe::noteIdle()
{
    if (!busy_)
        return;
    busy_ = false;
    write(QStringLiteral("idle"));
}
