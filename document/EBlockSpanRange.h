// Ranges that run across block boundaries of one text flow. Each end is either
// a paragraph end (a paragraph and a position in it) or a flow end (a block
// index, a boundary between blocks). The three concrete ranges differ only in
// the kinds of their two ends, so they share this base; the static helpers
// build whichever selection two ends describe and step one end by keyboard.
#pragma once

#include "document/EEditorSelection.h"

class EDocBlock;
class ETextFlow;

class EBlockSpanRange : public EEditorSelection {
public:
    struct End {
        EParagraph* paragraph = nullptr; // null for a flow end
        int position = 0;                // in the paragraph, or the block index
        static End inParagraph(EParagraph* p, int position) { return End{p, position}; }
        static End atFlow(int index) { return End{nullptr, index}; }
        bool isFlow() const { return paragraph == nullptr; }
    };

    EBlockSpanRange(ETextFlow* flow, End start, End end);
    EBlockSpanRange(const EBlockSpanRange&) = delete;
    EBlockSpanRange& operator=(const EBlockSpanRange&) = delete;

    TTarvolinCommand* reactToKey(int key, const QString& text, bool shift, bool control) override;
    QRegion regionForm() const override;
    boost::shared_ptr<ESelection> extend(const QPoint& point) override;
    bool canPaste(const TClipping& clipping) const override;
    EEditorSelectionPtr postPasteForm() override;
    EContainer* getContainer() const override;
    int getNextPositionInFlow() const override;
    std::vector<EParagraph*> getAllParagraphs() override;
    ECutResult cut() override;
    TClipping copy(TResolver* resolver) override;
    short getStyle() const override;
    void setStyle(EStyleEntry* entry) override;
    void setFormat(const EParFormat* format) override;
    EEditorSelectionPtr moveToHome() override;
    EEditorSelectionPtr moveToEnd() override;
    EEditorSelectionPtr moveLeft(bool) override;
    EEditorSelectionPtr moveRight(bool) override;
    EEditorSelectionPtr moveUp() override;
    EEditorSelectionPtr moveDown() override;
    EEditorSelectionPtr extendLeft() override;
    EEditorSelectionPtr extendRight() override;
    EEditorSelectionPtr extendUp() override;
    EEditorSelectionPtr extendDown() override;
    bool reducesToTextInsertion() const override { return true; }
    bool matches(const boost::shared_ptr<ESelection>& other) const override;
    void movePlaces(const ETextContainer* container, int after, int by) override;

    ETextFlow* getFlow() const { return flow_; }
    End getStart() const { return start_; }
    End getEnd() const { return end_; }

    // The selection between two ends of a flow, the earlier end first: a
    // caret, a paragraph range, a block range or one of the spanning ranges.
    static EEditorSelectionPtr make(ETextFlow* flow, End start, End end);
    // A drag from a position in a paragraph, or from a block boundary, to a
    // point anywhere in the flow.
    static EEditorSelectionPtr expandFromParagraph(EParagraph* p, int position, const QPoint& point);
    static EEditorSelectionPtr expandFromFlow(ETextFlow* flow, int index, const QPoint& point);
    // Keyboard steps of one end, the other end kept; the fallback is answered
    // where the document ends.
    static EEditorSelectionPtr stepStartLeft(EParagraph* p, int s, End end, EEditorSelectionPtr fallback);
    static EEditorSelectionPtr stepStartUp(EParagraph* p, int s, End end, EEditorSelectionPtr fallback);
    static EEditorSelectionPtr stepEndRight(End start, EParagraph* p, int t, EEditorSelectionPtr fallback);
    static EEditorSelectionPtr stepEndDown(End start, EParagraph* p, int t, EEditorSelectionPtr fallback);

    // The position on the line above or below, within the paragraph, or -1
    // when the position is on its first or last line.
    static int lineAbove(EParagraph* p, int position);
    static int lineBelow(EParagraph* p, int position);

protected:
    int indexOf(const End& e) const;

    ETextFlow* flow_;
    End start_;
    End end_;
    mutable short style_ = 0;
    mutable bool styleKnown_ = false;
};
