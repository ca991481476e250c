// A range of consecutive components of one text container: the container and
// the positions from and to (from not after to). Its concrete forms are the
// paragraph range and the component-list range; this base supplies cutting and
// copying as a "Text" payload, styles, plain text, the moves to its ends and
// the hook that hands a selected equation to the calculation core.
#pragma once

#include "document/EEditorSelection.h"

class ETextComp;
class MathFilter;
#include "document/ETextContainer.h"

class ETextRange : public EEditorSelection {
public:
    ETextRange(ETextContainer* container, int from, int to);
    ~ETextRange() override;
    ETextRange(const ETextRange&) = delete;
    ETextRange& operator=(const ETextRange&) = delete;

    // A settled range inside an equation, while an engine is open, parses the
    // paragraph and puts the calculation core's rule filter above itself; a
    // syntax error is shown in the status bar instead.
    void install(TView* view, bool settled) override;
    void remove(TView* view) override;
    MathFilter* getFilter() const { return filter_; }

    // Makes the rule filter of a settled range, or null, with the status
    // line's text for the equation's syntax error ("Syntax Error" and what
    // the parser could tell of it), empty when there was none. The
    // calculation layer, which parses equations and runs the engine, installs
    // it whenever an engine is chosen; without one a range offers no rules.
    using FilterMaker = MathFilter* (*)(ETextContainer* container, int from, int to, QString& syntaxError);
    static void setFilterMaker(FilterMaker maker);

    bool respondsToCommand(int commandId) override;
    TTarvolinCommand* reactToCommand(int commandId) override;
    QRegion regionForm() const override;
    bool canCopy() const override { return from_ < to_; }
    boost::shared_ptr<ESelection> extend(const QPoint& point) override;
    bool canPaste(const TClipping& clipping) const override;
    ETextContainer* getContainer() const override { return container_; }
    bool matches(const boost::shared_ptr<ESelection>& other) const override;
    void movePlaces(const ETextContainer* container, int after, int by) override;
    ECutResult cut() override;
    TClipping copy(TResolver* resolver) override;
    short getStyle() const override;
    void setStyle(EStyleEntry* entry) override;
    QString textForm() const override;
    EEditorSelectionPtr moveToHome() override;
    EEditorSelectionPtr moveToEnd() override;
    EEditorSelectionPtr moveLeft(bool) override;
    EEditorSelectionPtr moveRight(bool) override;
    bool reducesToTextInsertion() const override { return true; }

    // Moves the end by n, kept within the container's positions; the range
    // counts in the container as it is now.
    void expandBy(int n);
    ETextComp* getFirstComponent() const;
    // Takes the first component out (the caller owns it) and answers it with
    // the caret left at its place.
    std::pair<ETextComp*, EEditorSelectionPtr> removeComponent();
    EEditorSelectionPtr retractPastWhitespace();
    int getFrom() const { return from_; }
    int getTo() const { return to_; }

protected:
    // The kind of the enclosing paragraph, Text outside any paragraph.
    int paragraphKind() const;
    // Takes the rule filter off the view and deletes it, when there is one.
    void dropFilter(TView* view);

    // Owned; set only from a settled install to the matching remove.
    MathFilter* filter_ = nullptr;
    ETextContainer* container_;
    int from_;
    int to_;
    mutable short style_;
    mutable bool styleKnown_ = false;

private:
    static FilterMaker filterMaker_;
};
