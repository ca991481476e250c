// The application object: the QApplication of the program, which hands the
// platform's file-open requests and application-state changes to the window
// bookkeeping (QAppController) it owns.
#pragma once

#include <QApplication>

class QAppController;

class QMacApplication : public QApplication {
    Q_OBJECT

public:
    QMacApplication(int& argc, char** argv);
    ~QMacApplication() override;

    static QMacApplication* instance() { return instance_; }
    QAppController* controller() const { return controller_; }

protected:
    bool event(QEvent* event) override;

private:
    static QMacApplication* instance_;
    QAppController* controller_;
};
