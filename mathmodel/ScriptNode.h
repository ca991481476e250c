// The base of every expression node, and the node arena that owns them all.
// Nodes are never owned by their parents: each joins the current registry when
// it is built, and a sweep deletes in one pass every node without a keep mark.
// The GUI thread and an engine's evaluator thread both build nodes, so every
// change of the main registry happens under one arena mutex; a thread that
// installs a registry of its own builds into it without touching the main one.
#pragma once

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

#include <boost/shared_ptr.hpp>

class GEvaluator;
class ScriptBindings;
class ScriptList;
class ScriptNode;
class ScriptNodeVisitor;
class ScriptString;

// A registry: the nodes it holds in creation order. The arena owns the main one;
// a holder of a private registry (a document recording, a parse or evaluation
// on a thread of its own) owns its own and is the only thread that uses it.
typedef std::vector<ScriptNode*> ScriptNodeRegistry;
typedef boost::shared_ptr<ScriptBindings> ScriptBindingsPtr;

class ScriptNode {
public:
    ScriptNode();
    ScriptNode(const ScriptNode&) = delete;
    ScriptNode& operator=(const ScriptNode&) = delete;

    // Keep marks: validate marks this node and what it holds, free unmarks.
    virtual void free();
    virtual void shallowFree();
    virtual void validate();

    virtual ScriptNode* clone() = 0;
    virtual const std::string& getType() const = 0;
    virtual bool hasAttribute(const std::string& name);
    virtual ScriptNode* getAttribute(const std::string& name);
    virtual void accept(ScriptNodeVisitor* visitor);

    // Matching answers bindings that extend the given ones, or the empty pointer
    // held by ScriptBindings::fail. A list element matches through listMatch,
    // which receives the first subject cell not yet consumed (null when none is
    // left) and the pattern cell after this element (null for the last one).
    virtual ScriptBindingsPtr match(ScriptNode* subject, const ScriptBindingsPtr& bindings);
    virtual ScriptBindingsPtr listMatch(ScriptList* subject, ScriptList* rest,
                                        const ScriptBindingsPtr& bindings);
    virtual ScriptNode* getMatchContent();
    virtual ScriptBindingsPtr assign(ScriptNode* value, const ScriptBindingsPtr& bindings);
    virtual ScriptNode* substitute(const ScriptBindingsPtr& bindings);
    virtual ScriptNode* eval(GEvaluator* evaluator);

    virtual void attachCondition(ScriptString* condition, ScriptList* args);
    virtual ScriptString* getCondition();
    virtual ScriptList* getConditionArgs();

    virtual ~ScriptNode();

    bool isKept() const { return keep_.load(std::memory_order_relaxed); }
    bool checkCondition(const ScriptBindingsPtr& bindings);

    // The node system.
    static void init();
    static void shutDown();
    static bool isActive();
    static void cleanUp();
    // A thread other than the sweeping one builds nodes only between these two
    // calls (the evaluator thread's bracket): outside it a sweep may take a node
    // whose constructor has not yet finished.
    static void preventCleanUp();
    static void enableCleanUp();
    static bool isCleanUpPrevented();
    // Installs the registry for the calling thread only and answers the one
    // that thread used until now; installing the main registry again ends the
    // thread's own. Other threads keep building into what they had installed,
    // so a recording or a second parser never collects their nodes.
    static ScriptNodeRegistry* swapRegistry(ScriptNodeRegistry* registry);
    // The registry that nodes built on the calling thread join (null when the
    // node system is not running and the thread installed none).
    static ScriptNodeRegistry* currentRegistry();
    // Like cleanUp and nodeCount, acts on the calling thread's current registry.
    static void deleteAll();
    // Number of nodes in the current registry (0 when none is installed).
    static std::size_t nodeCount();
    // Guards the registry and the parse cache; held only for short steps.
    static std::recursive_mutex& arenaMutex();

protected:
    void setKept(bool keep) { keep_.store(keep, std::memory_order_relaxed); }

private:
    static void deleteRegistryNodes(ScriptNodeRegistry* registry);
    static void sweep(ScriptNodeRegistry& nodes);

    // Read by a sweep on the GUI thread while the evaluator thread marks the
    // result it has built (the bracket of preventCleanUp): an atomic flag, so
    // that the mark is a defined write even then.
    std::atomic<bool> keep_;

    static ScriptNodeRegistry* registry_;
    static std::atomic<bool> active_;
    static std::atomic<bool> lockCleanUp_;
    // How many unmatched init calls the running system has seen; see init().
    static int initDepth_;
};

// Keeps the node system running for a scope: starts it when it was not active
// and stops it again at the end; inside a running system it only sweeps.
class ScriptEnable {
public:
    ScriptEnable();
    ~ScriptEnable();
    ScriptEnable(const ScriptEnable&) = delete;
    ScriptEnable& operator=(const ScriptEnable&) = delete;

private:
    bool started_;
};
