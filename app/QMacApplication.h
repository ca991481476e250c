// The application object: the QApplication of the program, which hands the
// platform's file-open requests and application-state changes to the window
// bookkeeping (QAppController) it owns, and keeps anything thrown inside an
// event handler from leaving Qt's event loop.
#pragma once

#include <QApplication>

#include <memory>

class QAppController;

class QMacApplication : public QApplication {
    Q_OBJECT

public:
    QMacApplication(int& argc, char** argv);
    ~QMacApplication() override;

    static QMacApplication* instance() { return instance_; }
    QAppController* controller() const { return controller_.get(); }

    // Every event goes through here: what a handler throws ends at this
    // point with one message for the action instead of ending the program.
    bool notify(QObject* receiver, QEvent* event) override;

protected:
    bool event(QEvent* event) override;

private:
    static QMacApplication* instance_;
    // Null until the controller is built: building it sends this object
    // events, and event() asks whether there is a controller yet.
    std::unique_ptr<QAppController> controller_;
};
