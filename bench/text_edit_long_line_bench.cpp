// Frames of a multi-line text edit holding 5 MB as one single line, with the view at the
// line's start, its middle and its end, each against a frame of the same 5 MB cut into lines
// of 80 characters: wherever the view stands, a long line should cost about what a screenful
// of short lines costs, since only what shows is measured and drawn. Then the memory the
// process holds before and after 100 keys typed at the end of the line: an undo step should
// cost what the key changed, not a copy of the line.
#include <Kestrova/GUI.h>
#include <Kestrova/Main.h>
#include <Kestrova/WidgetTextEdit.h>
#include <SDL3/SDL.h>
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "bench_screen.h"
#include "ratio_reporter.h"

namespace {

constexpr size_t TEXT_SIZE = 5u << 20;
constexpr size_t LINE_LENGTH = 80;
constexpr int TYPED_KEYS = 100;

// Printable text with spaces, as a source file or a minified document has.
std::string fiveMegabytes() {
    const std::string seed = "<item name=\"alpha\" value=\"12345\"/> lorem ipsum dolor sit amet; ";
    std::string out;
    out.reserve(TEXT_SIZE);
    while (out.size() < TEXT_SIZE) out.append(seed, 0, std::min(seed.size(), TEXT_SIZE - out.size()));
    return out;
}

// What a user does to the field, as SDL events through the kit's loop.
class User {
public:
    explicit User(Kestrova::Screen& screen) : window(SDL_GetWindowID(screen.getWindow())), screen(screen) {}

    void click(float x, float y) {
        SDL_WarpMouseInWindow(screen.getWindow(), x, y);
        frames(2);
        button(SDL_EVENT_MOUSE_BUTTON_DOWN, x, y);
        button(SDL_EVENT_MOUSE_BUTTON_UP, x, y);
    }
    void pressKey(SDL_Keycode key) {
        this->key(SDL_EVENT_KEY_DOWN, key);
        this->key(SDL_EVENT_KEY_UP, key);
    }
    // A key press as SDL delivers a typed character: key down, the text, key up.
    void type(char c) {
        key(SDL_EVENT_KEY_DOWN, static_cast<SDL_Keycode>(c));
        const char text[2] = {c, '\0'};
        SDL_Event event{};
        event.type = SDL_EVENT_TEXT_INPUT;
        event.text.windowID = window;
        event.text.text = text;
        send(event);
        key(SDL_EVENT_KEY_UP, static_cast<SDL_Keycode>(c));
    }
    // With the benchmark screen's unlimited rates, a call without an event draws a frame.
    void frames(int count) {
        for (int i = 0; i < count; ++i) {
            SDL_Event event{};
            Kestrova::Main::instance().update(&event);
        }
    }

private:
    // The kit handles one queued event per call, the event's frame drawn with it.
    void send(SDL_Event& event) {
        SDL_PushEvent(&event);
        frames(2);
    }
    void button(SDL_EventType type, float x, float y) {
        SDL_Event event{};
        event.type = type;
        event.button.windowID = window;
        event.button.button = SDL_BUTTON_LEFT;
        event.button.down = type == SDL_EVENT_MOUSE_BUTTON_DOWN;
        event.button.clicks = 1;
        event.button.x = x;
        event.button.y = y;
        send(event);
    }
    void key(SDL_EventType type, SDL_Keycode code) {
        SDL_Event event{};
        event.type = type;
        event.key.windowID = window;
        event.key.key = code;
        event.key.down = type == SDL_EVENT_KEY_DOWN;
        send(event);
    }

