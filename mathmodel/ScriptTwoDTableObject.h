// A two-dimensional table: five parts in the order its construct sets; the
// fifth is a list object of rows, each a list object of cells.
#pragma once

#include "mathmodel/ScriptCompositeObject.h"

class ScriptTwoDTableObject : public ScriptCompositeObject {
public:
    ScriptTwoDTableObject(ScriptList* list, bool mover, bool target);
    ScriptTwoDTableObject(ScriptNode* part1, ScriptNode* part2, ScriptNode* part3, ScriptNode* part4,
                          ScriptNode* part5);
    ScriptTwoDTableObject(ScriptPosition* position, ScriptNode* part1, ScriptNode* part2, ScriptNode* part3,
                          ScriptNode* part4, ScriptNode* part5);

    ScriptNode* clone() override;
    void accept(ScriptNodeVisitor* visitor) override;
    ScriptNode* substitute(const ScriptBindingsPtr& bindings) override;
    ScriptNode* eval(GEvaluator* evaluator) override;
    const std::string& getClass() const override;
    // Only the cells of the fifth part are hit.
    ScriptObject* childContaining(const QPoint& point) override;

    static const std::string scriptTwoDTableClass_;
};
