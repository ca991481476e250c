// Two nodes kept together by a parser while it assembles a larger object. A
// pair never matches, and visitors that only know math objects do not see it.
#pragma once

#include "mathmodel/ScriptObject.h"

class ScriptPairObject : public ScriptObject {
public:
    ScriptPairObject(ScriptNode* first, ScriptNode* second);

    void free() override;
    void validate() override;
    ScriptNode* clone() override;
    void accept(ScriptNodeVisitor* visitor) override;
    ScriptBindingsPtr match(ScriptNode* subject, const ScriptBindingsPtr& bindings) override;
    ScriptNode* substitute(const ScriptBindingsPtr& bindings) override;
    const std::string& getClass() const override;

    ScriptNode* getFirst() const { return first_; }
    ScriptNode* getSecond() const { return second_; }

    static const std::string scriptPairClass_;

private:
    ScriptNode* first_;
    ScriptNode* second_;
};
