// Entry point of the editor: builds the application object and runs the
// start-up and shut-down sequence. There are no command-line options: file
// names given to the process are opened as if the platform had asked.
#include "app/QAppController.h"
#include "app/QMacApplication.h"
#include "app/QTarvolinWindow.h"
#include "app/TStartup.h"

int main(int argc, char** argv)
{
    QMacApplication app(argc, argv);
    QApplication::setAttribute(Qt::AA_UseHighDpiPixmaps);
    QApplication::setOrganizationName("Quennel Software");
    QApplication::setOrganizationDomain("quennel.com");
    QApplication::setApplicationName("Tarvolin");

    TStartup::initStaticTables();

    auto* window = new QTarvolinWindow;
    app.controller()->setFirstWindow(window);
    window->show();
    app.controller()->postFileOpenRequests(app.arguments().mid(1));

    app.exec();

    TStartup::closeEngine();
    TStartup::shutDownSubsystems();
    return 0;
}
