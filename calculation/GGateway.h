// The engine gateway as far as the application shell uses it: the current
// gateway, whether it is open, closing it and choosing an engine by name.
// No engine back-end exists yet, so no name makes a gateway: getInstance stays
// null and every window treats the engine as closed.
#pragma once

#include <QString>

class QTarvolinWidget;

class GGateway {
public:
    virtual ~GGateway();

    static GGateway* getInstance() { return instance_; }
    // Nothing when the current engine already has this name; otherwise the
    // current gateway is closed and deleted and the named engine's is made.
    static void setEngine(const QString& name);

    virtual QString engineName() const = 0;
    virtual bool isOpen() const = 0;
    virtual bool open(QTarvolinWidget* view) = 0;
    virtual void close() = 0;

protected:
    // Makes the gateway current, owned from now on; the one it replaces is
    // closed and deleted first. Engine back-ends (and test doubles) come in
    // here; null leaves no gateway.
    static void setInstance(GGateway* gateway);

private:
    static GGateway* instance_;
};
