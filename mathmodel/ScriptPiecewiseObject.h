// A split (piecewise) definition: its arguments are the pieces, each a list
// object of the piece's parts. Its class text is "Piecewise", capital P.
#pragma once

#include "mathmodel/ScriptCompositeObject.h"

class ScriptPiecewiseObject : public ScriptCompositeObject {
public:
    ScriptPiecewiseObject(ScriptList* list, bool mover, bool target);
    explicit ScriptPiecewiseObject(const std::vector<ScriptNode*>& nodes);
    ScriptPiecewiseObject(ScriptPosition* position, const std::vector<ScriptNode*>& nodes);

    ScriptNode* clone() override;
    void accept(ScriptNodeVisitor* visitor) override;
    ScriptNode* substitute(const ScriptBindingsPtr& bindings) override;
    ScriptNode* eval(GEvaluator* evaluator) override;
    const std::string& getClass() const override;
    // The entry under the point: rows (or pieces) are searched in order, and
    // in each row its entries; a row itself is never the answer.
    ScriptObject* childContaining(const QPoint& point) override;

    static const std::string scriptPiecewiseClass_;
};
