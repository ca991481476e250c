// A table: its arguments are the rows, each a list object of cells.
#pragma once

#include "mathmodel/ScriptCompositeObject.h"

class ScriptTableObject : public ScriptCompositeObject {
public:
    ScriptTableObject(ScriptList* list, bool mover, bool target);
    explicit ScriptTableObject(const std::vector<ScriptNode*>& nodes);
    ScriptTableObject(ScriptPosition* position, const std::vector<ScriptNode*>& nodes);

    ScriptNode* clone() override;
    void accept(ScriptNodeVisitor* visitor) override;
    ScriptNode* substitute(const ScriptBindingsPtr& bindings) override;
    ScriptNode* eval(GEvaluator* evaluator) override;
    const std::string& getClass() const override;
    // The entry under the point: rows (or pieces) are searched in order, and
    // in each row its entries; a row itself is never the answer.
    ScriptObject* childContaining(const QPoint& point) override;

    static const std::string scriptTableClass_;
};
