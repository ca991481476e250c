// The view's selection while a recording section plays back: it takes keys,
// presses and commands before anything else in the view, turns Escape, Right
// and Left into the section's stop, forward and back commands, swallows every
// other key and press, and enables only those three commands.
#pragma once

#include "document/ESelection.h"

#include <QPixmap>
#include <boost/enable_shared_from_this.hpp>

class EContainer;
class ERecordingSection;

class ERecordingSelection : public ESelection, public boost::enable_shared_from_this<ERecordingSelection> {
public:
    explicit ERecordingSelection(ERecordingSection* section) : section_(section) {}

    TTarvolinCommand* reactToKey(int key, const QString& text, bool shift, bool control) override;
    TTracker* reactToMouse(TView* view, const QPoint& point, bool shift, bool control) override;
    TTarvolinCommand* reactToDoubleClick(TView* view, const QPoint& point) override;
    TTarvolinCommand* reactToContextMenu(TView* view, const QPoint& globalPoint) override;
    bool respondsToCommand(int commandId) override;
    TTarvolinCommand* reactToCommand(int commandId) override;
    // The section's install first (it asks for the palette), then the key,
    // command and mouse stacks.
    void install(TView* view, bool final) override;
    void remove(TView* view) override;
    TEventHandler* getNextHandler() const override;

    QRect rectForm() const override;
    void draw(EGraphics*) const override {}
    boost::shared_ptr<ESelection> extend(const QPoint&) override { return shared_from_this(); }
    boost::shared_ptr<ESelection> postPasteForm() { return shared_from_this(); }
    bool canCopy() const override { return false; }
    bool canPaste(const TClipping&) const override { return false; }
    EContainer* getContainer() const;
    QPixmap pictureForm() const { return QPixmap(); }
    ERecordingSection* getSection() const { return section_; }

private:
    ERecordingSection* section_;
};
