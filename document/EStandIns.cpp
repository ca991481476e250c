// The waiting stand-ins are few (one per running calculation) and usually
// none: a selection made while none waits notes nothing and costs nothing.
// Positions are only moved, never checked: a note is taken from the very
// state the selection's positions count in.
#include "document/EStandIns.h"

#include "document/EEditorSelection.h"
#include "document/ETextComp.h"
#include "document/ETextContainer.h"

#include <algorithm>
#include <map>
#include <vector>

namespace {

struct Note {
    const ETextComp* standIn;
    const ETextContainer* container;
    int index;
};

std::vector<const ETextComp*>& waiting()
{
    static std::vector<const ETextComp*> standIns;
    return standIns;
}

std::map<EEditorSelection*, std::vector<Note>>& notes()
{
    static std::map<EEditorSelection*, std::vector<Note>> noted;
    return noted;
}

void drop(const ETextComp* standIn)
{
    std::vector<const ETextComp*>& w = waiting();
    w.erase(std::remove(w.begin(), w.end(), standIn), w.end());
}

} // namespace

namespace EStandIns {

void add(const ETextComp* standIn)
{
    if (std::find(waiting().begin(), waiting().end(), standIn) == waiting().end())
        waiting().push_back(standIn);
}

void replaced(const ETextComp* standIn, int count)
{
    drop(standIn);
    const int by = count - 1;
    for (auto it = notes().begin(); it != notes().end();) {
        std::vector<Note>& own = it->second;
        const auto mine =
            std::find_if(own.begin(), own.end(), [&](const Note& n) { return n.standIn == standIn; });
        if (mine != own.end()) {
            const Note gone = *mine;
            own.erase(mine);
            if (by != 0) {
                it->first->movePlaces(gone.container, gone.index, by);
                // Another stand-in after this one in the same container stood
                // further on too, in the state the selection counts in.
                for (Note& other : own)
                    if (other.container == gone.container && other.index > gone.index)
                        other.index += by;
            }
        }
        it = own.empty() ? notes().erase(it) : std::next(it);
    }
}

void remove(const ETextComp* standIn)
{
    drop(standIn);
    for (auto it = notes().begin(); it != notes().end();) {
        std::vector<Note>& own = it->second;
        own.erase(std::remove_if(own.begin(), own.end(), [&](const Note& n) { return n.standIn == standIn; }),
                  own.end());
        it = own.empty() ? notes().erase(it) : std::next(it);
    }
}

void note(EEditorSelection* selection, const ETextContainer* container)
{
    for (const ETextComp* standIn : waiting()) {
        if (standIn->getParent() != container)
            continue;
        const int index = container->indexOf(standIn);
        if (index >= 0)
            notes()[selection].push_back(Note{standIn, container, index});
    }
}

void forget(EEditorSelection* selection)
{
    if (!notes().empty())
        notes().erase(selection);
}

} // namespace EStandIns
