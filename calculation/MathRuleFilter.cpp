// Narrowing from the equation to the selected object, the rule menu, and the
// hand-over of the parsed equation to the command a choice makes.
#include "calculation/MathRuleFilter.h"

#include "calculation/AMEvalAction.h"
#include "calculation/GGateway.h"
#include "calculation/GRule.h"
#include "calculation/GRuleSet.h"
#include "calculation/MathTracker.h"
#include "document/EEditorSelection.h"
#include "document/ETextContainer.h"
#include "document/ETextRange.h"
#include "framework/ANothing.h"
#include "mathmodel/PComponentIterator.h"
#include "mathmodel/ScriptNameRegistry.h"
#include "mathmodel/ScriptNode.h"
#include "mathmodel/ScriptObject.h"
#include "mathmodel/ScriptPosition.h"
#include "mathmodel/ScriptSymbolObject.h"

#include "framework/TView.h"

#include <QAction>
#include <QMenu>
#include <QRegularExpression>

#include <exception>

namespace {
// The runner lives in a function-local static, so it exists from the first call on. The reference
// handed back lets setMenuRunner replace it for later menus.
MathRuleFilter::MenuRunner& menuRunner()
{
    static MathRuleFilter::MenuRunner runner = [](TView* view, const QStringList& entries, const QPoint& at) {
        QMenu menu(view ? view->dialogParent() : nullptr);
        // Rules of an engine that has ended are no longer offered.
        if (GGateway* gateway = GGateway::getInstance())
            QObject::connect(gateway, &GGateway::engineEnded, &menu, &QMenu::close);
        std::vector<QAction*> actions;
        for (const QString& entry : entries)
            actions.push_back(menu.addAction(entry));
        // exec blocks until the user picks or dismisses. A dismissed menu gives null, which equals
        // none of the stored actions, so the loop falls through to -1.
        QAction* chosen = menu.exec(at, actions.empty() ? nullptr : actions.front());
        for (std::size_t i = 0; i < actions.size(); ++i)
            if (actions[i] == chosen)
                return static_cast<int>(i);
        return -1;
    };
    return runner;
}

// An object that is null or has no recorded position gives null, so callers can compare the answer
// with a container without checking first.
ETextContainer* containerOf(ScriptObject* object)
{
    ScriptPosition* position = object ? object->getPosition() : nullptr;
    return position ? position->getStart().getContainer() : nullptr;
}
} // namespace

void MathRuleFilter::setMenuRunner(MenuRunner runner)
{
    menuRunner() = std::move(runner);
}

MathFilter* MathRuleFilter::make(ScriptObject* equation, ETextContainer* container, int from, int to)
{
    return new MathRuleFilter(equation, container, from, to);
}

MathRuleFilter::MathRuleFilter(ScriptObject* root, ETextContainer* container, int from, int to)
    : MathFilter(root, container, from, to), root_(root), session_(GGateway::currentSession())
{
    root_->validate();
    selected_ = root_;
    if (container != containerOf(root_)) {
        // The selection lies in a nested list (a numerator, an exponent):
        // follow the point down to the object of that list.
        const QPoint inside = container->rangeToSelection(from, to)->interiorPoint();
        // The loop ends with null when no child holds the point. The constructor then leaves
        // rules_ empty and selected_ null, a state in which the key, mouse and menu handlers do
        // nothing.
        while (selected_ && containerOf(selected_) != container)
            selected_ = selected_->childContaining(inside);
        if (!selected_)
            return;
    }
    // Goes down as long as one child still covers the whole range. The indices from and to count
    // within container, so this runs only after selected_ has reached an object of that list.
    auto descend = [&] {
        while (ScriptObject* child = selected_->childContainingRange(from, to))
            selected_ = child;
    };
    descend();
    // When markMovers answers true, the object's children are asked again, since the first descent
    // had stopped at this object.
    if (selected_->markMovers(from, to))
        descend();
    try {
        // The rules are matched once, here. The handlers later use only this stored list, and a
        // throw empties it so that no partial result is offered.
        GRuleSet::getInstance()->evaluateEval(selected_, root_, rules_);
    } catch (const std::exception&) {
        // A rule whose condition cannot be evaluated is not offered.
        rules_.clear();
    }
}

