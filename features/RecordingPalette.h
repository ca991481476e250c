// The Recording Controls palette: a small dock window of six buttons that
// drive the recording section the selection lies in (record, comment, clear,
// back, play, forward). The window owns one, shows it when a section asks and
// connects it to that section; a click becomes one of the section's commands.
#pragma once

#include <QDockWidget>

class ERecordingSection;
class QSignalMapper;
class QToolButton;

class RecordingPalette : public QDockWidget {
    Q_OBJECT

public:
    explicit RecordingPalette(QWidget* parent = nullptr);

    // A later call replaces the section; null disconnects.
    void connectTo(ERecordingSection* section) { section_ = section; }
    ERecordingSection* getSection() const { return section_; }
    // Icons, tool tips and enabled buttons for the section's two flags.
    void setState(bool recording, bool displaying);

    QToolButton* recordButton() const { return record_; }
    QToolButton* commentButton() const { return comment_; }
    QToolButton* clearButton() const { return clear_; }
    QToolButton* backButton() const { return back_; }
    QToolButton* playButton() const { return play_; }
    QToolButton* forwardButton() const { return forward_; }

public slots:
    void clicked(int commandId);

private:
    QSignalMapper* mapper_;
    QToolButton* record_;
    QToolButton* comment_;
    QToolButton* clear_;
    QToolButton* back_;
    QToolButton* play_;
    QToolButton* forward_;
    ERecordingSection* section_ = nullptr;
};
