// Entry point of the editor: builds the application object and runs the
// start-up and shut-down sequence.
#include <QApplication>
#include <QMainWindow>

int main(int argc, char** argv)
{
    QApplication::setOrganizationName("Quennel Software");
    QApplication::setApplicationName("Tarvolin");
    QApplication app(argc, argv);
    QMainWindow window;
    window.setWindowTitle("Tarvolin");
    window.show();
    return app.exec();
}
