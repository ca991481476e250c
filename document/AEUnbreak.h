// Backspace at the start of a paragraph that follows a paragraph: the two are
// joined. The joined paragraph takes the format of the one joined to it; undo
// gives the first its own format back and restores the second as it was. A
// label the first paragraph loses with its kind waits in the command, so that
// undo gives back the very label that references follow.
#pragma once

#include "framework/TTarvolinCommand.h"

#include <boost/shared_ptr.hpp>

class EParagraph;
class EParagraphInsertion;
class EParFormat;
class ERefSource;
class EEditorSelection;

class AEUnbreak : public TTarvolinCommand {
public:
    explicit AEUnbreak(boost::shared_ptr<EParagraphInsertion> caret);
    ~AEUnbreak() override;
    void redo() override;
    void undo() override;
    int id() const override;

private:
    boost::shared_ptr<EEditorSelection> caret_;
    int position_ = 0;
    const EParFormat* savedFormat_ = nullptr;
    EParagraph* removed_ = nullptr;
    ERefSource* savedLabel_ = nullptr;
    bool formatChanged_ = false;
};
