// Entry point of the editor: builds the application object and runs the
// start-up and shut-down sequence. There are no command-line options: file
// names given to the process are opened as if the platform had asked.
#include "app/QAppController.h"
#include "app/QMacApplication.h"
#include "app/QTarvolinWidget.h"
#include "app/QTarvolinWindow.h"
#include "app/QUiProbe.h"
#include "app/TStartup.h"
#include "calculation/GGateway.h"
#include "document/EStyleDictionary.h"
#include "document/TextPrefs.h"
#include "features/EPlotPictureReader.h"

#include <QTimer>

#include <cstdio>
#include <cstdlib>

namespace {

class QuitAfterFirstPaint : public QObject {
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

    // The end-to-end scripts' hook; without its variable nothing is installed.
    QUiProbe::installFromEnvironment(&app);

    TStartup::registerElementClasses();
    TStartup::initStaticTables();

    auto* window = new QTarvolinWindow;
    app.controller()->setFirstWindow(window);
    // For timing start-up as a whole process: the program ends as soon as
    // its first window has painted the document.
    QuitAfterFirstPaint quitAfterPaint;
    if (qEnvironmentVariableIsSet("TARVOLIN_QUIT_AFTER_FIRST_PAINT"))
        window->getView()->installEventFilter(&quitAfterPaint);
    window->show();
    app.controller()->postFileOpenRequests(app.arguments().mid(1));

    app.exec();

    TStartup::closeEngine();
    // The engine's thread was let go as it waited on what no stop cuts short
    // (GGateway), or a plot's picture is still being read on its thread: the
    // program ends without waiting for either, and without the shutdown that
    // would free what that thread may still touch. Every window is closed and
    // every file written; the keepers end the engine's processes as the
    // editor ends.
    const bool reading = EPlotPictureReader::stopReading();
    if (GGateway::engineEnding() || reading) {
        std::fflush(nullptr);
        std::_Exit(0);
    }
    TStartup::shutDownSubsystems();
    gStyles = nullptr;
    return 0;
}