    SDL_WindowID window;
    Kestrova::Screen& screen;
};

using Fill = std::function<void(Kestrova::WidgetTextEdit&)>;
// What the user does before the measure; false when the field did not end up as meant.
using Steps = std::function<bool(User&, Kestrova::WidgetTextEdit&)>;

// A shown panel whose text edit sits where the Files tab's does, holding the text `fill` gives
// it; the user's `steps`, then `measure`.
void withField(benchmark::State& state, const Fill& fill, const Steps& steps, const std::function<void(User&)>& measure) {
    Kestrova::Screen& screen = startBenchScreen(1400, 1000);
    Kestrova::Main& kit = Kestrova::Main::instance();
    Kestrova::GUIMgr& gui = kit.guiMgr();
    const int panelId = gui.create("Files", Kestrova::GUIMgr::KIND_PANEL);
    Kestrova::Panel* panel = gui.getPanel(panelId);
    panel->baseWidget().setSize(1400, 1000);
    panel->baseWidget().show();
    Kestrova::WidgetTextEdit* edit = panel->createTextEdit("ASCIIBox", 1308);
    edit->setMultiline(true);
    edit->setSize(1177, 952);
    edit->setPosition(Kestrova::Position{204, Kestrova::Position::ABSOLUTE},
                      Kestrova::Position{4, Kestrova::Position::ABSOLUTE});
    fill(*edit);
    User user(screen);
    if (steps(user, *edit)) {
        user.frames(2);  // the first frame of a far view may measure its way there once
        measure(user);
    } else {
        state.SkipWithError("the user's steps did not bring the field where they meant");
    }
    gui.close(panelId);
    Kestrova::Main::terminate();
}

// A click into the field's first line, which takes the keyboard.
void clickIntoTheField(User& user) { user.click(204 + 20, 4 + 5); }

// The field with the cursor at `column` of line `line`, after `keys`.
Steps keysFromAClick(std::initializer_list<SDL_Keycode> keys, int line, std::function<int(Kestrova::WidgetTextEdit&)> column) {
    const std::vector<SDL_Keycode> pressed(keys);
    return [=](User& user, Kestrova::WidgetTextEdit& edit) {
        clickIntoTheField(user);
        for (SDL_Keycode key : pressed) user.pressKey(key);
        return edit.getCursorLine() == line && edit.getCursorColumn() == column(edit);
    };
}

int lineLength(Kestrova::WidgetTextEdit& edit, int line) { return static_cast<int>(edit.getLine(line).size()); }

void runFrames(benchmark::State& state, const Fill& fill, const Steps& steps) {
    withField(state, fill, steps, [&](User&) {
        SDL_Event event;
        for (auto _ : state) benchmark::DoNotOptimize(Kestrova::Main::instance().update(&event));
    });
}

void oneLine(Kestrova::WidgetTextEdit& edit) { edit.setText(fiveMegabytes().c_str()); }

bool noSteps(User&, Kestrova::WidgetTextEdit&) { return true; }

void BM_FrameOfOne5MBLine(benchmark::State& state) { runFrames(state, oneLine, noSteps); }
BENCHMARK(BM_FrameOfOne5MBLine)->Unit(benchmark::kMicrosecond);

void BM_FrameAtTheStartOfOne5MBLine(benchmark::State& state) {
    runFrames(state, oneLine, keysFromAClick({SDLK_HOME}, 1, [](Kestrova::WidgetTextEdit&) { return 1; }));
}
BENCHMARK(BM_FrameAtTheStartOfOne5MBLine)->Unit(benchmark::kMicrosecond);

// A line of half the length below it: End there and Up put the cursor in the long line's middle.
void BM_FrameInTheMiddleOfOne5MBLine(benchmark::State& state) {
    runFrames(
        state,
        [](Kestrova::WidgetTextEdit& edit) {
            const std::string text = fiveMegabytes();
            edit.setText(text.c_str());
            edit.appendLine(text.substr(0, text.size() / 2).c_str());
        },
        keysFromAClick({SDLK_DOWN, SDLK_END, SDLK_UP}, 1,
                       [](Kestrova::WidgetTextEdit& edit) { return lineLength(edit, 2) + 1; }));
}
BENCHMARK(BM_FrameInTheMiddleOfOne5MBLine)->Unit(benchmark::kMicrosecond);

void BM_FrameAtTheEndOfOne5MBLine(benchmark::State& state) {
    runFrames(state, oneLine,
              keysFromAClick({SDLK_END}, 1, [](Kestrova::WidgetTextEdit& edit) { return lineLength(edit, 1) + 1; }));
}
BENCHMARK(BM_FrameAtTheEndOfOne5MBLine)->Unit(benchmark::kMicrosecond);

void BM_FrameOf5MBIn80CharacterLines(benchmark::State& state) {
    runFrames(
        state,
        [](Kestrova::WidgetTextEdit& edit) {
            const std::string text = fiveMegabytes();
            edit.setText(text.substr(0, LINE_LENGTH).c_str());
            for (size_t at = LINE_LENGTH; at < text.size(); at += LINE_LENGTH)
                edit.appendLine(text.substr(at, LINE_LENGTH).c_str());
        },
        noSteps);
}
BENCHMARK(BM_FrameOf5MBIn80CharacterLines)->Unit(benchmark::kMicrosecond);

// The resident memory of the process in MB, what a user sees the program take.
double residentMegabytes() {
    long pages = 0, resident = 0;
    if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(statm);
    }
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

double megabytesBeforeKeys = 0.0, megabytesAfterKeys = 0.0;

void BM_100KeysTypedAtTheEndOfOne5MBLine(benchmark::State& state) {
    withField(state, oneLine,
              keysFromAClick({SDLK_END}, 1, [](Kestrova::WidgetTextEdit& edit) { return lineLength(edit, 1) + 1; }),
              [&](User& user) {
                  for (auto _ : state) {
                      megabytesBeforeKeys = residentMegabytes();
                      for (int i = 0; i < TYPED_KEYS; ++i) user.type(static_cast<char>('a' + i % 26));
                      megabytesAfterKeys = residentMegabytes();
                  }
              });
    state.counters["MB_before"] = megabytesBeforeKeys;
    state.counters["MB_after"] = megabytesAfterKeys;
}
BENCHMARK(BM_100KeysTypedAtTheEndOfOne5MBLine)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    const auto lines = reporter.seconds.find("BM_FrameOf5MBIn80CharacterLines");
    const std::pair<const char*, const char*> views[] = {
        {"BM_FrameOfOne5MBLine", "at its start, keyboard elsewhere"},
        {"BM_FrameAtTheStartOfOne5MBLine", "at its start"},
        {"BM_FrameInTheMiddleOfOne5MBLine", "in its middle"},
        {"BM_FrameAtTheEndOfOne5MBLine", "at its end"},
    };
    for (const auto& [name, where] : views) {
        const auto view = reporter.seconds.find(name);
        if (view != reporter.seconds.end() && lines != reporter.seconds.end() && lines->second > 0)
            std::printf("one 5 MB line, view %s / 5 MB in 80-character lines, per frame = %.3f\n", where,
                        view->second / lines->second);
    }
    if (megabytesBeforeKeys > 0.0)
        std::printf("resident memory before %d keys typed at the end of the 5 MB line: %.1f MB, after: %.1f MB\n",
                    TYPED_KEYS, megabytesBeforeKeys, megabytesAfterKeys);
    return 0;
}
