// Entry point of the editor: builds the application object and runs the
// start-up and shut-down sequence. There are no command-line options: file
// names given to the process are opened as if the platform had asked.
#include "app/QAppController.h"
#include "app/QMacApplication.h"
#include "app/QTarvolinWindow.h"
#include "app/TStartup.h"
#include "document/EStyleDictionary.h"
#include "document/TextPrefs.h"

int main(int argc, char** argv)
{
    QMacApplication app(argc, argv);
    QApplication::setAttribute(Qt::AA_UseHighDpiPixmaps);
    QApplication::setOrganizationName("Quennel Software");
    QApplication::setOrganizationDomain("quennel.com");
    QApplication::setApplicationName("Tarvolin");

    // The styles live until the end of main; every layout reaches them
    // through gStyles.
    TextPrefs prefs;
    EStyleDictionary styles(&prefs);
    gStyles = &styles;

    TStartup::initStaticTables();

    auto* window = new QTarvolinWindow;
    app.controller()->setFirstWindow(window);
    window->show();
    app.controller()->postFileOpenRequests(app.arguments().mid(1));

    app.exec();

    TStartup::closeEngine();
    TStartup::shutDownSubsystems();
    gStyles = nullptr;
    return 0;
}
