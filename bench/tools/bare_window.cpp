// The yardstick for the editor's start-up: a bare Qt main window with one menu
// and a text field, shown, painted once and closed. Timed as a whole process
// beside the editor started the same way (bench/StartupBench.cpp).
#include <QApplication>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QTimer>

namespace {

// Ends the program once the watched widget has painted.
class QuitAfterPaint : public QObject {
public:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && !quitting_) {
            quitting_ = true;
            QTimer::singleShot(0, qApp, &QCoreApplication::quit);
        }
        return false;
    }

private:
    bool quitting_ = false;
};

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QMainWindow window;
    window.menuBar()->addMenu(QStringLiteral("&File"))->addAction(QStringLiteral("&Quit"), &app,
                                                                 &QCoreApplication::quit);
    auto* field = new QLineEdit;
    window.setCentralWidget(field);
    QuitAfterPaint watch;
    field->installEventFilter(&watch);
    window.resize(870, 700);
    window.show();
    return app.exec();
}