MathRuleFilter::~MathRuleFilter()
{
    // An engine closing shuts the arena down with every node in it.
    if (root_ && !engineHasEnded() && ScriptNode::isActive()) {
        // root_ is still set only if no command took the equation, so the tree is freed either
        // here or by its new owner, not by both.
        root_->free();
        ScriptNode::cleanUp();
    }
}

// Session numbers are compared rather than gateway pointers, so an engine started after the old
// one ended also counts as a different engine.
bool MathRuleFilter::engineHasEnded() const
{
    return GGateway::currentSession() != session_;
}

void MathRuleFilter::activate(TView* view)
{
    view->addKeyHandler(this);
    view->addMouseHandler(this);
    view->addContextMenuHandler(this);
    view->setStatusMessage(rules_.empty() ? QStringLiteral("No Action Possible")
                                          : shownTag(rules_.front()->getTag()));
}

void MathRuleFilter::deactivate(TView* view)
{
    view->removeKeyHandler(this);
    view->removeMouseHandler(this);
    view->removeContextMenuHandler(this);
    view->setStatusMessage(QString());
}

// With a default variable t, the tag "Expand x in exp" is shown as "Expand t in exp": the word
// boundaries keep the x inside exp. A missing, empty or x variable leaves the tag as it is.
QString MathRuleFilter::shownTag(const std::string& tag)
{
    QString shown = QString::fromStdString(tag);
    auto* variable = ScriptNode::isActive()
                         ? dynamic_cast<ScriptSymbolObject*>(ScriptNameRegistry::getInstance()->get("defVar"))
                         : nullptr;
    if (!variable || variable->text() == "x" || variable->text().empty())
        return shown;
    static const QRegularExpression word(QStringLiteral("\\bx\\b"));
    return shown.replace(word, QString::fromStdString(variable->text()));
}

// Each null return comes before the hand-over, so the filter still owns the equation then. Once
// the command is made, root_ is null, which keeps the destructor from freeing the tree and makes
// the key and menu handlers decline further requests.
AMEvalAction* MathRuleFilter::commandFor(GEvalRule* rule)
{
    ScriptPosition* position = selected_->getPosition();
    ETextContainer* container = containerOf(selected_);
    if (!position || !container)
        return nullptr;
    auto range = boost::dynamic_pointer_cast<ETextRange>(
        container->rangeToSelection(position->getStart().getIndex(), position->getEnd().getIndex()));
    if (!range)
        return nullptr;
    auto* command = new AMEvalAction(range, rule, root_, selected_);
    root_ = nullptr;
    return command;
}

TTarvolinCommand* MathRuleFilter::reactToKey(int key, const QString&, bool shift, bool)
{
    if (key != Qt::Key_Return || !shift || rules_.empty() || !root_ || !selected_ || engineHasEnded())
        return nullptr;
    return commandFor(rules_.front());
}

TTracker* MathRuleFilter::reactToMouse(TView* view, const QPoint& point, bool, bool)
{
    // root_ is not needed here, because the tracker parses the paragraph again and works on its
    // own tree.
    if (!selected_ || engineHasEnded() || !selected_->containsPoint(point))
        return nullptr;
    return new MathTracker(view, point);
}

TTarvolinCommand* MathRuleFilter::reactToContextMenu(TView* view, const QPoint& globalPoint)
{
    if (rules_.empty() || !root_ || !selected_ || engineHasEnded())
        return nullptr;
    QStringList entries;
    for (GEvalRule* rule : rules_)
        entries << shownTag(rule->getTag());
    // Entries were added in the order of rules_, so the answered index selects the rule directly.
    const int chosen = menuRunner()(view, entries, globalPoint);
    // The menu runs an event loop, in which the engine may have ended.
    if (chosen < 0 || chosen >= static_cast<int>(rules_.size()) || engineHasEnded())
        return new ANothing();
    TTarvolinCommand* command = commandFor(rules_[static_cast<std::size_t>(chosen)]);
    // Once the menu has been shown the answer is not null, even when no command could be made.
    return command ? command : new ANothing();
}
