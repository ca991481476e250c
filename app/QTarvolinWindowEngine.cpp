// The Calculation menu's engine commands: choosing the engine, starting it
// over this window's view with the plot size of the page, stopping it, and
// its options. The actions follow the engine's state as the gateway reports
// it, also when the engine ends by itself or another window changed it.
#include "app/QTarvolinWindow.h"

#include "app/QTarvolinWidget.h"
#include "calculation/GGateway.h"
#include "document/EDocument.h"
#include "document/EDocumentPrefs.h"
#include "document/ESelection.h"
#include "framework/TCommandIds.h"

#include <QAction>
#include <QPointer>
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
    syncEngineActions();
}

void QTarvolinWindow::watchGateway()
{
    GGateway* gateway = GGateway::getInstance();
    if (!gateway)
        return;
    connect(gateway, &GGateway::engineReady, this, &QTarvolinWindow::syncEngineActions, Qt::UniqueConnection);
    connect(gateway, &GGateway::engineLost, this, &QTarvolinWindow::syncEngineActions, Qt::UniqueConnection);
}

void QTarvolinWindow::syncEngineActions()
{
    GGateway* gateway = GGateway::getInstance();
    // A window whose choice differs from the current gateway's acts on its
    // own choice at the next start.
    const bool chosen = gateway && gateway->engineName() == engineName_;
    const bool running = gateway && (gateway->isOpen() || gateway->isStarting());
    const bool available = chosen || GGateway::hasEngine(engineName_);
    maximaAct_->setEnabled(!running);
    mathematicaAct_->setEnabled(!running);
    maximaAct_->setChecked(engineName_ == QLatin1String("Maxima"));
    mathematicaAct_->setChecked(engineName_ == QLatin1String("Mathematica"));
    startEngineAct_->setEnabled(!running && available);
    engineOptionsAct_->setEnabled(!running && available);
    stopEngineAct_->setEnabled(running);
    watchGateway();
    if (QAction* computePlot = idAction(CommandId::ComputePlot)) {
        const bool plottable = view_ && view_->getSelection()
                               && view_->getSelection()->respondsToCommand(CommandId::ComputePlot);
        computePlot->setEnabled(plottable && gateway && gateway->isOpen());
    }
}

void QTarvolinWindow::chooseEngine(const QString& name)
{
    if (name == engineName_ && GGateway::getInstance() && GGateway::getInstance()->engineName() == name) {
        syncEngineActions();
        return;
    }
    engineName_ = name;
    QSettings().setValue(QStringLiteral("math/engineName"), name);
    GGateway::setEngine(name);
    syncEngineActions();
}

void QTarvolinWindow::startEngine()
{
    // The engine stopped last may still be ending, its thread waiting on
    // what no stop cuts short: a start now would prepare the rule set and
    // the arena that thread still reaches. It starts once that has ended,
    // with the engine chosen then, should this window still be there.
    if (GGateway::engineEnding()) {
        if (view_)
            view_->setStatusMessage(tr("The engine stopped last is still ending; it starts as soon as that "
                                       "has ended."));
        QPointer<QTarvolinWindow> window(this);
        GGateway::whenNoEngineEnds([window] {
            if (window)
                window->startEngine();
        });
        syncEngineActions();
        return;
    }
    GGateway::setEngine(engineName_);
    GGateway* gateway = GGateway::getInstance();
    if (!gateway) {
        syncEngineActions();
        return;
    }
    watchGateway();
    // Plots are drawn at twice the screen size of nine tenths of the page.
    const int printable = static_cast<int>(view_->getDocument()->getPrefs().getPrintableWidth());
    const int width = static_cast<int>(std::floor(2 * printable * 0.9 * view_->logicalDpiX() / 72.0 + 0.5));
    gateway->setPlotSize(width, width * 3 / 4);
    gateway->open(view_);
    // A gateway that did not open reports why itself; the actions show
    // whatever state it is in now.
    syncEngineActions();
}

void QTarvolinWindow::stopEngine()
{
    if (GGateway* gateway = GGateway::getInstance())
        gateway->close();
    syncEngineActions();
    if (QAction* computePlot = idAction(CommandId::ComputePlot))
        computePlot->setEnabled(false);
}

void QTarvolinWindow::engineOptions()
{
    GGateway::setEngine(engineName_);
    if (GGateway* gateway = GGateway::getInstance())
        gateway->doOptionsDialog(this);
}
