// The caret on a boundary between the columns of a multi-column section (or
// before the first, after the last). It moves from boundary to boundary,
// extends over whole columns, takes copied columns or blocks as new columns
// and makes a new column on Control+Tab.
#pragma once

#include "document/EEditorSelection.h"

class EDocSection;

class ETextColumnInsertion : public EEditorSelection {
public:
    ETextColumnInsertion(EDocSection* section, int index);

    TTarvolinCommand* reactToKey(int key, const QString& text, bool shift, bool control) override;
    bool respondsToCommand(int commandId) override;
    TTarvolinCommand* reactToCommand(int commandId) override;
    TEventHandler* getNextHandler() const override;
    QRect rectForm() const override;
    void draw(EGraphics* g) const override;
    bool isExtended() const override { return false; }
    boost::shared_ptr<ESelection> extend(const QPoint& point) override;
    bool canPaste(const TClipping& clipping) const override;
    EEditorSelectionPtr paste(TClipping& clipping) override;
    EContainer* getContainer() const override;
    bool matches(const boost::shared_ptr<ESelection>& other) const override;

    EEditorSelectionPtr moveToHome() override;
    EEditorSelectionPtr moveToEnd() override;
    EEditorSelectionPtr moveLeft(bool) override;
    EEditorSelectionPtr moveRight(bool) override;
    EEditorSelectionPtr extendLeft() override;
    EEditorSelectionPtr extendRight() override;

    EDocSection* getSection() const { return section_; }
    int getIndex() const { return index_; }

private:
    EDocSection* section_;
    int index_;
};
