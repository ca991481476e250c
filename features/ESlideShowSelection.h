// The selection that is current while a slide show runs. It swallows typing,
// presses and context menus, turns Right, Left and Escape into the next,
// previous and end commands, and enables only those three menu items.
#pragma once

#include "document/ESelection.h"

#include <QPixmap>
#include <boost/enable_shared_from_this.hpp>

class EContainer;

class ESlideShowSelection : public ESelection, public boost::enable_shared_from_this<ESlideShowSelection> {
public:
    TTarvolinCommand* reactToKey(int key, const QString& text, bool shift, bool control) override;
    TTracker* reactToMouse(TView* view, const QPoint& point, bool shift, bool control) override;
    TTarvolinCommand* reactToDoubleClick(TView* view, const QPoint& point) override;
    TTarvolinCommand* reactToContextMenu(TView* view, const QPoint& globalPoint) override;
    bool respondsToCommand(int commandId) override;
    TTarvolinCommand* reactToCommand(int commandId) override;
    // Joins the key, command and mouse stacks (never the context-menu stack).
    void install(TView* view, bool final) override;
    void remove(TView* view) override;
    TEventHandler* getNextHandler() const override { return nullptr; }

    void draw(EGraphics*) const override {}
    boost::shared_ptr<ESelection> extend(const QPoint&) override { return shared_from_this(); }
    bool canCopy() const override { return false; }
    bool isExtended() const override { return false; }
    bool canExtend() const override { return false; }
    boost::shared_ptr<ESelection> postPasteForm() { return shared_from_this(); }
    EContainer* getContainer() const;
    QPixmap pictureForm() const { return QPixmap(); }
};
