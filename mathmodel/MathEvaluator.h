// The numeric form of a formula: a small tree of nodes over doubles that drawings
// use for their constraints, implicit curves and plots. Every node evaluates
// itself, copies itself (also with two variables swapped), tells whether it
// depends on a variable, gathers its variables and builds the tree of its partial
// derivative. Nodes own their first child and their next sibling.
#pragma once

#include "mathmodel/MathEvaluateException.h"
#include <string>
#include <vector>

class DVariable;
template <class T>
class DSet;

class MathEvaluator {
public:
    MathEvaluator() = default;
    explicit MathEvaluator(MathEvaluator* firstChild) : firstChild_(firstChild) {}
    MathEvaluator(const MathEvaluator&) = delete;
    MathEvaluator& operator=(const MathEvaluator&) = delete;
    virtual ~MathEvaluator();

    virtual MathEvaluator* clone() const = 0;
    virtual MathEvaluator* cloneWithSubstitutions(DVariable* from1, DVariable* to1, DVariable* from2,
                                                  DVariable* to2) const;
    virtual double evaluate() const;
    virtual bool contains(DVariable* v) const;
    virtual void gatherVariables(DSet<DVariable*>* set) const;
    virtual MathEvaluator* partialDerivative(DVariable* v) const;

    void setSibling(MathEvaluator* sibling) { nextSibling_ = sibling; }
    MathEvaluator* getFirstChild() const { return firstChild_; }
    MathEvaluator* getNextSibling() const { return nextSibling_; }
    int childCount() const;

protected:
    // Copies of the children, linked as siblings in their order (null when there
    // are none); the substituting form swaps variables on the way down.
    MathEvaluator* cloneChildren() const;
    MathEvaluator* cloneChildrenWith(DVariable* from1, DVariable* to1, DVariable* from2,
                                     DVariable* to2) const;
    // Links the nodes in their order and answers the first (null for none).
    static MathEvaluator* link(const std::vector<MathEvaluator*>& nodes);

    MathEvaluator* firstChild_ = nullptr;
    MathEvaluator* nextSibling_ = nullptr;
};

// Builders: each answers a new node and takes the nodes passed to it as its
// children, in the order given.
MathEvaluator* MN(DVariable* variable);
MathEvaluator* MR(double* reference);
MathEvaluator* MNConstant(double value);
MathEvaluator* MNSymbol(const std::string& name);
MathEvaluator* MNAdd(MathEvaluator* a, MathEvaluator* b);
MathEvaluator* MNSubtract(MathEvaluator* a, MathEvaluator* b);
MathEvaluator* MNTimes(MathEvaluator* a, MathEvaluator* b);
MathEvaluator* MNDivide(MathEvaluator* a, MathEvaluator* b);
MathEvaluator* MNSquare(MathEvaluator* a);
MathEvaluator* MNCube(MathEvaluator* a);
MathEvaluator* MNPower(MathEvaluator* a, MathEvaluator* b);
MathEvaluator* MNRoot(MathEvaluator* a);
MathEvaluator* MNAbs(MathEvaluator* a);
MathEvaluator* MNSignum(MathEvaluator* a);
MathEvaluator* MNFunction(const std::string& name, MathEvaluator* a);
MathEvaluator* MNXCoord(MathEvaluator* a);
MathEvaluator* MNYCoord(MathEvaluator* a);
