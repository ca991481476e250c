// The view's selection while the user works inside a drawing. It holds no
// shapes itself (the drawing keeps what is selected); it stands for the
// drawing on the view's key, command and context-menu stacks, turns menu
// commands and tool ids into drawing commands and answers their enabling.
#pragma once

#include "document/ESelection.h"

#include <QPixmap>
#include <QPoint>
#include <QString>
#include <boost/enable_shared_from_this.hpp>
#include <functional>
#include <vector>

class DDrawingEnvironment;
class EContainer;

class DrawingSelection final : public ESelection, public boost::enable_shared_from_this<DrawingSelection> {
public:
    // One entry of the context menu: its text, command id and whether it is enabled;
    // an id of 0 is a separator.
    struct MenuEntry {
        QString text;
        int commandId;
        bool enabled;
    };
    // Shows the entries at the global point and answers the chosen command
    // id, or 0 when the menu was dismissed. Tests put a runner of their own.
    using MenuRunner = std::function<int(TView*, const std::vector<MenuEntry>&, const QPoint&)>;
    static void setMenuRunner(MenuRunner runner);

    explicit DrawingSelection(DDrawingEnvironment* drawing);

    TTarvolinCommand* reactToKey(int key, const QString& text, bool shift, bool control) override;
    TTarvolinCommand* reactToDoubleClick(TView* view, const QPoint& point) override;
    TTarvolinCommand* reactToContextMenu(TView* view, const QPoint& globalPoint) override;
    bool respondsToCommand(int commandId) override;
    TTarvolinCommand* reactToCommand(int commandId) override;
    TEventHandler* getNextHandler() const override;
    QRect rectForm() const override;
    void draw(EGraphics*) const override {}
    bool canExtend() const override { return false; }
    boost::shared_ptr<ESelection> extend(const QPoint&) override { return shared_from_this(); }
    bool canCopy() const override;
    bool canPaste(const TClipping& clipping) const override;
    // Merges a drawing clipping into the drawing; nothing else is taken.
    boost::shared_ptr<EEditorSelection> paste(TClipping& clipping) override;

    EContainer* getContainer() const;
    DDrawingEnvironment* getDrawing() const { return drawing_; }
    QPixmap pictureForm() const;
    bool matches(const boost::shared_ptr<ESelection>& other) const;
    // The context menu as it would show now.
    std::vector<MenuEntry> contextMenuEntries() const;

private:
    DDrawingEnvironment* drawing_; // not owned
};
