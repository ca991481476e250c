// The caret-blink worker of a view: sleeps half the platform's cursor flash
// time and toggles the caret's visibility, until the view ends it.
#pragma once

#include <QThread>
#include <atomic>

class QTarvolinWidget;

class ECursorBlinkThread : public QThread {
    Q_OBJECT

public:
    explicit ECursorBlinkThread(QTarvolinWidget* view);
    void end() { running_ = false; }
    bool isRunning() const { return running_; }

protected:
    void run() override;

private:
    QTarvolinWidget* view_;
    std::atomic<bool> running_{true};
};
