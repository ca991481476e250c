// What a numeric evaluator needs from a drawing: the variable a name stands for.
// Expression trees turn symbols into variable leaves through this when a label's
// expression becomes an evaluator; the drawing implements it from a higher layer.
#pragma once

class DVariable;
class QString;

class NamedVariableLookup {
public:
    virtual ~NamedVariableLookup() = default;

    // The variable of that name; made and added to the drawing when there is
    // none, so never null. The record found or made is marked as used.
    virtual DVariable* getNamedVariable(const QString& name) = 0;
};
