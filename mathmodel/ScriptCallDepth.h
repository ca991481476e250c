// Bounds the nesting of rule-language function calls on one thread. A rule file
// can define a function that calls itself without end; without a bound it would
// run the evaluator thread (or the GUI thread, inside a pattern condition) out
// of stack.
#pragma once

class ScriptCallDepth {
public:
    // Deep enough for recursion over the terms of any realistic expression,
    // shallow enough to stay well inside a thread's default stack.
    static const int maxDepth = 400;

    ScriptCallDepth() { ++depth_; }
    ~ScriptCallDepth() { --depth_; }
    ScriptCallDepth(const ScriptCallDepth&) = delete;
    ScriptCallDepth& operator=(const ScriptCallDepth&) = delete;

    // True when this call lies beyond the bound and must not go deeper.
    bool exceeded() const { return depth_ > maxDepth; }
    static int current() { return depth_; }

private:
    static thread_local int depth_;
};
