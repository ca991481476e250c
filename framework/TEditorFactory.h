// The program's element factory: an ordered table of the stored tags, each
// with the maker of its class. The table order is fixed here; each element
// class registers its own maker (usually from a static registration function
// of that class, called at start-up). A tag whose class has not registered
// answers null, so it reads as a missing marker, and "Calc" never has a class.
//
// Registration from a file-scope initialiser works only when the linker keeps
// that file; classes in the core library should prefer an explicit call.
#pragma once

#include "framework/TElementFactory.h"
#include "framework/TTypeDescriptor.h"

class TEditorFactory : public TElementFactory {
public:
    using Maker = EElement* (*)();

    static TEditorFactory instance_;
    static TEditorFactory* getInstance() { return &instance_; }

    // Sets the maker of a tag of the table; answers false (and changes
    // nothing) for a tag outside it. A later registration replaces an earlier.
    static bool registerMaker(const TTypeDescriptor& tag, Maker maker);
    static bool isRegistered(const TTypeDescriptor& tag);
    // isRegistered(gTagCBlk) without the lookup: lines ask it for every run
    // of characters they read.
    static bool makesCharacterBlocks() { return blockMaker_ != nullptr; }

    // Clears the character-block flag, then answers a new element of the first
    // table entry equal to the tag (setting the flag for "CBlk"), or null.
    EElement* makeElement(const TTypeDescriptor& tag) override;
    // Whether the most recent makeElement made a character block. Only valid
    // right after readElement, which leaves it describing the element it answers.
    bool madeCharacterBlock() const { return blockFlag_; }
    void clearBlockFlag() { blockFlag_ = false; }

private:
    friend class TInStream;
    constexpr TEditorFactory() = default;
    void setBlockFlag(bool made) { blockFlag_ = made; }

    bool blockFlag_ = false;
    static Maker blockMaker_; // the maker registered for "CBlk", if any
};
