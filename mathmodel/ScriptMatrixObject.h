// A matrix: its arguments are the rows, each a list object of the row's entries.
#pragma once

#include "mathmodel/ScriptCompositeObject.h"

class ScriptMatrixObject : public ScriptCompositeObject {
public:
    ScriptMatrixObject(ScriptList* list, bool mover, bool target);
    explicit ScriptMatrixObject(const std::vector<ScriptNode*>& nodes);
    ScriptMatrixObject(ScriptPosition* position, const std::vector<ScriptNode*>& nodes);

    ScriptNode* clone() override;
    void accept(ScriptNodeVisitor* visitor) override;
    ScriptNode* substitute(const ScriptBindingsPtr& bindings) override;
    ScriptNode* eval(GEvaluator* evaluator) override;
    const std::string& getClass() const override;
    // The entry under the point: rows (or pieces) are searched in order, and
    // in each row its entries; a row itself is never the answer.
    ScriptObject* childContaining(const QPoint& point) override;

    static const std::string scriptMatrixClass_;
};
