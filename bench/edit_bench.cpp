// The editing widgets' cost against plain containers. Typing 10,000 characters into the
// middle of a 10,000-line multi-line field, each character one text-input event (or a whole
// key: down, text, up) through the field's update, against inserting them into a
// std::vector<std::string>; and 10,000 items added to a sorted list against a
// std::multiset<std::string>.
#include <Kestrova/Config.h>
#include <Kestrova/GUI.h>
#include <Kestrova/Main.h>
#include <Kestrova/Timer.h>
#include <Kestrova/WidgetList.h>
#include <Kestrova/WidgetTextEdit.h>
#include <SDL3/SDL.h>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "gui/textedit/text_edit_pimpl.h"

namespace {

constexpr int kLines = 10000;
constexpr int kTyped = 10000;
constexpr int kItems = 10000;

Kestrova::Panel& startPanel() {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_RENDER_DRIVER", "software", 1);
    Kestrova::Main& kit = Kestrova::Main::instance();
    kit.timer().init(Kestrova::TS_START);
    kit.configMgr().get(0)->show();
    Kestrova::GUIMgr& gui = kit.guiMgr();
    Kestrova::Panel& panel = *gui.getPanel(gui.create("bench", Kestrova::GUIMgr::KIND_PANEL));
    panel.baseWidget().setSize(600, 400);
    panel.baseWidget().show();
    return panel;
}

// Item texts in a random order, many of them equal.
std::vector<std::string> randomItems() {
    std::mt19937 random(7);
    std::vector<std::string> items;
    for (int i = 0; i < kItems; ++i) items.push_back("item " + std::to_string(random() % 5000));
    return items;
}

// A focused field of kLines lines, the cursor in the middle with no selection: the first key
// must not replace the lines above it.
Kestrova::WidgetTextEdit* longFieldWithTheCursorInTheMiddle(Kestrova::Panel& panel) {
    Kestrova::WidgetTextEdit* edit = panel.createTextEdit("field", 1);
    edit->setSize(500, 300);
    edit->setMultiline(true);
    edit->setText("");
    for (int i = 1; i < kLines; ++i) edit->appendLine("a line of some length in the field");
    Kestrova::WidgetTextEdit::PIMPL& part = Kestrova::TextEditAccess::part(*edit);
    part.focused = 1;
    part.cursorLine = part.anchorLine = kLines / 2;
    return edit;
}

void BM_TypingIntoA10000LineField(benchmark::State& state) {
    Kestrova::Panel& panel = startPanel();
    for (auto _ : state) {
        state.PauseTiming();
        Kestrova::WidgetTextEdit* edit = longFieldWithTheCursorInTheMiddle(panel);
        SDL_Event event{};
        event.type = SDL_EVENT_TEXT_INPUT;
        event.text.text = "x";
        state.ResumeTiming();
        for (int i = 0; i < kTyped; ++i) Kestrova::WidgetAccess::update(*edit, &event, 1);
        state.PauseTiming();
        panel.closeWidget(1);
        state.ResumeTiming();
    }
    Kestrova::Main::terminate();
}
BENCHMARK(BM_TypingIntoA10000LineField)->Unit(benchmark::kMillisecond);

// The same typing as a keyboard delivers it: key down, the text, key up. Each key is its own
// undo step, so this also measures what an undo step costs on a long text.
void BM_TypingKeysIntoA10000LineField(benchmark::State& state) {
    Kestrova::Panel& panel = startPanel();
    for (auto _ : state) {
        state.PauseTiming();
        Kestrova::WidgetTextEdit* edit = longFieldWithTheCursorInTheMiddle(panel);
        SDL_Event down{}, text{}, up{};
        down.type = SDL_EVENT_KEY_DOWN;
        down.key.key = SDLK_X;
        text.type = SDL_EVENT_TEXT_INPUT;
        text.text.text = "x";
        up.type = SDL_EVENT_KEY_UP;
        up.key.key = SDLK_X;
        state.ResumeTiming();
        for (int i = 0; i < kTyped; ++i)
            for (SDL_Event* event : {&down, &text, &up}) Kestrova::WidgetAccess::update(*edit, event, 1);
        state.PauseTiming();
        panel.closeWidget(1);
        state.ResumeTiming();
    }
    Kestrova::Main::terminate();
}
BENCHMARK(BM_TypingKeysIntoA10000LineField)->Unit(benchmark::kMillisecond);

void BM_InsertingIntoAVectorOfStrings(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<std::string> lines(kLines, "a line of some length in the field");
        size_t column = 0;
        state.ResumeTiming();
        for (int i = 0; i < kTyped; ++i) lines[kLines / 2].insert(column++, 1, 'x');
        benchmark::DoNotOptimize(lines[kLines / 2].data());
    }
}
BENCHMARK(BM_InsertingIntoAVectorOfStrings)->Unit(benchmark::kMillisecond);

void BM_AddingToASortedList(benchmark::State& state) {
    Kestrova::Panel& panel = startPanel();
    const std::vector<std::string> items = randomItems();
    for (auto _ : state) {
        state.PauseTiming();
        Kestrova::WidgetList* list = panel.createList("list", 1);
        list->clearItems();
        list->setAutoSort(true);
        state.ResumeTiming();
        for (const std::string& item : items) list->addItem(item.c_str());
        state.PauseTiming();
        panel.closeWidget(1);
        state.ResumeTiming();
    }
    Kestrova::Main::terminate();
}
BENCHMARK(BM_AddingToASortedList)->Unit(benchmark::kMillisecond);

void BM_InsertingIntoAMultiset(benchmark::State& state) {
    const std::vector<std::string> items = randomItems();
    for (auto _ : state) {
        std::multiset<std::string> sorted;
        for (const std::string& item : items) sorted.insert(item);
        benchmark::DoNotOptimize(sorted.size());
    }
}
BENCHMARK(BM_InsertingIntoAMultiset)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
