// The registry of descriptor tables. Each subsystem registers one table of its
// own from its registration function at start-up; the selections answer
// command ids by looking the row up here, the element factory learns the
// makers of the rows' stored tags, and the window builds its menus, toolbar
// and tool dock from what is registered here.
#pragma once

#include "framework/TCommandDescriptor.h"
#include "framework/TCommandHandler.h"

#include <QString>
#include <vector>

class TCommandTable {
public:
    struct Menu {
        const char* title;
        int rank;
        std::vector<const TCommandDescriptor*> rows; // separators included
    };

    // Registers a subsystem's menus and rows and gives the element factory the
    // makers of the rows that have a stored tag. A name registered before keeps
    // its first table (start-up functions that share a table may each call
    // this): the call only gives the factory its makers again and answers
    // false. An id that an earlier table already holds is taken over by the
    // later row, in the later table's place.
    static bool registerTable(const char* subsystem, std::vector<TMenuDescriptor> menus,
                              std::vector<TCommandDescriptor> rows);
    static bool isRegistered(const char* subsystem);

    // The row that answers the id, or null for an id no table holds.
    static const TCommandDescriptor* find(int commandId);
    // The row of the id when its handler serves the Locus family, else null.
    template <class Locus>
    static const TCommandDescriptor* rowFor(int commandId, const TCommandHandlerFor<Locus>** handler)
    {
        const TCommandDescriptor* row = find(commandId);
        if (!row || !row->handler)
            return nullptr;
        auto* own = dynamic_cast<const TCommandHandlerFor<Locus>*>(row->handler);
        if (!own)
            return nullptr;
        *handler = own;
        return row;
    }

    // The registered menus by rank, each with its rows in registration order.
    static std::vector<Menu> menus();
    // The rows shown at an extra place, in registration order.
    static std::vector<const TCommandDescriptor*> rowsAt(TCommandDescriptor::Place place);
};
