// The gateway of an engine whose back-end is not part of this build: it can
// be chosen, so settings and menus stay consistent, but opening it fails with
// a message that says so, and it never runs a worker.
#pragma once

#include "calculation/GGateway.h"

class GUnavailableGateway final : public GGateway {
    Q_OBJECT

public:
    explicit GUnavailableGateway(const QString& name);

    bool open(TView* view) override;
    void close() override;
    QString engineName() const override { return name_; }
    // Why open failed, for the message and for tests.
    QString failureMessage() const;

private:
    QString name_;
};
