// A drawing for the tool tests with a view that runs commands as the
// window's view does, and a sink that records the tools' messages instead of
// showing a box.
#pragma once

#include "drawing/editor/DDrawingTools.h"
#include "drawing/editor/DToolMessages.h"
#include "drawing/model/DShapeSet.h"
#include "framework/TEventHandlerStack.h"
#include "framework/TTarvolinCommand.h"
#include "framework/TView.h"
#include "tests/drawing/DrawingFixture.h"

#include <QUndoStack>
#include <memory>
#include <vector>

class ToolTestView : public TView {
public:
    EDocument* getDocument() const override { return nullptr; }
    boost::shared_ptr<ESelection> getSelection() const override { return {}; }
    void setSelection(const boost::shared_ptr<ESelection>&, bool) override {}
    void postCommand(TTarvolinCommand* command) override
    {
        if (!command)
            return;
        ++posted;
        // QUndoStack takes ownership and calls redo itself while pushing, so calling redo here as
        // well would run the command twice. A command without undo is run and deleted at once.
        // Either way the caller gives the pointer up.
        if (command->canUndo()) {
            undo.push(command);
            return;
        }
        command->redo();
        delete command;
    }
    void setStatusMessage(const QString&) override {}
    void setScrollHint(const QPoint&) override {}
    void invalidate(const QRegion&) override {}
    TEventHandlerStack& handlerStack(Stack which) override { return stacks_[int(which)]; }
    void updatePalettes() override {}
    void clearPaletteRequests() override {}
    QWidget* dialogParent() const override { return nullptr; }

    QUndoStack undo;
    int posted = 0;

private:
    // Indexed directly with the value of Stack, which must therefore lie between 0 and 3.
    TEventHandlerStack stacks_[4];
};

class ToolFixture : public DrawingFixture {
protected:
    static void SetUpTestSuite()
    {
        DrawingFixture::SetUpTestSuite();
        // Several suites derive from this fixture and each runs this function, but the tools must
        // be registered once per process.
        static bool registered = false;
        if (!registered) {
            DDrawingTools::registerAll();
            DDrawingEnvironment::init();
            registered = true;
        }
    }
    void SetUp() override
    {
        // The sink captures this fixture, so TearDown has to put the previous one back before the
        // fixture is destroyed.
        previousSink_ = DToolMessages::setSink([this](const QString& text) { messages.push_back(text); });
    }
    void TearDown() override
    {
        view.undo.clear();
        DToolMessages::setSink(previousSink_);
    }
    void select(std::initializer_list<DShape*> shapes)
    {
        drawing->unselectAll(false);
        for (DShape* s : shapes)
            drawing->selectShape(s, true, false);
    }
    int shapeCount() const { return drawing->getShapes()->getCount(); }
    // Needs at least one shape, since an empty drawing would give index -1.
    DShape* lastShape() const { return drawing->getShapes()->getItem(shapeCount() - 1); }
    int holderCount() const { return drawing->getConstraints()->getCount(); }
    DConstraintHolder* lastHolder() const { return drawing->getConstraints()->getItem(holderCount() - 1); }
    // Runs a tool as the drawing selection does and posts its command.
    bool runTool(int id)
    {
        TTarvolinCommand* command = drawing->createElement(id);
        if (!command)
            return false;
        view.postCommand(command);
        return true;
    }

    ToolTestView view;
    std::vector<QString> messages;

private:
    DToolMessages::Sink previousSink_;
};
