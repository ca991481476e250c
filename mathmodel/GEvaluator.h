// The evaluator of an open engine as expression trees see it while they are
// evaluated on its thread: it sends a part of a tree to the engine and answers
// the engine's reply, and it puts queries and yes/no questions to the user on
// the GUI thread, waiting for the answer. A null evaluator stands for "no
// engine": declarations and pattern conditions are evaluated with none.
#pragma once

class ScriptNode;
class ScriptQueryObject;
class ScriptVerify;

class GEvaluator {
public:
    virtual ~GEvaluator() = default;

    // Writes the already evaluated tree in the engine's language, waits for the
    // reply and answers it as a new tree.
    virtual ScriptNode* doComputation(ScriptNode* expression) = 0;
    // The user's answer to the query, as a tree.
    virtual ScriptNode* doQuery(ScriptQueryObject* query) = 0;
    // The true or the false atom, never null.
    virtual ScriptNode* doVerify(ScriptVerify* verify) = 0;
};
