// The bookkeeping of one copy operation over a drawing: which new shape and
// which new variable stand for each old one, so that shared vertices and
// shared value variables are copied once and every reference in the copy
// points into the copy. Variable copies are reported to the operation's
// resolver, which re-links label math to them afterwards.
#pragma once

#include <vector>

class DShape;
class DVariable;
class TResolver;

class DShapeMap {
public:
    explicit DShapeMap(TResolver* resolver) : resolver_(resolver) {}
    DShapeMap(const DShapeMap&) = delete;
    DShapeMap& operator=(const DShapeMap&) = delete;

    void addShapePair(DShape* old, DShape* copy);
    void addVariablePair(DVariable* old, DVariable* copy);
    // The recorded copy (first recorded), null when the shape was not copied.
    DShape* mapShape(DShape* old) const;
    // The newest recorded copy, else a new one made by the shape and recorded.
    DShape* cloneShape(DShape* old);
    DVariable* cloneVariable(DVariable* old);
    TResolver* getResolver() const { return resolver_; }

private:
    std::vector<DShape*> oldShapes_; // pairs i of old and new shapes
    std::vector<DShape*> newShapes_;
    std::vector<DVariable*> oldVariables_; // pairs i of old and new variables
    std::vector<DVariable*> newVariables_;
    TResolver* resolver_; // not owned
};
