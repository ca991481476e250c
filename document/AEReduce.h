// Removes a structure (a group, a root, a marker) and leaves the content of
// its first slot in its place; undo wraps the content in the structure again.
#pragma once

#include "framework/TTarvolinCommand.h"

#include <boost/shared_ptr.hpp>

class EEditorSelection;
class ETextComp;
class ETextRange;

class AEReduce : public TTarvolinCommand {
public:
    explicit AEReduce(boost::shared_ptr<ETextRange> range);
    ~AEReduce() override;
    void redo() override;
    void undo() override;
    int id() const override;

private:
    ETextComp* removed_ = nullptr;
    boost::shared_ptr<ETextRange> range_;
    boost::shared_ptr<EEditorSelection> pasted_;
    boost::shared_ptr<EEditorSelection> caret_;
};
