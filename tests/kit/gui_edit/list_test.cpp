// The list: sorted insertion, selection by clicks with Shift and Ctrl, keys and wheel, and
// the selection events only the user's changes push.
#include <algorithm>
#include <random>

#include "edit_fixture.h"

using namespace Kestrova;

namespace {

// Runs list widgets on the fixture's panel, changing them through direct calls as well as
// simulated clicks, keys and wheel turns, then reads back the items, selection and events. The
// helpers build a list, turn a row number into a click and copy the kit's results into standard
// vectors that the assertions can compare. Item positions count from 1 throughout, and a selected
// index of 0 means that nothing is selected. Events pile up in the driver for the length of a
// test, so later checks compare totals, not just the newest event.
class ListTest : public EditTest {
protected:
    // A list of `count` items "item 1".. tall enough to show them all.
    WidgetList* listOf(int count) {
        WidgetList* list = place(panel->createList("list", 4), 20, 20, 200, 300);
        list->clearItems();
        for (int i = 1; i <= count; ++i) list->addItem(("item " + std::to_string(i)).c_str());
        return list;
    }

    // `index` counts visible rows from 1 at the top, so it equals the item number only while the
    // list is not scrolled. The click lands mid-row: with a top margin of 2 and a font height of
    // 14, row 3 is hit at 2 + 28 + 7 = 37 pixels below the list's top.
    void clickItem(WidgetList& list, int index, SDL_Keymod held = SDL_KMOD_NONE) {
        int top = 0;
        list.getMargin(&top, nullptr, nullptr, nullptr);
        const int height = fontHeight(list);
        SDL_SetModState(held);
        clickAt(list, 10, top + (index - 1) * height + height / 2);
        // The modifier state outlives the click, so without this reset a later plain click would
        // still count as a Shift or Ctrl click.
        SDL_SetModState(SDL_KMOD_NONE);
    }

    static std::vector<int> selection(WidgetList& list) {
        vector<int> items;
        list.getSelectedItems(&items);
        return std::vector<int>(items.begin(), items.end());
    }

