// The registry of descriptor tables: lookup by id, a later table taking an id
// over, the order of handed menus and places, handlers of another family, and
// a table registered twice.
#include "framework/TCommandTable.h"
#include "framework/TEditorFactory.h"

#include <gtest/gtest.h>
#include <string>

namespace {

using Row = TCommandDescriptor;

// Two selection families that share nothing.
struct Caret {
    // The one argument value this caret responds to; the handler below compares it with the row's
    // own argument.
    int answers = 0;
};
struct Shape {};

// The first function decides responds(), the second would make the command and is a stub here. The
// handler has static storage because a registered row refers to it by address, which the family
// test compares with &kCaretHandler, so it must outlive the tables.
const TCommandFunctions<Caret> kCaretHandler([](Caret& c,
                                                const Row& row) { return c.answers == row.argument; },
                                             [](Caret&, const Row&) -> TTarvolinCommand* { return nullptr; });
const TCommandFunctions<Shape> kShapeHandler([](Shape&, const Row&) { return true; },
                                             [](Shape&, const Row&) -> TTarvolinCommand* { return nullptr; });

// Joins the rows in their given order with bars and shows a separator as a dash, so that order and
// content can be checked in one comparison. An action, a separator and another action give
// "one|-|two"; no rows give an empty string.
std::string texts(const std::vector<const Row*>& rows)
{
    std::string made;
    for (const Row* row : rows)
        made += std::string(made.empty() ? "" : "|") + (row->isSeparator() ? "-" : row->text);
    return made;
}

// Answers the first menu with this title, or null. The pointer goes into the caller's vector, so
// it holds only while that vector lives and is not changed.
const TCommandTable::Menu* menuTitled(const std::vector<TCommandTable::Menu>& menus, const std::string& title)
{
    for (const TCommandTable::Menu& menu : menus)
        if (title == menu.title)
            return &menu;
    return nullptr;
}

} // namespace

TEST(CommandTable, RowsAreFoundByIdAndALaterTableTakesAnIdOverInItsOwnPlace)
{
    // Tools is listed before Early but has the higher rank, so the order checked later can come
    // only from the ranks.
    ASSERT_TRUE(TCommandTable::registerTable("test-first", {{"Tools", 650}, {"Early", 50}},
                                             {
                                                 Row::action(6001, "Tools", "one"),
                                                 Row::separator("Tools"),
                                                 Row::action(6002, "Tools", "two").at(Row::kToolBar),
                                                 Row::action(6003, "Early", "early"),
                                             }));
    // The rank 9999 differs from the first table's 650 to show which one counts. Row 6002 is
    // repeated after 6004, so its new place can be told from its old one after the separator.
    ASSERT_TRUE(TCommandTable::registerTable("test-second", {{"Tools", 9999}},
                                             {
                                                 Row::action(6004, "Tools", "four").at(Row::kToolBar),
                                                 Row::action(6002, "Tools", "two again").at(Row::kToolBar),
                                             }));

    ASSERT_NE(TCommandTable::find(6001), nullptr);
    EXPECT_STREQ(TCommandTable::find(6001)->text, "one");
    EXPECT_STREQ(TCommandTable::find(6002)->text, "two again");
    EXPECT_EQ(TCommandTable::find(6999), nullptr);
    EXPECT_EQ(TCommandTable::find(0), nullptr) << "separators and stored rows have no id";

    const std::vector<TCommandTable::Menu> menus = TCommandTable::menus();
    const TCommandTable::Menu* tools = menuTitled(menus, "Tools");
    ASSERT_NE(tools, nullptr);
    EXPECT_EQ(tools->rank, 650) << "the first table to name a menu ranks it";
    // The first table alone would give "one|-|two". Taking over 6002 removes "two" there, and the
    // second table's rows follow in their own order.
    EXPECT_EQ(texts(tools->rows), "one|-|four|two again");
    const TCommandTable::Menu* early = menuTitled(menus, "Early");
    ASSERT_NE(early, nullptr);
    // Both pointers go into the same vector, so each difference is the menu's index.
    EXPECT_LT(early - menus.data(), tools - menus.data()) << "menus come by rank";
    // The toolbar is searched and not compared whole, so rows that other tables place there do not
    // disturb the test.
    const std::string toolBar = texts(TCommandTable::rowsAt(Row::kToolBar));
    EXPECT_NE(toolBar.find("four|two again"), std::string::npos) << toolBar;
    // Equal first and last positions mean that "two" occurs once, inside "two again". Both would
    // also be npos if it were absent, which the check before this one rules out.
    EXPECT_EQ(toolBar.find("two"), toolBar.rfind("two")) << "the earlier row left the toolbar: " << toolBar;
}

