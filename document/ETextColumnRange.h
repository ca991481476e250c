// A range of whole columns start .. end - 1 of a multi-column section. It
// travels through the clipboard as a "Cols" payload; cutting every column
// cuts the section itself, so a section never loses all its columns.
#pragma once

#include "document/EEditorSelection.h"

class EDocSection;

class ETextColumnRange : public EEditorSelection {
public:
    ETextColumnRange(EDocSection* section, int start, int end);

    TTarvolinCommand* reactToKey(int key, const QString& text, bool shift, bool control) override;
    bool respondsToCommand(int commandId) override;
    TTarvolinCommand* reactToCommand(int commandId) override;
    TEventHandler* getNextHandler() const override;
    QRect rectForm() const override;
    boost::shared_ptr<ESelection> extend(const QPoint& point) override;
    bool canPaste(const TClipping& clipping) const override;
    EEditorSelectionPtr postPasteForm() override;
    EContainer* getContainer() const override;
    std::vector<EParagraph*> getAllParagraphs() override;
    bool matches(const boost::shared_ptr<ESelection>& other) const override;
    ECutResult cut() override;
    TClipping copy(TResolver* resolver) override;
    short getStyle() const override;
    void setStyle(EStyleEntry* entry) override;
    void setFormat(const EParFormat* format) override;

    EEditorSelectionPtr moveToHome() override;
    EEditorSelectionPtr moveToEnd() override;
    EEditorSelectionPtr moveLeft(bool) override;
    EEditorSelectionPtr moveRight(bool) override;
    EEditorSelectionPtr extendLeft() override;
    EEditorSelectionPtr extendRight() override;

    EDocSection* getSection() const { return section_; }
    int getStart() const { return start_; }
    int getEnd() const { return end_; }
    bool coversWholeSection() const;

private:
    EDocSection* section_;
    int start_;
    int end_;
    mutable short style_ = 5;
    mutable bool styleKnown_ = false;
};
