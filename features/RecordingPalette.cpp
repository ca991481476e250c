// The palette's buttons and their states. The pictures are drawn on white,
// which the mask makes transparent.
#include "features/RecordingPalette.h"

#include "features/ERecordingSection.h"
#include "framework/TCommandIds.h"

#include <QBitmap>
#include <QHBoxLayout>
#include <QIcon>
#include <QPixmap>
#include <QSignalMapper>
#include <QToolButton>

namespace {

// Serves both as the side of the square buttons and as the height the dock is resized to, so the
// two stay equal.
constexpr int kButtonSide = 36;

const char* const kRecordIcon = ":images/Recording/record.png";
const char* const kStopIcon = ":images/Recording/stop.png";
const char* const kPlayIcon = ":images/Recording/play.png";

// Only pixels that are exactly white become transparent, so an off-white edge pixel stays opaque.
QIcon maskedIcon(const char* resource)
{
    QPixmap picture(QString::fromLatin1(resource));
    // A resource that cannot be loaded gives a null pixmap, which has nothing to mask and ends as
    // an empty icon.
    if (!picture.isNull())
        picture.setMask(picture.createMaskFromColor(Qt::white, Qt::MaskInColor));
    return QIcon(picture);
}

} // namespace

RecordingPalette::RecordingPalette(QWidget* parent) : QDockWidget(parent)
{
    setObjectName(QStringLiteral("RecordingPalette"));
    setWindowTitle(tr("Recording Controls"));
    auto* content = new QWidget(this);
    auto* layout = new QHBoxLayout;
    mapper_ = new QSignalMapper(content);
    // One row per button; field is the address of the member pointer that the loop below fills in.
    struct Button {
        QToolButton** field;
        const char* icon;
        const char* tip;
        int id;
        bool enabled;
    };
    // Row order is the order from left to right. The enabled flags match what setState(false,
    // false) gives, so a new palette is right before its first setState. QT_TR_NOOP only marks a
    // tip for translation; tr() looks it up in the loop.
    const Button buttons[] = {
        {&record_, kRecordIcon, QT_TR_NOOP("Start recording"), CommandId::ToggleRecording, true},
        {&comment_, ":images/Recording/comment.png", QT_TR_NOOP("Add comment"), CommandId::CommentRecording,
         false},
        {&clear_, ":images/Recording/clear.png", QT_TR_NOOP("Clear recording"), CommandId::ClearRecording,
         true},
        {&back_, ":images/Recording/backward.png", QT_TR_NOOP("Go back"), CommandId::PlaybackBack, false},
        {&play_, kPlayIcon, QT_TR_NOOP("Play recording"), CommandId::TogglePlayback, true},
        {&forward_, ":images/Recording/forward.png", QT_TR_NOOP("Go forward"), CommandId::PlaybackForward,
         false},
    };
    for (const Button& b : buttons) {
        auto* button = new QToolButton(content);
        button->setIcon(maskedIcon(b.icon));
        button->setToolTip(tr(b.tip));
        button->setFixedSize(kButtonSide, kButtonSide);
        // map() is overloaded, so the cast picks the form without arguments, which finds the
        // button through sender() and emits mappedInt with the id set below.
        connect(button, &QToolButton::clicked, mapper_,
                static_cast<void (QSignalMapper::*)()>(&QSignalMapper::map));
        mapper_->setMapping(button, b.id);
        layout->addWidget(button);
        button->setEnabled(b.enabled);
        *b.field = button;
    }
    connect(mapper_, &QSignalMapper::mappedInt, this, &RecordingPalette::clicked);
    content->setLayout(layout);
    setWidget(content);
    resize(minimumWidth(), kButtonSide);
    setAllowedAreas(Qt::TopDockWidgetArea | Qt::BottomDockWidgetArea);
}

// Clicks are dropped while no section is connected. The palette neither owns the section nor
// learns of its deletion, so connectTo(nullptr) must come before the section goes.
void RecordingPalette::clicked(int commandId)
{
    if (section_)
        section_->toolbarClicked(commandId);
}

// Playback outranks recording: with both flags true the record button shows the stop icon but is
// disabled, and so is the comment button. The play button is never disabled here, so playback can
// always be stopped from it.
void RecordingPalette::setState(bool recording, bool displaying)
{
    record_->setIcon(maskedIcon(recording ? kStopIcon : kRecordIcon));
    record_->setToolTip(recording ? tr("Stop recording") : tr("Start recording"));
    comment_->setEnabled(recording);
    if (displaying) {
        play_->setIcon(maskedIcon(kStopIcon));
        play_->setToolTip(tr("Stop playback"));
        record_->setEnabled(false);
        comment_->setEnabled(false);
        clear_->setEnabled(false);
        back_->setEnabled(true);
        forward_->setEnabled(true);
    } else {
        play_->setIcon(maskedIcon(kPlayIcon));
        play_->setToolTip(tr("Start playback"));
        record_->setEnabled(true);
        clear_->setEnabled(true);
        comment_->setEnabled(recording);
        back_->setEnabled(false);
        forward_->setEnabled(false);
    }
}