TEST(CommandTable, AHandlerAnswersOnlyItsOwnFamily)
{
    TCommandTable::registerTable("test-families", {},
                                 {
                                     Row::hidden(6101).handledBy(kCaretHandler, 7),
                                     Row::hidden(6102).handledBy(kShapeHandler),
                                     Row::hidden(6103),
                                 });
    const TCommandHandlerFor<Caret>* caret = nullptr;
    // The type of the pointer passed in selects the family; on success rowFor answers the row and
    // stores its handler there.
    const Row* row = TCommandTable::rowFor(6101, &caret);
    ASSERT_NE(row, nullptr);
    ASSERT_EQ(caret, &kCaretHandler);
    Caret seven{7};
    Caret eight{8};
    EXPECT_TRUE(caret->responds(seven, *row)) << "the row's argument reaches the handler";
    EXPECT_FALSE(caret->responds(eight, *row));

    // Cleared so that the null check after the next lookup shows that a failed lookup stores no
    // handler.
    caret = nullptr;
    EXPECT_EQ(TCommandTable::rowFor(6102, &caret), nullptr) << "a shape handler is not a caret's";
    EXPECT_EQ(caret, nullptr);
    EXPECT_EQ(TCommandTable::rowFor(6103, &caret), nullptr) << "a row without handler goes along the chain";
    EXPECT_EQ(TCommandTable::rowFor(6199, &caret), nullptr);
    // The same row is found when asked for as a shape, so the refusal above came from the family
    // and not from a missing row.
    const TCommandHandlerFor<Shape>* shape = nullptr;
    EXPECT_NE(TCommandTable::rowFor(6102, &shape), nullptr);
}

TEST(CommandTable, ASecondRegistrationKeepsTheTableAndGivesTheFactoryItsMakersAgain)
{
    // Static, so the lambda can count its calls without capturing anything.
    static int made = 0;
    const Row::Maker maker = []() -> EElement* {
        ++made;
        return nullptr;
    };
    // "VDsp" has no class in the program yet, so the test may own its maker.
    ASSERT_TRUE(TCommandTable::registerTable("test-twice", {}, {Row::stored(gTagVDsp, maker)}));
    EXPECT_TRUE(TEditorFactory::isRegistered(gTagVDsp));
    // Takes the maker away again, so that its presence after the second registration shows it was
    // put back.
    TEditorFactory::registerMaker(gTagVDsp, nullptr);

    // The refused call has two effects to check: its own row 6201 is dropped, yet the makers of
    // the table already held go to the factory again.
    EXPECT_FALSE(TCommandTable::registerTable("test-twice", {}, {Row::hidden(6201)}));
    EXPECT_EQ(TCommandTable::find(6201), nullptr) << "the first table stays";
    EXPECT_TRUE(TEditorFactory::isRegistered(gTagVDsp));
    // The maker answers null, so there is no element to free; the count shows that the call
    // reached it.
    TEditorFactory::getInstance()->makeElement(gTagVDsp);
    EXPECT_EQ(made, 1);
    // The factory is shared by the whole program, so the maker must not stay behind for other
    // tests.
    TEditorFactory::registerMaker(gTagVDsp, nullptr);
}
