// A named constant compared by identity. Exactly nine exist, made when the node
// system starts: the truth values, the undefined value, the two directions of a
// one-sided limit and the four rule actions. They keep their marks for the life
// of the node system and every copy of an atom is the atom itself.
#pragma once

#include <string>

#include "mathmodel/ScriptNode.h"

class ScriptAtom : public ScriptNode {
public:
    explicit ScriptAtom(ScriptString* name);

    void free() override;
    void validate() override;
    ScriptNode* clone() override;
    const std::string& getType() const override;
    void accept(ScriptNodeVisitor* visitor) override;
    ScriptBindingsPtr match(ScriptNode* subject, const ScriptBindingsPtr& bindings) override;
    ScriptBindingsPtr assign(ScriptNode* value, const ScriptBindingsPtr& bindings) override;

    ScriptString* getName() const { return name_; }

    static const std::string scriptAtomType_;

    static ScriptAtom* trueNode;
    static ScriptAtom* falseNode;
    static ScriptAtom* undefinedNode;
    static ScriptAtom* aboveNode;
    static ScriptAtom* belowNode;
    static ScriptAtom* newNode;
    static ScriptAtom* swapNode;
    static ScriptAtom* replaceNode;
    static ScriptAtom* noneNode;

private:
    ScriptString* name_;
};
