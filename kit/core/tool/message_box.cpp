// Message boxes: a panel of the kit's own GUI with a title bar, an icon, lines of text and up
// to four buttons. A modal box runs the update loop itself until one of its own buttons or a
// quit answers.
#include <Kestrova/Config.h>
#include <Kestrova/Font.h>
#include <Kestrova/GUI.h>
#include <Kestrova/Image.h>
#include <Kestrova/Log.h>
#include <Kestrova/Main.h>
#include <Kestrova/Tool.h>
#include <Kestrova/WidgetSimple.h>
#include <SDL3/SDL_events.h>
#include <SDL3/SDL_video.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <string>

#include "core/log/default_log.h"
#include "core/main/events_owed.h"
#include "core/main/kit_loop_input.h"
#include "core/tool/tool_pimpl.h"

namespace Kestrova {

namespace {

constexpr int kTitleId = 10;
constexpr int kIconId = 11;
constexpr int kFirstLineId = 12;
constexpr int kStartWidth = 330;
constexpr int kStartHeight = 160;
constexpr int kLineGap = 4;
// Without the measuring font, lines are still placed as if it were there.
constexpr int kFallbackLineHeight = 16;

// Grows at every creation attempt, so two boxes never share a panel name.
std::atomic<int> boxCounter{0};

struct ButtonKind {
    eMsgBoxButton bit;
    const char* name;
    const char* caption;
    SDL_Keycode key;
};

// Placed from the right edge in this order.
constexpr ButtonKind kButtons[] = {
    {MB_BUTTON_OK, "Ok", "OK", SDLK_O},
    {MB_BUTTON_CANCEL, "Cancel", "Cancel", SDLK_C},
    {MB_BUTTON_YES, "Yes", "Yes", SDLK_Y},
    {MB_BUTTON_NO, "No", "No", SDLK_N},
};

Position at(uint32_t anchor, float value) { return Position{value, anchor}; }

vector<string> splitLines(const string& text) {
    vector<string> lines;
    if (text.empty()) return lines;
    size_t start = 0;
    while (start < text.size()) {
        const size_t end = text.find('\n', start);
        if (end == string::npos) {
            lines.push_back(text.substr(start));
            break;
        }
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

// A box never grows past the screen: beyond `room` lines, the middle ones give way to one line
// that counts them, so that the first lines and the closing question (the last two lines)
// can still be read.
vector<string> linesThatFit(const vector<string>& lines, size_t room) {
    constexpr size_t kKeptAtEnd = 2;
    if (lines.size() <= room || room < kKeptAtEnd + 2) return lines;
    const size_t head = room - kKeptAtEnd - 1;
    const size_t cut = lines.size() - head - kKeptAtEnd;
    vector<string> out(lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>(head));
    out.push_back("... and " + string(std::to_string(cut).c_str()) + " more lines");
    out.insert(out.end(), lines.end() - kKeptAtEnd, lines.end());
    return out;
}

// A word wider than the screen is cut, with "...", to what the screen shows.
string lineThatFits(const string& line, const Font& font, int room) {
    if (font.getWidth(line) <= room) return line;
    size_t length = line.size();
    while (length > 0 && font.getWidth(line.substr(0, length) + "...") > room) --length;
    return line.substr(0, length) + "...";
}

// A line wider than the screen goes on over the lines below it, broken between words, so that
// a long sentence (a list of names) is read whole.
vector<string> linesWithinWidth(const vector<string>& lines, const Font& font, int room) {
    vector<string> out;
    for (const string& line : lines) {
        if (font.getWidth(line) <= room) {
            out.push_back(line);
            continue;
        }
        string current;
        size_t start = 0;
        while (start <= line.size()) {
            const size_t end = std::min(line.find(' ', start), line.size());
            const string word = line.substr(start, end - start);
            start = end + 1;
            if (word.empty()) continue;
            if (!current.empty() && font.getWidth(current + " " + word) <= room) {
                current += " " + word;
                continue;
            }
            if (!current.empty()) out.push_back(current);
            current = lineThatFits(word, font, room);
        }
        if (!current.empty()) out.push_back(current);
    }
    return out;
}

int iconFor(GUIMgr& gui, eMsgBoxType type) {
    switch (type) {
        case MB_TYPE_ERROR: return gui.getIconError();
        case MB_TYPE_WARNING: return gui.getIconWarning();
        case MB_TYPE_INFO: return gui.getIconInfo();
        case MB_TYPE_QUESTION: return gui.getIconQuestion();
        default: return 0;
    }
}

void addTitle(Panel& panel, int panelArg, int width, const string& title, FontMgr& fonts) {
    if (panel.getWidgetByID(kTitleId) != nullptr) panel.closeWidget(kTitleId);
    string name = "Title";
    if (panelArg > 0) name += std::to_string(panel.getID()).c_str();
    WidgetLabel* label = panel.createLabel(name, kTitleId);
    if (label == nullptr) return;
    const int font = fonts.getBuiltin("Arial10White");
    if (font > 0) label->setFont(font, -1);
    label->setFeatures(WF_BGDISABLE, false);
    label->setText(title, at(Position::CENTER, 0), at(Position::CENTER, 0));
    label->setBackgroundColor(104, 118, 138, -1);
    label->setSize(width, 25);
    label->setText(title, at(Position::CENTER, 0), at(Position::CENTER, 2));
    label->setPosition(at(Position::ABSOLUTE, 0), at(Position::ABSOLUTE, 0));
}

void addIcon(Panel& panel, eMsgBoxType type, GUIMgr& gui, ImageMgr& images) {
    WidgetImage* icon = panel.createImage("Icon", kIconId);
    if (icon == nullptr) return;
    const int source = iconFor(gui, type);
    if (source > 0) {
        const int child = images.child(source);
        if (child > 0) icon->setBackgroundImage(child, 0);
    }
    icon->setAlphaMod(255);
    icon->setPosition(at(Position::LEFT, 15), at(Position::CENTER, 0));
}

void addLines(Panel& panel, const vector<string>& lines, int fontId, int lineHeight) {
    int id = kFirstLineId;
    for (size_t n = 0; n < lines.size(); ++n) {
        WidgetLabel* label = panel.createLabel(("Msg" + std::to_string(n)).c_str(), id);
        if (label == nullptr) continue;
        ++id;
        label->setBackgroundColor(240, 240, 240, -1);
        if (fontId > 0) label->setFont(fontId, -1);
        label->setText(lines[n], at(Position::CENTER, 0), at(Position::CENTER, 0));
        label->setPosition(at(Position::LEFT, 70),
                           at(Position::TOP, 55.0f + static_cast<float>(n) * (lineHeight + kLineGap)));
    }
}

void addButtons(Panel& panel, int buttons) {
    int slot = 0;
    for (const ButtonKind& kind : kButtons) {
        if ((buttons & kind.bit) == 0) continue;
        WidgetButton* button = panel.createButton(kind.name, kind.bit);
        if (button == nullptr) continue;
        button->setSize(60, 21);
        button->setText(kind.caption, at(Position::CENTER, 0), at(Position::CENTER, 0));
        button->setKey(kind.key);
        button->setPosition(at(Position::RIGHT, -(15.0f + 80.0f * static_cast<float>(slot))),
                            at(Position::BOTTOM, -15));
        ++slot;
    }
}

bool isShown(ConfigMgr& screens, int id) {
    const Screen* screen = screens.get(id);
    return screen && screen->status() == GS_SHOWN;
}

// Where the player can answer a box: the screen asked for when it is shown, else the one that
// holds the keyboard, else the first shown one; -1 when no screen is shown.
int answerableScreen(Main& kit, int asked) {
    ConfigMgr& screens = kit.configMgr();
    if (isShown(screens, asked)) return asked;
    if (const int focus = kit.getKeyboardFocus(); focus >= 0 && isShown(screens, focus)) return focus;
    int count = 0;
    SDL_Window** windows = SDL_GetWindows(&count);
    int found = -1;
    for (int n = 0; windows && n < count && found < 0; ++n)
        if (const Screen* screen = screens.get(windows[n]); screen && screen->status() == GS_SHOWN)
            found = screen->getID();
    SDL_free(windows);
    return found;
}

// A timed box lives on among the game's panels: a press on it is its own and takes it away once
// the press is over, and nothing of it reaches the game's queue, where its buttons' ids (1, 2,
// 4, 8) would read as the game's own widgets'.
void keepTimedBoxToItself(Panel& box, bool closeWhenDismissed) {
    box.setEventsQueued(false);
    const int id = box.getID();
    const Widget::Callback dismiss = [id, closeWhenDismissed](Widget&) {
        partOf<Tool::PIMPL>(Main::instance().tool()).timedBoxes.dismissAfterPress(id, closeWhenDismissed);
    };
    // The frame answers the pointer only with events on; a press on a button is the button's.
    box.baseWidget().setFeatures(WF_EVENTS, true);
    box.baseWidget().setOnPressed(dismiss);
    for (const ButtonKind& kind : kButtons)
        if (Widget* button = box.getWidgetByID(kind.bit)) button->setOnAction(dismiss);
}

bool isBoxButton(int id) {
    return id == MB_BUTTON_OK || id == MB_BUTTON_CANCEL || id == MB_BUTTON_YES || id == MB_BUTTON_NO;
}

// Runs update passes until one of the box's own buttons acts (clicked, or by its key) or a quit
// comes, and not one pass more: what the player does after the answer is the game's. Every
// event seen meanwhile is the box's (its own panel's kit events never reach the queue), but what
// ends or carries on something of the game's, which `pairs` owes it in its order once the box is
// gone: the quit, the kit events of widgets outside the box (the action of the button whose
// callback asked the box, queued just before it; the commit of a field that held the keyboard
// and gives it up to the box) and the release of a key or pointer button pressed before the box came (the
// game saw the press, so the release ends its pair; a key's repeats are no new press). A key or
// pointer button pressed while the box is up stays the box's up to its release, also after it.
eMsgBoxButton waitForAnswer(Main& kit, Panel& box, PairsAcrossKitLoop& pairs) {
    ModalBoxWait wait{box.getID()};
    vector<ModalBoxWait*>& waiting = partOf<Tool::PIMPL>(kit.tool()).waitingBoxes;
    waiting.push_back(&wait);
    while (wait.answer == MB_BUTTON_NONE) {
        SDL_Event event;
        kit.update(&event);
        if (event.type == SDL_EVENT_QUIT) wait.answer = MB_BUTTON_CANCEL;
        const bool outsideWidgets = event.type == KIT_EVENT && event.user.code >= KEC_WIDGET_ACTION;
        if (event.type == SDL_EVENT_QUIT || outsideWidgets)
            pairs.owe(event);
        else
            pairs.follow(event);
    }
    waiting.erase(std::find(waiting.begin(), waiting.end(), &wait));
    return wait.answer;
}

}  // namespace

void hearWaitingBoxes(int code, int panelId, int widgetId, bool& kept) {
    for (ModalBoxWait* wait : partOf<Tool::PIMPL>(Main::instance().tool()).waitingBoxes) {
        if (wait->panelId != panelId) continue;
        kept = true;
        if (code == KEC_WIDGET_ACTION && isBoxButton(widgetId) && wait->answer == MB_BUTTON_NONE)
            wait->answer = static_cast<eMsgBoxButton>(widgetId);
    }
}

eMsgBoxButton Tool::messageBox(const string& title, const string& text, eMsgBoxButton buttons, eMsgBoxType type,
                               int lifetime, int panel, int screen) {
    Main& kit = Main::instance();
    GUIMgr& gui = kit.guiMgr();
    FontMgr& fonts = kit.fontMgr();

    int panelId = panel;
    if (panel <= 0) {
        const int number = boxCounter.fetch_add(1);
        panelId = gui.create(("messageBox" + std::to_string(number)).c_str(), GUIMgr::KIND_PANEL);
    }
    Panel* box = panelId > 0 ? gui.getPanel(panelId) : nullptr;
    if (box == nullptr) {
        if (Log* log = defaultLog()) log->msg(LL_WARNING, "\n[Tool Module] Warning: messageBox failed to get/create panel.\n");
        return MB_BUTTON_NONE;
    }
    const bool timed = lifetime >= 1;
    if (screen != -1) {
        box->attachTo(screen);
    } else if (panel <= 0) {
        // The default screen of a game that made and shows its own screen is never seen.
        if (const int shown = answerableScreen(kit, box->getScreen()); shown != -1) box->attachTo(shown);
    }
    if (!timed && !isShown(kit.configMgr(), box->getScreen())) {
        // Its loop would wait for an answer nobody can give.
        if (Log* log = defaultLog())
            log->msg(LL_WARNING, "\n[Tool Module] Warning: messageBox has no shown screen to be answered on.\n");
        if (panel == -1) gui.close(panelId);
        return MB_BUTTON_NONE;
    }

    const int fontId = fonts.getBuiltin("Arial10Black");
    const Font* font = fontId > 0 ? fonts.get(fontId) : nullptr;
    const int lineHeight = font ? font->getHeight() : kFallbackLineHeight;
    vector<string> lines = splitLines(text);
    if (const Screen* shown = kit.configMgr().get(box->getScreen()); shown && shown->getHeight() > 0) {
        if (font != nullptr) lines = linesWithinWidth(lines, *font, shown->getWidth() - 85);
        lines = linesThatFit(lines, static_cast<size_t>(std::max(shown->getHeight() - 100, 0) / (lineHeight + kLineGap)));
    }
    int width = kStartWidth;
    int height = kStartHeight;
    if (font != nullptr) {
        for (const string& line : lines) width = std::max(width, font->getWidth(line) + 85);
        const int linesHeight = static_cast<int>(lines.size()) * (lineHeight + kLineGap);
        if (linesHeight > 60) height = linesHeight + 100;
    }

    Widget& base = box->baseWidget();
    if (panel == -1) {
        base.setSize(width, height);
        base.setBackgroundColor(240, 240, 240, -1);
        base.setBorderColor(116, 129, 147, 255, -1);
        base.setPosition(at(Position::CENTER, 0), at(Position::CENTER, 0));
        if (timed) {
            base.setFeatures(WF_FADING, true);
            box->setPanelType(PT_EPHEMERAL, lifetime);
        } else {
            base.setFeatures(WF_DRAGDROP, true);
            box->setPanelType(PT_MODAL, 0);
        }
    } else {
        width = base.getWidth();
    }

    if (!title.empty()) addTitle(*box, panel, width, title, fonts);
    if (type != MB_TYPE_NONE) addIcon(*box, type, gui, kit.imageMgr());
    addLines(*box, lines, fontId, lineHeight);
    addButtons(*box, buttons);
    if (timed && panel <= 0) keepTimedBoxToItself(*box, panel == -1);
    base.show();
    if (timed) return MB_BUTTON_NONE;

    PairsAcrossKitLoop pairs;
    eMsgBoxButton result = MB_BUTTON_NONE;
    {
        // Also when asked from inside a loop that keeps the input from the GUI (the intro).
        KitLoopOwnsInput owned(box->getID());
        result = waitForAnswer(kit, *box, pairs);
    }
    base.hide();
    if (panel == -1) gui.close(panelId);
    return result;
}

}  // namespace Kestrova
