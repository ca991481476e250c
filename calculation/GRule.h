// The three kinds of rule a rule file declares: an evaluate rule offered for a
// selected sub-expression, a shuffle rule offered while a sub-expression is
// dragged within its equation, and a drop rule offered when a whole equation
// is dropped onto part of another. A rule pairs patterns with a result
// template; its trees stay kept for the rule's life.
#pragma once

#include <string>

class ScriptAtom;
class ScriptNode;
class ScriptString;

class GRule {
public:
    explicit GRule(ScriptString* tag);
    virtual ~GRule();
    GRule(const GRule&) = delete;
    GRule& operator=(const GRule&) = delete;

    // The text of menus and of the status line, UTF-8.
    const std::string& getTag() const { return tag_; }

private:
    std::string tag_;
};

class GEvalRule final : public GRule {
public:
    // The kind is one of the shared atoms new, swap, replace and none.
    GEvalRule(ScriptNode* pattern, ScriptNode* result, ScriptString* tag, ScriptAtom* kind);
    ~GEvalRule() override;

    bool matches(ScriptNode* node) const;
    // The substituted template; only for a node this rule matches.
    ScriptNode* apply(ScriptNode* node) const;

    ScriptNode* getPattern() const { return pattern_; }
    ScriptNode* getResultTemplate() const { return resultTemplate_; }
    ScriptAtom* getKind() const { return kind_; }

private:
    ScriptNode* pattern_;
    ScriptNode* resultTemplate_;
    ScriptAtom* kind_;
};

class GShuffleRule final : public GRule {
public:
    GShuffleRule(ScriptNode* pattern, ScriptNode* result, ScriptString* tag);
    ~GShuffleRule() override;

    bool matches(ScriptNode* node) const;
    ScriptNode* apply(ScriptNode* node) const;

    ScriptNode* getPattern() const { return pattern_; }
    ScriptNode* getResultTemplate() const { return resultTemplate_; }

private:
    ScriptNode* pattern_;
    ScriptNode* resultTemplate_;
};

class GDropRule final : public GRule {
public:
    GDropRule(ScriptNode* mover, ScriptNode* target, ScriptNode* result, ScriptString* tag);
    ~GDropRule() override;

    // The target pattern sees what the mover pattern bound.
    bool matches(ScriptNode* mover, ScriptNode* target) const;
    ScriptNode* apply(ScriptNode* mover, ScriptNode* target) const;

    ScriptNode* getMoverPattern() const { return moverPattern_; }
    ScriptNode* getTargetPattern() const { return targetPattern_; }
    ScriptNode* getResultTemplate() const { return resultTemplate_; }

private:
    ScriptNode* moverPattern_;
    ScriptNode* targetPattern_;
    ScriptNode* resultTemplate_;
};
