// The widget's report in the default log.
#include <Kestrova/GUI.h>
#include <Kestrova/Log.h>

#include <cctype>

#include "core/log/default_log.h"
#include "gui/widget/widget_pimpl.h"

namespace Kestrova {

namespace {

const char* stateWord(int state) {
    // Indexed by the state's value, so the order has to follow eWidgetState.
    static const char* const words[] = {"normal", "hovered", "pressed", "action", "deactivated"};
    return isState(state) ? words[state] : "unknown";
}

const char* anchorWord(uint32_t anchor) {
    switch (anchor) {
        case Position::ABSOLUTE: return "absolute";
        case Position::CENTER: return "center";
        case Position::TOP: return "top";
        case Position::BOTTOM: return "bottom";
        case Position::LEFT: return "left";
        case Position::RIGHT: return "right";
        default: return "unknown";
    }
}

string featureWords(uint32_t features) {
    static const char* const words[] = {"fading ",         "drag&drop ",       "enclose ",
                                        "detach ",         "bgfit ",           "bgdisable ",
                                        "events ",         "mouseover_event ", "lostfocus_event "};
    string out;
    // Word n belongs to the bit WF_FADING << n and brings its own trailing space: bits 0 and 2
    // give "fading enclose ". Bits past these nine are not reported; a new one needs a word and a
    // higher loop bound.
    for (int bit = 0; bit < 9; ++bit)
        if (features & (WF_FADING << bit)) out += words[bit];
    return out.empty() ? "none" : out;
}

string themeWord(const Widget::PIMPL& p) {
    // One override in any state or in the tooltip, or one image or sprite, makes the whole widget
    // custom, even if the current state has none.
    bool custom = p.tooltipMask != 0;
    for (const WidgetStateSkin& skin : p.skins) custom = custom || skin.mask != 0 || skin.image > 0 || skin.sprite > 0;
    if (custom) return "custom";
    const WidgetTheme theme = p.theme();
    if (!theme.theme) return "unknown";
    string name = theme.theme->getName();
    // The cast to unsigned char is needed because tolower is undefined for negative values other
    // than EOF.
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return name;
}

}  // namespace

bool Widget::info(int nested) {
    Log* log = defaultLog();
    if (!log) return true;
    const PIMPL& p = *pImpl;
    // With nested nonzero neither the heading nor the indent is made, and the pop at the end tests
    // the same value to keep the indent balanced.
    if (nested == 0) {
        log->msg(LL_INFO, "\n");
        log->msg(LL_INFO, "- Widget id %#6x '%s':\n", p.id, p.name.c_str());
        log->pushIndent(2);
    }
    const char* status = p.visibility == WV_HIDDEN ? "hidden" : (p.state == WS_DEACTIVATED ? "disabled" : "shown");
    // Base widgets of consoles and debug windows are told by the top byte of their id and get a
    // line without a theme.
    const uint32_t kind = p.id & 0xFF000000u;
    if (!p.panel && (kind == GUIMgr::KIND_CONSOLE || kind == GUIMgr::KIND_DEBUGWINDOW))
        log->msg(LL_INFO, "Status: %s - State: %s - Features: %s\n", status, stateWord(p.state),
                 featureWords(p.features).c_str());
    else
        log->msg(LL_INFO, "Status: %s - State: %s - Features: %s - Theme: %s\n", status, stateWord(p.state),
                 featureWords(p.features).c_str(), themeWord(p).c_str());
    // The coordinates are the resolved ones in pixels; the stored position is the anchor and value
    // they are resolved from.
    log->msg(LL_INFO, "Located at (%d,%d) with %dx%d - Stored position: X %s (%.2f) - Y %s (%.2f)\n", p.x, p.y,
             p.width, p.height, anchorWord(p.positionX.anchor), static_cast<double>(p.positionX.value),
             anchorWord(p.positionY.anchor), static_cast<double>(p.positionY.value));
    if (!p.text.empty())
        log->msg(LL_INFO, "Text '%s' at (%d,%d) with %dx%d\n", p.text.c_str(), p.textX, p.textY, p.textWidth,
                 p.textHeight);
    if (nested == 0) log->popIndent();
    return true;
}

}  // namespace Kestrova
