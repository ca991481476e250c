// A point of the drawing plane as a math object of class "point": two
// arguments, x then y. Nothing in the program makes one yet; the list forms
// of a drawing point go with it.
#pragma once

#include "mathmodel/ScriptCompositeObject.h"

class ScriptPointObject : public ScriptCompositeObject {
public:
    // Shares the list, as composites do.
    explicit ScriptPointObject(ScriptList* arguments);
    ScriptPointObject(ScriptObject* x, ScriptObject* y);
    ScriptPointObject(ScriptPosition* position, ScriptObject* x, ScriptObject* y);

    ScriptNode* clone() override;
    void accept(ScriptNodeVisitor* visitor) override;
    const std::string& getClass() const override;

    static const std::string scriptPointClass_;
};