    static std::vector<std::string> itemsOf(WidgetList& list) {
        std::vector<std::string> out;
        for (int i = 1; i <= list.getItemCount(); ++i) {
            string text;
            list.getItemText(i, &text);
            out.emplace_back(text.c_str());
        }
        return out;
    }
};

TEST_F(ListTest, SortedInsertionPutsCapitalsFirstAndKeepsEqualTextsInOrder) {
    WidgetList* list = listOf(0);
    ASSERT_EQ(list->setAutoSort(true), 0);
    // Each number is the place the item gets at the time it is added. "B" goes before "b" as
    // capitals have lower byte values, the second "b" lands behind the first at 4, and "ab" then
    // slips in between "a" and "b" at 3.
    const std::pair<const char*, int> inserts[] = {{"b", 1}, {"B", 1}, {"a", 2}, {"b", 4}, {"ab", 3}};
    for (const auto& [text, index] : inserts) EXPECT_EQ(list->addItem(text), index) << text;
    EXPECT_EQ(itemsOf(*list), (std::vector<std::string>{"B", "a", "ab", "b", "b"}));
    EXPECT_EQ(list->insertItem(1, "A"), 1) << "a sorted list ignores the place asked for";
}

// Thousands of items (many more than fit in one of the list's storage chunks) put in and
// taken out in a random order, against a plain vector doing the same.
TEST_F(ListTest, ManyItemsInsertedAndRemovedAnywhereKeepTheirOrder) {
    WidgetList* list = listOf(0);
    std::vector<std::string> expected;
    // The fixed seed gives the same sequence of steps on each run, so a failure can be repeated.
    std::mt19937 random(11);
    // Only 900 different texts for far more items, so duplicates are plentiful and the handling of
    // equal texts is exercised.
    const auto text = [&] { return "item " + std::to_string(random() % 900); };
    // Gives a position from 1 to `below`, which must not be 0 because of the modulo.
    const auto index = [&](size_t below) { return static_cast<int>(random() % below) + 1; };
    for (int step = 0; step < 6000; ++step) {
        // Removals wait until more than 50 items exist and then take about a third of the steps,
        // so the list keeps growing, to roughly 2000 items.
        if (expected.size() > 50 && random() % 3 == 0) {
            const int at = index(expected.size());
            ASSERT_EQ(list->removeItem(at), 0);
            expected.erase(expected.begin() + (at - 1));
        } else if (random() % 2 == 0) {
            const std::string item = text();
            // One more than the size is allowed: inserting there appends.
            const int at = index(expected.size() + 1);
            ASSERT_EQ(list->insertItem(at, item.c_str()), at);
            expected.insert(expected.begin() + (at - 1), item);
        } else {
            const std::string item = text();
            list->addItem(item.c_str());
            expected.push_back(item);
        }
    }
    ASSERT_EQ(itemsOf(*list), expected);
    ASSERT_EQ(list->setSelectedText(expected[expected.size() / 2].c_str()), 0);
    // The text may occur several times, and selecting by text must find its first occurrence, not
    // the middle one it was taken from.
    EXPECT_EQ(list->getSelectedIndex(),
              std::find(expected.begin(), expected.end(), expected[expected.size() / 2]) - expected.begin() + 1);

    // Sorting keeps equal texts in the order they had; sorted adds and removals keep it sorted.
    ASSERT_EQ(list->setAutoSort(true), 0);
    std::stable_sort(expected.begin(), expected.end());
    for (int step = 0; step < 3000; ++step) {
        if (random() % 3 == 0) {
            const int at = index(expected.size());
            ASSERT_EQ(list->removeItem(at), 0);
            expected.erase(expected.begin() + (at - 1));
        } else {
            const std::string item = text();
            // The upper bound lies behind all equal texts, which is where a sorted add must put a
            // new duplicate.
            const auto at = std::upper_bound(expected.begin(), expected.end(), item);
            ASSERT_EQ(list->addItem(item.c_str()), at - expected.begin() + 1);
            expected.insert(at, item);
        }
    }
    EXPECT_EQ(itemsOf(*list), expected);
    while (!expected.empty()) {
        ASSERT_EQ(list->removeItem(index(expected.size())), 0);
        // Only the count matters here, so the model drops its last item whichever one the list
        // removed.
        expected.pop_back();
    }
    EXPECT_EQ(list->getItemCount(), 0);
    EXPECT_EQ(list->addItem("last"), 1);
}

TEST_F(ListTest, ShiftAndCtrlClicksExtendAndToggleFromTheAnchor) {
    WidgetList* list = listOf(8);
    list->setMultiSelect(true);
    clickItem(*list, 5);
    clickItem(*list, 2, SDL_KMOD_LSHIFT);
    EXPECT_EQ(selection(*list), (std::vector<int>{2, 3, 4, 5}));
    EXPECT_EQ(list->getSelectedIndex(), 2);
    clickItem(*list, 7, SDL_KMOD_LSHIFT);  // the range runs from the anchor, 5
    EXPECT_EQ(selection(*list), (std::vector<int>{5, 6, 7}));
    clickItem(*list, 6, SDL_KMOD_LCTRL);
    EXPECT_EQ(selection(*list), (std::vector<int>{5, 7}));
    // Toggling off the clicked item 6 cannot leave it as the selected index, which falls back to
    // 5, still selected.
    EXPECT_EQ(list->getSelectedIndex(), 5);
    clickItem(*list, 6, SDL_KMOD_LCTRL);
    EXPECT_EQ(selection(*list), (std::vector<int>{5, 6, 7}));
    EXPECT_EQ(list->getSelectedIndex(), 6);

    // Removing the selected item leaves the others selected.
    ASSERT_EQ(list->removeItem(6), 0);
    EXPECT_EQ(list->getSelectedIndex(), 0);
    // The 6 here is the former item 7, moved up by the removal.
    EXPECT_EQ(selection(*list), (std::vector<int>{5, 6}));
    list->setMultiSelect(false);
    EXPECT_EQ(selection(*list), std::vector<int>{});
}

TEST_F(ListTest, OnlyASelectionTheUserChangesPushesOneEvent) {
    WidgetList* list = listOf(6);
    int callbacks = 0;
    list->setOnSelectionChanged([&](Widget&) { ++callbacks; });
    ASSERT_EQ(list->setSelectedIndex(2), 0);
    ASSERT_EQ(list->setSelectedText("item 4"), 0);
    // An unknown text and an index past the six items fail with different codes, and neither may
    // push an event.
    EXPECT_EQ(list->setSelectedText("none"), -1791);
    EXPECT_EQ(list->setSelectedIndex(7), -511);
    driver->runFrames(1);
    EXPECT_TRUE(driver->kitEventsWithCode(KEC_WIDGET_SELECTION).empty());

    clickItem(*list, 3);
    auto events = driver->kitEventsWithCode(KEC_WIDGET_SELECTION);
    ASSERT_EQ(events.size(), 1u);
    // The id is the 4 that `listOf` gave to `createList`.
    EXPECT_EQ(events[0].widgetId, 4);
    EXPECT_EQ(events[0].value, 3);
    EXPECT_EQ(callbacks, 1);
    clickItem(*list, 3);
    EXPECT_EQ(driver->kitEventsWithCode(KEC_WIDGET_SELECTION).size(), 1u) << "the same item again";

    // The empty part below the last row holds no item: a click there selects nothing.
    clickAt(*list, 10, list->getHeight() - 5);
    EXPECT_EQ(list->getSelectedIndex(), 3);
    EXPECT_EQ(callbacks, 1);
    EXPECT_EQ(driver->kitEventsWithCode(KEC_WIDGET_SELECTION).size(), 1u);
}

TEST_F(ListTest, KeysFollowAClickAndTheWheelScrollsUnderThePointer) {
    WidgetList* list = listOf(30);
    ASSERT_EQ(list->setVisibleItems(5), 0);
    int top = 0, bottom = 0;
    list->getMargin(&top, nullptr, &bottom, nullptr);
    EXPECT_EQ(list->getHeight(), 5 * fontHeight(*list) + top + bottom);

    driver->moveMouse(static_cast<float>(list->getX() + 10), static_cast<float>(list->getY() + 10));
    driver->pressKey(SDLK_DOWN);
    EXPECT_EQ(list->getSelectedIndex(), 0) << "keys wait for a click";
    driver->wheel(-1.0f);
    driver->runFrames(1);
    int first = -1;
    list->getScroll(&first);
    // The scroll value counts the rows hidden above the top: one wheel notch hides item 1.
    EXPECT_EQ(first, 1);

    clickItem(*list, 1);  // row 1 shows item 2 now
    EXPECT_EQ(list->getSelectedIndex(), 2);
    driver->pressKey(SDLK_END);
    EXPECT_EQ(list->getSelectedIndex(), 30);
    list->getScroll(&first);
    // With 30 items and 5 visible rows, 25 rows are hidden once the last item is in view.
    EXPECT_EQ(first, 25);
    const size_t events = driver->kitEventsWithCode(KEC_WIDGET_SELECTION).size();
    driver->pressKey(SDLK_DOWN);
    EXPECT_EQ(driver->kitEventsWithCode(KEC_WIDGET_SELECTION).size(), events) << "nothing below the last";
    driver->pressKey(SDLK_PAGEUP);
    // A page is the 5 visible rows, so 30 - 5 = 25.
    EXPECT_EQ(list->getSelectedIndex(), 25);
    driver->pressKey(SDLK_HOME);
    EXPECT_EQ(list->getSelectedIndex(), 1);
    // Page Up and Home each changed the selection, hence two more events.
    EXPECT_EQ(driver->kitEventsWithCode(KEC_WIDGET_SELECTION).size(), events + 2);
}

// After a click on the list only its moving keys are its own, press and release; every other
// key reaches the game.
TEST_F(ListTest, AClickedListTakesOnlyItsMovingKeys) {
    const struct {
        const char* what;
        SDL_Keycode key;
        bool gameGetsIt;
    } cases[] = {
        {"Escape", SDLK_ESCAPE, true},
        {"W", SDLK_W, true},
        {"F1", SDLK_F1, true},
        {"Down", SDLK_DOWN, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WidgetList* list = listOf(5);
        driver->gameKeys.clear();
        clickItem(*list, 2);
        ASSERT_EQ(list->getSelectedIndex(), 2);
        driver->pressKey(c.key);
        const auto seen = [&](bool down) {
            return std::any_of(driver->gameKeys.begin(), driver->gameKeys.end(),
                               [&](const SDL_KeyboardEvent& key) { return key.key == c.key && key.down == down; });
        };
        EXPECT_EQ(seen(true), c.gameGetsIt) << "the press";
        EXPECT_EQ(seen(false), c.gameGetsIt) << "the release";
        // Down moves the selection from 2 to 3, while a key left to the game does not touch it.
        EXPECT_EQ(list->getSelectedIndex(), c.gameGetsIt ? 2 : 3);
        // Restarting the kit gives each case a fresh panel with no list clicked before. It also
        // ends the life of `list`, so each pass builds its own, and the last `SetUp` is matched by
        // the framework's own `TearDown`.
        TearDown();
        SetUp();
    }
}

}  // namespace
