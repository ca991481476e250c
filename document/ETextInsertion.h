// A caret in a text container: the container, a position between its
// components and the style that typing there uses. Its concrete forms are the
// paragraph caret and the component-list caret; this base supplies the caret
// drawing, word selection, pasting of text payloads and the style commands.
#pragma once

#include "document/EEditorSelection.h"

class ETextComp;
#include "document/ETextContainer.h"

class ETextInsertion : public EEditorSelection {
public:
    ETextInsertion(ETextContainer* container, int position);
    ETextInsertion(const ETextInsertion&) = delete;
    ETextInsertion& operator=(const ETextInsertion&) = delete;

    TTarvolinCommand* reactToDoubleClick(TView* view, const QPoint& point) override;
    TTarvolinCommand* reactToCommand(int commandId) override;
    QRect rectForm() const override;
    void draw(EGraphics* g) const override;
    bool isExtended() const override { return false; }
    boost::shared_ptr<ESelection> extend(const QPoint& point) override;
    bool canPaste(const TClipping& clipping) const override;
    EEditorSelectionPtr paste(TClipping& clipping) override;
    ETextContainer* getContainer() const override { return container_; }
    bool matches(const boost::shared_ptr<ESelection>& other) const override;
    void movePlaces(const ETextContainer* container, int after, int by) override;
    short getStyle() const override { return style_; }
    void setStyle(EStyleEntry* entry) override;
    EEditorSelectionPtr moveToHome() override;
    EEditorSelectionPtr moveToEnd() override;
    bool reducesToTextInsertion() const override { return true; }

    // Inserts the component at the caret and answers the range over it.
    EEditorSelectionPtr insertComponent(ETextComp* component);
    // The word (or lone structure or space) at the caret.
    EEditorSelectionPtr selectWord();
    int getPosition() const { return position_; }

protected:
    ETextContainer* container_;
    int position_;
    short style_;
};
