// The Calculation menu's engine commands: choosing the engine, starting it
// over this window's view with the plot size of the page, stopping it, and
// its options. While an engine has been started, the choice, the start and
// the options are disabled.
#include "app/QTarvolinWindow.h"

#include "app/QTarvolinWidget.h"
#include "calculation/GGateway.h"
#include "document/EDocument.h"
#include "document/EDocumentPrefs.h"
#include "document/ESelection.h"
#include "framework/TCommandIds.h"

#include <QAction>
#include <QSettings>

#include <cmath>

void QTarvolinWindow::initEngineActions()
{
    connect(maximaAct_, &QAction::triggered, this, [this] { chooseEngine(QStringLiteral("Maxima")); });
    connect(mathematicaAct_, &QAction::triggered, this,
            [this] { chooseEngine(QStringLiteral("Mathematica")); });
    connect(startEngineAct_, &QAction::triggered, this, &QTarvolinWindow::startEngine);
    connect(stopEngineAct_, &QAction::triggered, this, &QTarvolinWindow::stopEngine);
    connect(engineOptionsAct_, &QAction::triggered, this, &QTarvolinWindow::engineOptions);
    const bool running = GGateway::getInstance() && GGateway::getInstance()->isOpen();
    enableEngineChoice(!running);
    stopEngineAct_->setEnabled(running);
}

void QTarvolinWindow::enableEngineChoice(bool enabled)
{
    maximaAct_->setEnabled(enabled);
    mathematicaAct_->setEnabled(enabled);
    startEngineAct_->setEnabled(enabled);
    engineOptionsAct_->setEnabled(enabled);
}

void QTarvolinWindow::chooseEngine(const QString& name)
{
    engineName_ = name;
    maximaAct_->setChecked(name == QLatin1String("Maxima"));
    mathematicaAct_->setChecked(name == QLatin1String("Mathematica"));
    QSettings().setValue(QStringLiteral("math/engineName"), name);
    GGateway::setEngine(name);
}

void QTarvolinWindow::startEngine()
{
    GGateway::setEngine(engineName_);
    GGateway* gateway = GGateway::getInstance();
    if (!gateway)
        return;
    // Plots are drawn at twice the screen size of nine tenths of the page.
    const double printable = view_->getDocument()->getPrefs().getPrintableWidth();
    const int width = static_cast<int>(std::floor(2.0 * printable * 0.9 * view_->logicalDpiX() / 72.0 + 0.5));
    gateway->setPlotSize(width, width * 3 / 4);
    if (!gateway->open(view_))
        return;
    enableEngineChoice(false);
    stopEngineAct_->setEnabled(true);
    if (QAction* computePlot = idAction(CommandId::ComputePlot))
        computePlot->setEnabled(view_->getSelection()
                                && view_->getSelection()->respondsToCommand(CommandId::ComputePlot));
}

void QTarvolinWindow::stopEngine()
{
    if (GGateway* gateway = GGateway::getInstance())
        gateway->close();
    enableEngineChoice(true);
    stopEngineAct_->setEnabled(false);
    if (QAction* computePlot = idAction(CommandId::ComputePlot))
        computePlot->setEnabled(false);
}

void QTarvolinWindow::engineOptions()
{
    GGateway::setEngine(engineName_);
    if (GGateway* gateway = GGateway::getInstance())
        gateway->doOptionsDialog(this);
}
