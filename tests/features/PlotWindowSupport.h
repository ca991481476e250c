// Shared by the tests of plots in the real window: an engine that keeps each
// request's plot and fresh image path, writes no picture itself and forgets a
// plot that goes, and a plot added to a window's first paragraph.
#pragma once

#include "../document/DocModelSupport.h"

#include "app/QTarvolinWidget.h"
#include "app/QTarvolinWindow.h"
#include "calculation/GGateway.h"
#include "calculation/GPlotTarget.h"
#include "document/EDocument.h"
#include "document/EParagraph.h"
#include "document/ETextFlow.h"
#include "features/E2dPlotter.h"
#include "mathmodel/ScriptList.h"

#include <QTemporaryDir>

#include <utility>
#include <vector>

namespace plotwindowtest {

class AnsweringGateway : public GGateway {
public:
    bool open(TView* view) override
    {
        setWidget(view);
        setOpened(true);
        return true;
    }
    void close() override { setOpened(false); }
    QString engineName() const override { return QStringLiteral("WindowPlotFake"); }
    void do2dPlot(GPlotTarget* plot, E2dPlotSettings*, ScriptList* expressions) override
    {
        if (expressions)
            expressions->free();
        asked.emplace_back(plot, folder.filePath(QStringLiteral("plot-%1.png").arg(asked.size())));
    }
    void forgetPlotter(GPlotTarget* plot) override
    {
        for (auto& request : asked)
            if (request.first == plot)
                request.first = nullptr;
    }
    std::vector<std::pair<GPlotTarget*, QString>> asked;
    QTemporaryDir folder;
};

// The window's first paragraph, where the plots go.
inline EParagraph* firstParagraph(QTarvolinWindow& window)
{
    return static_cast<EParagraph*>(window.getView()->getDocument()->getFlow()->getElement(0));
}

template <class Plot = E2dPlotter>
Plot* addPlot(QTarvolinWindow& window)
{
    EParagraph* paragraph = firstParagraph(window);
    auto* plot = new Plot(1);
    paragraph->appendComponent(plot);
    paragraph->markChanged(true);
    docmodel::layOut(window.getView()->getDocument());
    return plot;
}

} // namespace plotwindowtest
