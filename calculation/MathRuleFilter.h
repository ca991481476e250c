// The rule filter a settled selection inside an equation puts in front of its
// own event handling while an engine is open: it narrows the parsed equation
// to the object the selection covers, names the first matching evaluate rule
// in the status line, runs it on Shift+Return, lists every match in a
// context menu, and starts the drag tracker on a press on the selection.
#pragma once

#include "document/MathFilter.h"
#include "framework/TEventHandler.h"

#include <QStringList>
#include <QtGlobal>

#include <functional>
#include <string>
#include <vector>

class AMEvalAction;
class GEvalRule;

class MathRuleFilter final : public MathFilter, public TEventHandler {
public:
    // Keeps the equation; a command that runs a rule takes it over.
    MathRuleFilter(ScriptObject* root, ETextContainer* container, int from, int to);
    ~MathRuleFilter() override;

    // The maker the text range calls, installed at start-up.
    static MathFilter* make(ScriptObject* equation, ETextContainer* container, int from, int to);

    void activate(TView* view) override;
    void deactivate(TView* view) override;

    TTarvolinCommand* reactToKey(int key, const QString& text, bool shift, bool control) override;
    TTracker* reactToMouse(TView* view, const QPoint& point, bool shift, bool control) override;
    TTarvolinCommand* reactToContextMenu(TView* view, const QPoint& globalPoint) override;

    ScriptObject* getSelected() const { return selected_; }
    const std::vector<GEvalRule*>& getRules() const { return rules_; }

    // Shows the rule menu and answers the chosen entry's index, or -1 when it
    // was dismissed. Replaceable so that tests can choose without a pop-up.
    using MenuRunner = std::function<int(TView* view, const QStringList& entries, const QPoint& at)>;
    static void setMenuRunner(MenuRunner runner);
    // A rule's tag as the user reads it: the rule file names the default
    // variable x, and the word x stands for the variable the engine uses.
    static QString shownTag(const std::string& tag);

private:
    AMEvalAction* commandFor(GEvalRule* rule);
    bool engineHasEnded() const;

    // The equation while the filter owns it; null once a command has it.
    ScriptObject* root_;
    // The object the selection covers, or null when none was found.
    ScriptObject* selected_ = nullptr;
    // The matching evaluate rules in rule-file order; owned by the rule set.
    std::vector<GEvalRule*> rules_;
    // The engine the equation and the rules belong to. A filter can outlive
    // it (the selection stays; the rule menu runs an event loop): then it
    // offers nothing and touches neither.
    quint64 session_;
};
