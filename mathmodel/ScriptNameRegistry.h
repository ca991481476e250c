// The process-wide table of rule-language definitions: name to node. An engine
// fills it when it opens (the default variable, the rule file's declarations),
// templates change it while they are evaluated on the evaluator thread, and
// pattern conditions read it on the GUI thread, so every access is guarded.
// The table does not own its values; whoever stores a value marks it kept.
#pragma once

#include <map>
#include <mutex>
#include <string>

class ScriptNode;

class ScriptNameRegistry {
public:
    static ScriptNameRegistry* getInstance();
    static void shutDown();

    // The definition, or null when the name is undefined.
    ScriptNode* get(const std::string& name) const;
    void put(const std::string& name, ScriptNode* node);
    // Unmarks every value and forgets every name.
    void clearAll();
    // Marks every value kept again. A value may be made of nodes of the tree
    // whose evaluation assigned it (a quoted text's value); freeing that tree
    // unmarks them, and its owner calls this before sweeps may run.
    void keepAll();

private:
    ScriptNameRegistry() = default;
    void freeAllLocked();

    std::map<std::string, ScriptNode*> definitions_;

    static std::recursive_mutex& registryMutex();
    static ScriptNameRegistry* instance;
};
