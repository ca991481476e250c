// The base of every node that stands for mathematics. Besides the node base it
// may carry its document position, a condition that a pattern match must meet,
// and the mover and target flags that mark the sub-expression a user drags and
// the place it is dropped on. It also keeps the parse cache, which turns each
// structured document component into a tree only once between two sweeps.
#pragma once

#include <map>
#include <string>
#include <utility>

#include "mathmodel/ScriptNode.h"

class EStructComp;
class MathEvaluator;
class NamedVariableLookup;
class QPoint;
class ScriptPosition;

class ScriptObject : public ScriptNode {
public:
    ScriptObject(bool mover, bool target);
    explicit ScriptObject(ScriptPosition* position);

    void free() override;
    void validate() override;
    const std::string& getType() const override;
    bool hasAttribute(const std::string& name) override;
    ScriptNode* getAttribute(const std::string& name) override;
    void accept(ScriptNodeVisitor* visitor) override;
    void attachCondition(ScriptString* condition, ScriptList* args) override;
    ScriptString* getCondition() override;
    ScriptList* getConditionArgs() override;

    virtual bool canMakeEvaluator();
    // A new numeric evaluator over the drawing's variables, owned by the caller;
    // null when the object has no numeric form.
    virtual MathEvaluator* makeEvaluator(NamedVariableLookup* drawing);
    virtual const std::string& getClass() const = 0;
    virtual ScriptObject* childContaining(const QPoint& point);
    virtual ScriptObject* childContainingRange(int start, int end);
    // Marks the part covering the component range as the mover; answers whether
    // the object had to regroup its arguments for that.
    virtual bool markMovers(int start, int end);
    virtual void clearMovers();
    virtual void attachExpression(ScriptNode* operand);
    virtual bool isNumeric();
    virtual double numericValue();

    bool hasPosition() const { return position_ != nullptr; }
    ScriptPosition* getPosition() const { return position_; }
    // The previous position, if any, loses its keep mark.
    void setPosition(ScriptPosition* position);
    bool isMover() const { return mover_; }
    void setMover(bool mover) { mover_ = mover; }
    bool isTarget() const { return target_; }
    void setTarget(bool target) { target_ = target; }
    bool containsPoint(const QPoint& point) const;

    // The cache is kept per registry: a tree cached by a parse on one thread
    // must never be handed to a parse building into another registry, which
    // may sweep or delete it independently.
    static ScriptObject* getCachedParse(EStructComp* component);
    static void setCachedParse(EStructComp* component, ScriptObject* object);
    static void clearParseCache();
    // Forgets only the trees cached while the registry was current.
    static void clearParseCache(const ScriptNodeRegistry* registry);

    static const std::string scriptMathType_;

protected:
    // The fallback of every math object's accept: the object family, then the node.
    void acceptAsObject(ScriptNodeVisitor* visitor);

private:
    ScriptString* condition_;
    ScriptList* conditionArgs_;
    ScriptPosition* position_;
    bool mover_;
    bool target_;

    static std::map<std::pair<const ScriptNodeRegistry*, EStructComp*>, ScriptObject*> parse_cache;
};
