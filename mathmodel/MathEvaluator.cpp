// The base of numeric evaluator nodes (ownership of children and siblings, the
// default walks) and the builder functions that the expression side and the
// drawing code use to assemble trees.
#include "mathmodel/MathEvaluator.h"

#include "mathmodel/DSet.h"
#include "mathmodel/MathEvaluatorLeaves.h"
#include "mathmodel/MathEvaluatorOperators.h"

// Keeps numeric expression trees as first-child and next-sibling links and gives nodes their
// default behaviour. A node reaches its operands through firstChild_ and then along nextSibling_;
// deleting it frees both chains, so a node may belong to one tree only. The cloning helpers and
// link build such chains for subclasses, while the builder functions assemble trees from the
// leaves up. The defaults of evaluate and partialDerivative throw, so a node that supports them
// has to override them.
MathEvaluator::~MathEvaluator()
{
    // The first child's destructor frees its own siblings, so this one delete covers all the
    // children.
    delete firstChild_;
    // Later siblings are deleted in a loop rather than through each other's
    // destructors, so that a sum of thousands of terms cannot exhaust the stack.
    MathEvaluator* sibling = nextSibling_;
    while (sibling) {
        MathEvaluator* following = sibling->nextSibling_;
        // Without this cut the sibling's destructor would free the rest of the chain, and the loop
        // would then delete the same nodes again.
        sibling->nextSibling_ = nullptr;
        delete sibling;
        sibling = following;
    }
}

// This default ignores the variables, which fits nodes that hold none; a node with children or a
// variable must override it, or its copy keeps the old variables.
MathEvaluator* MathEvaluator::cloneWithSubstitutions(DVariable*, DVariable*, DVariable*, DVariable*) const
{
    return clone();
}

double MathEvaluator::evaluate() const
{
    throw MathEvaluateException();
}

bool MathEvaluator::contains(DVariable* v) const
{
    // Only the children are asked, not this node's siblings. A node that itself holds a variable
    // must override this to report it.
    for (const MathEvaluator* c = firstChild_; c; c = c->nextSibling_)
        if (c->contains(v))
            return true;
    return false;
}

void MathEvaluator::gatherVariables(DSet<DVariable*>* set) const
{
    if (firstChild_)
        firstChild_->gatherVariables(set);
    // A parent calls only its first child, so an override has to keep this step or the variables
    // of later siblings are missed. It also means that a call on a linked node gathers from its
    // siblings, unlike contains.
    if (nextSibling_)
        nextSibling_->gatherVariables(set);
}

MathEvaluator* MathEvaluator::partialDerivative(DVariable*) const
{
    throw MathDerivativeException();
}

int MathEvaluator::childCount() const
{
    int n = 0;
    for (const MathEvaluator* c = firstChild_; c; c = c->nextSibling_)
        ++n;
    return n;
}

MathEvaluator* MathEvaluator::cloneChildren() const
{
    MathEvaluator* first = nullptr;
    MathEvaluator* last = nullptr;
    for (const MathEvaluator* c = firstChild_; c; c = c->nextSibling_) {
        MathEvaluator* copy = c->clone();
        // The links between the copies are made here, and last allows appending without walking
        // the new chain again.
        if (last)
            last->nextSibling_ = copy;
        else
            first = copy;
        last = copy;
    }
    return first;
}

MathEvaluator* MathEvaluator::cloneChildrenWith(DVariable* from1, DVariable* to1, DVariable* from2,
                                                DVariable* to2) const
{
    MathEvaluator* first = nullptr;
    MathEvaluator* last = nullptr;
    for (const MathEvaluator* c = firstChild_; c; c = c->nextSibling_) {
        // Both pairs go down in one walk. Swapping x and y in two passes would fail: after x
        // becomes y, the second pass would turn every y into x.
        MathEvaluator* copy = c->cloneWithSubstitutions(from1, to1, from2, to2);
        if (last)
            last->nextSibling_ = copy;
        else
            first = copy;
        last = copy;
    }
    return first;
}

MathEvaluator* MathEvaluator::link(const std::vector<MathEvaluator*>& nodes)
{
    // Old links are overwritten and the last node's is cleared, so former siblings do not come
    // along. Entries must not be null, and a node may appear only once.
    for (size_t i = 0; i < nodes.size(); ++i)
        nodes[i]->nextSibling_ = i + 1 < nodes.size() ? nodes[i + 1] : nullptr;
    return nodes.empty() ? nullptr : nodes.front();
}

MathEvaluator* MN(DVariable* variable)
{
    return new VariableEvaluator(variable);
}
MathEvaluator* MR(double* reference)
{
    return new ReferenceMathEvaluator(reference);
}
MathEvaluator* MNConstant(double value)
{
    return new NumberEvaluator(value);
}
MathEvaluator* MNSymbol(const std::string& name)
{
    return new SymbolMathEvaluator(name);
}

MathEvaluator* MNAdd(MathEvaluator* a, MathEvaluator* b)
{
    // This replaces any sibling a had, so a must arrive without one. The two must be different
    // nodes: passing one pointer twice would make it its own sibling, and walks over the children
    // would never end. For x + x, pass a clone.
    a->setSibling(b);
    return new SumMathEvaluator(a);
}

MathEvaluator* MNSubtract(MathEvaluator* a, MathEvaluator* b)
{
    return new DifferenceMathEvaluator(a, b);
}

MathEvaluator* MNTimes(MathEvaluator* a, MathEvaluator* b)
{
    // The rule of MNAdd holds here too: a comes in unlinked and is not the same node as b.
    a->setSibling(b);
    return new ProductMathEvaluator(a);
}

MathEvaluator* MNDivide(MathEvaluator* a, MathEvaluator* b)
{
    return new QuotientMathEvaluator(a, b);
}
MathEvaluator* MNSquare(MathEvaluator* a)
{
    return new SquareMathEvaluator(a);
}
MathEvaluator* MNCube(MathEvaluator* a)
{
    return new CubeMathEvaluator(a);
}
MathEvaluator* MNPower(MathEvaluator* a, MathEvaluator* b)
{
    return new PowerMathEvaluator(a, b);
}
MathEvaluator* MNRoot(MathEvaluator* a)
{
    return new SqrtMathEvaluator(a);
}
MathEvaluator* MNAbs(MathEvaluator* a)
{
    return new AbsoluteValueMathEvaluator(a);
}
MathEvaluator* MNSignum(MathEvaluator* a)
{
    return new SignumMathEvaluator(a);
}
MathEvaluator* MNFunction(const std::string& name, MathEvaluator* a)
{
    return new FunctionMathEvaluator(name, a);
}

MathEvaluator* MNXCoord(MathEvaluator* a)
{
    if (auto* point = dynamic_cast<PointMathEvaluator*>(a))
        return point->getX()->clone();
    // No separate x expression can be picked out of another kind of node, so the whole node
    // becomes the function's argument.
    return new FunctionMathEvaluator("KXXCoord", a);
}

MathEvaluator* MNYCoord(MathEvaluator* a)
{
    if (auto* point = dynamic_cast<PointMathEvaluator*>(a))
        return point->getY()->clone();
    return new FunctionMathEvaluator("KXYCoord", a);
}
