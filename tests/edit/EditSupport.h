// A view with a document of chosen paragraphs, laid out, and helpers to click,
// press keys, trigger menu commands and read the paragraphs back as text. Every
// test edits through the view, as the user does.
#pragma once

#include "../document/DocModelSupport.h"
#include "app/QTarvolinWidget.h"
#include "document/EActionRegistry.h"
#include "document/EEditorSelection.h"
#include "document/EParagraph.h"
#include "document/ETextFlow.h"
#include "math/MConstructs.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QUndoStack>
#include <gtest/gtest.h>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace edittest {

using K = EParFormat;

class EditView : public ::testing::Test {
protected:
    void SetUp() override
    {
        docmodel::startModel();
        MConstructs::registerMakers();
        view.reset(new QTarvolinWidget(nullptr));
        // The caret stays as a fresh selection draws it: a blink between two
        // renderings that are compared pixel by pixel, or between a paint and
        // a count of ink, would show as a one-pixel-wide difference.
        view->stopBlinking();
        view->resize(700, 500);
    }
    void TearDown() override { view.reset(); }

    EDocument* doc() const { return view->getDocument(); }
    ETextFlow* flow() const { return doc()->getFlow(); }
    // A test whose edit took the paragraph away fails where it asks for it,
    // rather than crash its program and every later test's verdict with it.
    EParagraph* par(int i) const
    {
        auto* paragraph = static_cast<EParagraph*>(flow()->getElement(i));
        if (!paragraph)
            throw std::out_of_range("there is no paragraph " + std::to_string(i) + ": the document holds "
                                    + std::to_string(blocks()) + " blocks");
        return paragraph;
    }
    QString text(int i) const { return par(i)->stringForm(); }
    int blocks() const { return flow()->getCount(); }
    QUndoStack* undo() const { return view->getUndoStack(); }

    // Replaces the document body by paragraphs of the given kinds and texts.
    void setParagraphs(const std::vector<std::pair<K::ParKind, QString>>& paragraphs)
    {
        view->setSelection(boost::shared_ptr<ESelection>(), true);
        undo()->clear();
        while (flow()->getCount() > 0)
            flow()->removeElement(0)->free();
        for (const auto& entry : paragraphs) {
            auto* p = new EParagraph(entry.first);
            flow()->appendElement(p);
            if (!entry.second.isEmpty())
                p->appendPlainText(entry.second);
        }
        layout();
        caret(0, 0);
    }
    void layout() { docmodel::layOut(doc()); }
    void caret(int paragraph, int position)
    {
        view->setSelection(par(paragraph)->positionToInsertion(position), true);
    }
    void range(int paragraph, int from, int to)
    {
        view->setSelection(par(paragraph)->rangeToSelection(from, to), true);
    }
    EEditorSelection* selection() const
    {
        return dynamic_cast<EEditorSelection*>(view->getSelection().get());
    }

    void key(int code, const QString& text = QString(), Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        QKeyEvent event(QEvent::KeyPress, code, mods, text);
        QApplication::sendEvent(view.get(), &event);
        layout();
    }
    // A click at the point in the view: a press and its release.
    void press(const QPoint& point)
    {
        for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            const Qt::MouseButtons buttons =
                type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
            QMouseEvent event(type, QPointF(point), Qt::LeftButton, buttons, Qt::NoModifier);
            QApplication::sendEvent(view.get(), &event);
        }
    }
    void type(const QString& s)
    {
        for (QChar c : s)
            key(c.isLetter() ? Qt::Key_A + (c.toUpper().unicode() - 'A') : Qt::Key_Space, QString(c));
    }
    bool enabled(int id) const { return view->getSelection() && view->getSelection()->respondsToCommand(id); }
    void command(int id)
    {
        view->getActionRegistry()->actionTriggered(id);
        layout();
    }
    void undoOnce()
    {
        undo()->undo();
        layout();
    }
    void redoOnce()
    {
        undo()->redo();
        layout();
    }
    std::vector<QString> texts() const
    {
        std::vector<QString> out;
        for (int i = 0; i < blocks(); ++i)
            out.push_back(text(i));
        return out;
    }

    std::unique_ptr<QTarvolinWidget> view;
};

} // namespace edittest
