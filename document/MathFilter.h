// The rule filter a settled range installs over a parsed equation: it narrows
// the equation to the sub-expression under the range and offers the evaluate
// rules that match it. The calculation core supplies the concrete filter by
// installing a maker at start-up; until then no filter is made at all. The
// interface sits with the text ranges that own and install the filter.
#pragma once

class ETextContainer;
class TView;
class ScriptObject;

class MathFilter {
public:
    // The equation arrives with its keep mark, which the filter then holds: a
    // concrete filter frees the equation when deleted, unless the node arena
    // has been shut down since (an engine closing deletes every node).
    MathFilter(ScriptObject* equation, ETextContainer* container, int from, int to);
    virtual ~MathFilter();
    MathFilter(const MathFilter&) = delete;
    MathFilter& operator=(const MathFilter&) = delete;

    // Joins the view's key, mouse and context-menu stacks above the selection
    // and shows the first matching rule in the status bar.
    virtual void activate(TView* view) = 0;
    // Leaves the three stacks and clears the status bar.
    virtual void deactivate(TView* view) = 0;

    ScriptObject* getEquation() const { return equation_; }
    ETextContainer* getContainer() const { return container_; }
    int getFrom() const { return from_; }
    int getTo() const { return to_; }

    typedef MathFilter* (*Maker)(ScriptObject* equation, ETextContainer* container, int from, int to);
    // Null removes the maker.
    static void setMaker(Maker maker);
    static bool hasMaker();
    // The installed maker's filter, or null when no maker is installed.
    static MathFilter* make(ScriptObject* equation, ETextContainer* container, int from, int to);

private:
    ScriptObject* equation_;
    ETextContainer* container_;
    int from_;
    int to_;

    static Maker maker_;
};
