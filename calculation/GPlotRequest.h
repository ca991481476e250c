// One plot request while a back-end builds it. Building may run the plot's
// options dialog for a missing range, and that dialog's event loop lets
// anything happen meanwhile: the engine can be lost or stopped, its gateway
// replaced, the plot's document closed. The request notices, so that nothing
// is sent to an engine that has gone, nothing touches the expressions that
// went with its arena, and the plot, when it is still there, hears why no
// picture comes instead of waiting for one.
#pragma once

#include <QPointer>
#include <QtGlobal>

#include <memory>

class GGateway;
class GPlotTarget;
class ScriptList;

class GPlotRequest {
public:
    GPlotRequest(GGateway* gateway, GPlotTarget* plot);

    // The plot's options dialog: true when the user accepted and the request
    // still stands; false after a cancel or an interruption.
    bool askOptions();
    // The engine or the plot went while the dialog was open. The caller then
    // touches neither its gateway, nor the expressions, nor the plot, and
    // ends the request with abandon().
    bool interrupted() const;
    // Ends an interrupted request: the expressions are released when their
    // engine still runs, and a plot that is still there and whose user had
    // accepted the dialog is told that the engine stopped first.
    void abandon(ScriptList* expressions);

private:
    bool engineGone() const;

    QPointer<GGateway> gateway_;
    quint64 session_;
    GPlotTarget* plot_;
    std::weak_ptr<const void> plotAlive_;
    bool accepted_ = false;
};
