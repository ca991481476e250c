// The press on a link and the two commands it posts on release: open the
// target, or (with the Command key) edit the link. Neither enters the undo
// stack; editing marks the document changed so the change is saved.
#pragma once

#include "framework/TTarvolinCommand.h"
#include "framework/TTracker.h"

#include <QString>

class ELink;

class ELinkTracker : public TTracker {
public:
    ELinkTracker(TView* view, const QPoint& point, ELink* link, bool command)
        : TTracker(view, point), link_(link), command_(command)
    {}
    void continueTracking(const QPoint&) override {}
    // A release inside the link posts the command; outside it nothing.
    void endTracking(const QPoint& point) override;

private:
    ELink* link_;
    bool command_;
};

class ALinkAction : public TTarvolinCommand {
public:
    ALinkAction(TView* view, const ELink* link);
    void redo() override;
    int id() const override { return 61; }
    bool canUndo() const override { return false; }

private:
    QString target_;
    bool isFile_;
};

class ALinkOptionsAction : public TTarvolinCommand {
public:
    ALinkOptionsAction(TView* view, ELink* link);
    void redo() override;
    int id() const override { return 62; }
    bool canUndo() const override { return false; }

private:
    ELink* link_;
};
