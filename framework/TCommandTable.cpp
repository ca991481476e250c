// Tables are kept in registration order, which is the order of their rows in
// a shared menu; an index by id serves the lookups that every enabling of the
// window's actions makes (one per action each time the selection changes).
#include "framework/TCommandTable.h"

#include "framework/TEditorFactory.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <unordered_map>

namespace {

struct Table {
    QString name;
    std::vector<TMenuDescriptor> menus;
    std::vector<TCommandDescriptor> rows;
};

struct Registry {
    // Each table stays where it was allocated, so row pointers stay valid.
    std::vector<std::unique_ptr<Table>> tables;
    std::unordered_map<int, const TCommandDescriptor*> byId;
};

Registry& registry()
{
    static Registry r;
    return r;
}

bool isOwnRow(const TCommandDescriptor& row)
{
    return TCommandTable::find(row.commandId) == &row;
}

} // namespace

bool TCommandTable::registerTable(const char* subsystem, std::vector<TMenuDescriptor> menus,
                                  std::vector<TCommandDescriptor> rows)
{
    Registry& r = registry();
    const QString name = QString::fromLatin1(subsystem);
    for (const auto& known : r.tables)
        if (known->name == name) {
            // The factory may have been handed other makers since (tests do).
            for (const TCommandDescriptor& row : known->rows)
                if (row.makesElement())
                    TEditorFactory::registerMaker(row.tag, row.maker);
            return false;
        }
    auto table = std::make_unique<Table>();
    table->name = name;
    table->menus = std::move(menus);
    table->rows = std::move(rows);
    for (const TCommandDescriptor& row : table->rows) {
        if (row.commandId != 0)
            r.byId[row.commandId] = &row;
        if (row.makesElement())
            TEditorFactory::registerMaker(row.tag, row.maker);
    }
    r.tables.push_back(std::move(table));
    return true;
}

bool TCommandTable::isRegistered(const char* subsystem)
{
    const QString name = QString::fromLatin1(subsystem);
    const auto& tables = registry().tables;
    return std::any_of(tables.begin(), tables.end(), [&](const auto& t) { return t->name == name; });
}

const TCommandDescriptor* TCommandTable::find(int commandId)
{
    const auto& byId = registry().byId;
    const auto it = byId.find(commandId);
    return it == byId.end() ? nullptr : it->second;
}

std::vector<TCommandTable::Menu> TCommandTable::menus()
{
    std::vector<Menu> made;
    for (const auto& table : registry().tables)
        for (const TMenuDescriptor& menu : table->menus) {
            const bool known = std::any_of(made.begin(), made.end(), [&](const Menu& m) {
                return std::strcmp(m.title, menu.title) == 0;
            });
            if (!known)
                made.push_back({menu.title, menu.rank, {}});
        }
    std::stable_sort(made.begin(), made.end(), [](const Menu& a, const Menu& b) { return a.rank < b.rank; });
    for (Menu& menu : made)
        for (const auto& table : registry().tables)
            for (const TCommandDescriptor& row : table->rows)
                if (row.menu && std::strcmp(row.menu, menu.title) == 0
                    && (row.isSeparator() || isOwnRow(row)))
                    menu.rows.push_back(&row);
    return made;
}

std::vector<const TCommandDescriptor*> TCommandTable::rowsAt(TCommandDescriptor::Place place)
{
    std::vector<const TCommandDescriptor*> rows;
    for (const auto& table : registry().tables)
        for (const TCommandDescriptor& row : table->rows)
            if ((row.places & place) && isOwnRow(row))
                rows.push_back(&row);
    return rows;
}
