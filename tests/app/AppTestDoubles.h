// Small stand-ins for the handlers, selections and commands that later parts
// of the program provide, each recording what was asked of it so that tests
// can check asking order, forwarding and the command contract.
#pragma once

#include "document/ESelection.h"
#include "framework/TEventLocus.h"
#include "framework/TTarvolinCommand.h"
#include "framework/TTracker.h"

#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <string>
#include <vector>

namespace apptest {

using Log = std::vector<std::string>;

// A command that records its runs and its destruction.
class FakeCommand : public TTarvolinCommand {
public:
    FakeCommand(bool undoable, int id, int* destroyed = nullptr)
        : TTarvolinCommand(QStringLiteral("fake")), undoable_(undoable), id_(id), destroyed_(destroyed)
    {}
    ~FakeCommand() override
    {
        if (destroyed_)
            ++*destroyed_;
    }
    void redo() override { ++redone; }
    void undo() override { ++undone; }
    int id() const override { return id_; }
    bool canUndo() const override { return undoable_; }

    int redone = 0;
    int undone = 0;

private:
    bool undoable_;
    int id_;
    int* destroyed_;
};

// A handler that answers keys and commands as told and logs each question.
class FakeHandler : public TEventHandler {
public:
    FakeHandler(std::string name, Log* log) : name_(std::move(name)), log_(log) {}

    TTarvolinCommand* reactToKey(int key, const QString& text, bool shift, bool control) override
    {
        log_->push_back(name_ + ":key");
        lastKey = key;
        lastText = text;
        lastShift = shift;
        lastControl = control;
        return answerKeys ? new FakeCommand(keyUndoable, 6) : nullptr;
    }
    TTracker* reactToMouse(TView*, const QPoint&, bool, bool) override
    {
        log_->push_back(name_ + ":mouse");
        return nullptr;
    }
    bool respondsToCommand(int id) override
    {
        log_->push_back(name_ + ":responds");
        return std::find(commands.begin(), commands.end(), id) != commands.end();
    }
    TTarvolinCommand* reactToCommand(int id) override
    {
        log_->push_back(name_ + ":command");
        return respondsToCommand(id) ? new FakeCommand(false, 1) : nullptr;
    }
    void suspend() override { log_->push_back(name_ + ":suspend"); }
    void resume() override { log_->push_back(name_ + ":resume"); }

    bool answerKeys = false;
    bool keyUndoable = false;
    std::vector<int> commands;
    int lastKey = 0;
    QString lastText;
    bool lastShift = false;
    bool lastControl = false;

private:
    std::string name_;
    Log* log_;
};

// A locus whose next handler is set by the test.
class FakeLocus : public TEventLocus {
public:
    TEventHandler* getNextHandler() const override { return next; }
    TEventHandler* next = nullptr;
};

// A selection that logs its installations (with the final flag) and counts
// how often it was extended.
class FakeSelection : public ESelection {
public:
    FakeSelection(Log* log, std::string name, bool extended = false)
        : log_(log), name_(std::move(name)), extended_(extended)
    {}

    void install(TView* view, bool final) override
    {
        log_->push_back(name_ + (final ? ":install(final)" : ":install"));
        ESelection::install(view, final);
    }
    void remove(TView* view) override
    {
        log_->push_back(name_ + ":remove");
        ESelection::remove(view);
    }
    void draw(EGraphics*) const override {}
    QRegion regionForm() const override { return region; }
    bool isExtended() const override { return extended_; }
    bool containsPoint(const QPoint&) override { return false; }
    bool canExtend() const override { return extendable; }
    boost::shared_ptr<ESelection> extend(const QPoint& point) override
    {
        ++extensions;
        log_->push_back(name_ + ":extend");
        return boost::shared_ptr<ESelection>(
            new FakeSelection(log_, name_ + "+" + std::to_string(point.x()), true));
    }
    bool respondsToCommand(int id) override
    {
        if (std::find(commands.begin(), commands.end(), id) != commands.end())
            return true;
        return ESelection::respondsToCommand(id);
    }
    TTarvolinCommand* reactToCommand(int id) override
    {
        if (std::find(commands.begin(), commands.end(), id) != commands.end()) {
            log_->push_back(name_ + ":command " + std::to_string(id));
            return new FakeCommand(true, 23);
        }
        return nullptr;
    }
    TEventHandler* getNextHandler() const override { return next; }

    // Where the selection shows; a test moves it as a new layout would.
    QRegion region{10, 10, 2, 16};
    bool extendable = true;
    int extensions = 0;
    std::vector<int> commands;
    TEventHandler* next = nullptr;

private:
    Log* log_;
    std::string name_;
    bool extended_;
};

// Closes every modal box that opens while it lives and keeps their texts, so
// flows that report failures in message boxes can run unattended.
class ModalDismisser {
public:
    ModalDismisser()
    {
        timer_.setInterval(20);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            if (QWidget* modal = QApplication::activeModalWidget()) {
                if (auto* box = qobject_cast<QMessageBox*>(modal))
                    texts.push_back(box->text());
                modal->close();
            }
        });
        timer_.start();
    }
    std::vector<QString> texts;

private:
    QTimer timer_;
};

} // namespace apptest
