// The yardstick for the editor's start-up: a bare Qt main window with one menu
// and a text field, shown, painted once and closed. Timed as a whole process
// beside the editor started the same way (bench/StartupBench.cpp). Built
// twice: as bare_window, and as bare_window_linked with the editor's code
// linked in and never called.
//
// bare_window --as-shown <font> <tool buttons> <menu title>... shows what the
// editor's first window shows besides its own work: those menu titles, a
// toolbar of that many buttons with 17-pixel pictures, a status bar, and the
// text field in the document's font.
#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QPixmap>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>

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
    const QStringList arguments = app.arguments();
    const bool asShown = arguments.size() >= 4 && arguments[1] == QLatin1String("--as-shown");
    QMainWindow window;
    const QStringList titles = asShown ? arguments.mid(4) : QStringList(QStringLiteral("&File"));
    for (const QString& title : titles)
        window.menuBar()->addMenu(title)->addAction(QStringLiteral("&Quit"), &app, &QCoreApplication::quit);
    auto* field = new QLineEdit;
    window.setCentralWidget(field);
    if (asShown) {
        field->setFont(QFont(arguments[2], 12));
        QToolBar* tools = window.addToolBar(QStringLiteral("Tools"));
        tools->setIconSize(QSize(17, 17));
        QImage picture(17, 17, QImage::Format_ARGB32_Premultiplied);
        picture.fill(Qt::transparent);
        const int buttons = arguments[3].toInt();
        for (int i = 0; i < buttons; ++i) {
            for (int y = 2; y < 15; ++y)
                picture.setPixel(2 + i % 13, y, 0xff000000u);
            tools->addAction(QIcon(QPixmap::fromImage(picture)), QStringLiteral("Tool %1").arg(i));
        }
        window.statusBar();
    }
    QuitAfterPaint watch;
    field->installEventFilter(&watch);
    window.resize(870, 700);
    window.show();
    return app.exec();
}
