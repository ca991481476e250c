// A view made of plain members for the drawing tests that need a document
// shown somewhere: it runs commands as the window's view does and hands
// presses to the document like the widget.
#pragma once

#include "document/EDocument.h"
#include "document/ESelection.h"
#include "document/ETextFlow.h"
#include "framework/TEventHandlerStack.h"
#include "framework/TTarvolinCommand.h"
#include "framework/TTracker.h"
#include "framework/TView.h"

#include <QUndoStack>
#include <gtest/gtest.h>

#include <memory>

namespace {

// The view contract in plain members, running commands as the window does.
class ScenarioView : public TView {
public:
    explicit ScenarioView(std::unique_ptr<EDocument> document) : document_(std::move(document))
    {
        document_->setView(this);
    }
    ~ScenarioView() override
    {
        setSelection(boost::shared_ptr<ESelection>(), true);
        undo.clear();
        document_.reset();
    }
    EDocument* getDocument() const override { return document_.get(); }
    boost::shared_ptr<ESelection> getSelection() const override { return selection_; }
    void setSelection(const boost::shared_ptr<ESelection>& selection, bool final) override
    {
        if (selection_)
            selection_->remove(this);
        selection_ = selection;
        if (selection_)
            selection_->install(this, final);
    }
    void postCommand(TTarvolinCommand* command) override
    {
        if (!command)
            return;
        if (command->canUndo()) {
            undo.push(command);
            return;
        }
        command->redo();
        delete command;
    }
    void setStatusMessage(const QString&) override {}
    void setScrollHint(const QPoint&) override {}
    void invalidate(const QRegion&) override { ++repaints; }
    void selectionChanged(bool changed) override
    {
        ++selectionChanges;
        if (changed)
            document_->setModified(true);
    }
    TEventHandlerStack& handlerStack(Stack which) override { return stacks_[int(which)]; }
    void updatePalettes() override {}
    void clearPaletteRequests() override {}
    QWidget* dialogParent() const override { return nullptr; }

    // A key as the view hands it on: to the key stack, whose answer is posted.
    void key(int code) { postCommand(stacks_[int(Stack::Key)].reactToKey(code, QString(), false, false)); }
    bool enabled(int id) { return stacks_[int(Stack::Command)].respondsToCommand(id); }
    // A press released where it was made.
    void click(const QPoint& at, bool shift = false, bool control = false)
    {
        std::unique_ptr<TTracker> tracker(document_->getFlow()->reactToMouse(this, at, shift, control));
        if (!tracker)
            return;
        tracker->continueTracking(at);
        tracker->endTracking(at);
    }
    // A menu command as the window posts it: asked of the command stack.
    void command(int id) { postCommand(stacks_[int(Stack::Command)].reactToCommand(id)); }
    // A press, its moves and the release, as the view hands them on.
    void drag(const QPoint& from, const QPoint& to)
    {
        std::unique_ptr<TTracker> tracker(document_->getFlow()->reactToMouse(this, from, false, false));
        ASSERT_NE(tracker, nullptr);
        tracker->continueTracking(from);
        const QPoint step = (to - from) / 10;
        QPoint at = from;
        for (int i = 0; i < 10; ++i) {
            at += step;
            tracker->continueTracking(at);
        }
        tracker->endTracking(at);
    }

    QUndoStack undo;
    int repaints = 0;
    int selectionChanges = 0;

private:
    std::unique_ptr<EDocument> document_;
    boost::shared_ptr<ESelection> selection_;
    TEventHandlerStack stacks_[4];
};

} // namespace
