// A text field's input: the keyboard taken and given up by clicks, the cursor placed and
// dragged by the mouse, and the keys, typed text and wheel turns of the focused field.
#include <Kestrova/Font.h>
#include <Kestrova/Timer.h>

#include <SDL3/SDL_clipboard.h>
#include <SDL3/SDL_events.h>
#include <SDL3/SDL_keyboard.h>

#include <algorithm>

#include "core/main/kit_modules.h"
#include "core/main/update_loop.h"
#include "gui/console/utf8_index.h"
#include "gui/manager/gui_mgr_pimpl.h"
#include "gui/panel/panel_pimpl.h"
#include "gui/textedit/text_align.h"
#include "gui/textedit/text_edit_pimpl.h"
#include "gui/widget/pointer_state.h"

namespace Kestrova {

namespace {

constexpr SDL_Keymod kCommandKeys = SDL_KMOD_CTRL | SDL_KMOD_GUI;

string clipboardText() {
    char* text = SDL_GetClipboardText();
    string out = text ? text : "";
    SDL_free(text);
    return out;
}

// The cursor under a pointer position on the screen.
void placeCursorAt(WidgetTextEdit::PIMPL& p, Widget::PIMPL& base, float x, float y) {
    const Font* font = WidgetTextEdit::PIMPL::currentFont(base);
    if (p.lineHeight <= 0 || !font) return;
    p.ensureLine();
    const int inner = std::max(base.height - base.marginTop - base.marginBottom, 0);
    const int offsetY = std::clamp(static_cast<int>(y) - base.absoluteY - base.marginTop, 0, inner);
    const int line = std::clamp(p.scrollLine + offsetY / p.lineHeight + 1, 1, p.lineCount());
    const int areaWidth = std::max(base.width - base.marginLeft - base.marginRight, 0);
    const int offsetX = std::clamp(static_cast<int>(x) - base.absoluteX - base.marginLeft, 0, areaWidth);
    const string& text = p.line(line);
    const size_t index = static_cast<size_t>(line - 1);
    const TextMeasure measure = p.measureWith(*font);
    // A left-aligned line starts at the edge whatever its width: a long one is not measured.
    const int64_t lineWidth = p.textAlign == WTA_LEFT ? 0 : p.rulers.width(measure, index, text, text.size());
    const int64_t shift = alignmentOffset(p.textAlign, areaWidth, lineWidth);
    const int64_t found = p.rulers.characterAt(measure, index, text, std::max<int64_t>(p.scrollX + offsetX - shift, 0));
    const size_t byte = found < 0 ? text.size() : utf8CharStartAtOrBefore(text, static_cast<size_t>(found));
    p.cursorLine = line;
    p.cursorColumn = static_cast<int>(byte) + 1;
}

// Cursor keys; they move without extending the selection, also in read-only fields.
bool navigate(WidgetTextEdit::PIMPL& p, SDL_Keycode key) {
    p.ensureLine();
    p.cursorLine = std::clamp(p.cursorLine, 1, p.lineCount());
    const string& text = p.line(p.cursorLine);
    const int length = static_cast<int>(text.size());
    const int page = std::max(p.visibleLines - 1, 1);
    switch (key) {
        case SDLK_HOME: p.cursorColumn = 1; break;
        case SDLK_END: p.cursorColumn = length + 1; break;
        case SDLK_LEFT:
            if (p.cursorColumn > 1)
                p.cursorColumn = static_cast<int>(utf8CharStartAtOrBefore(text, static_cast<size_t>(p.cursorColumn - 2))) + 1;
            break;
        case SDLK_RIGHT:
            if (p.cursorColumn <= length)
                p.cursorColumn = static_cast<int>(utf8CharStartAtOrAfter(text, static_cast<size_t>(p.cursorColumn))) + 1;
            break;
        case SDLK_UP:
            if (p.cursorLine > 1) --p.cursorLine;
            break;
        case SDLK_DOWN:
            if (p.cursorLine < p.lineCount()) ++p.cursorLine;
            break;
        case SDLK_PAGEUP: p.cursorLine = std::max(p.cursorLine - page, 1); break;
        case SDLK_PAGEDOWN: p.cursorLine = std::min(p.cursorLine + page, p.lineCount()); break;
        default: return false;
    }
    // Nor do the keys put a masked field's cursor among its stars: it stays after the text.
    if (p.masked) p.cursorColumn = length + 1;
    p.cursorColumn = p.snappedColumn(p.cursorLine, p.cursorColumn);
    p.anchorToCursor();
    return true;
}

// Ctrl (or GUI) keys: select all, the clipboard, undo and redo. False lets the key fall
// through; `edited` tells whether the text changed.
bool commandKey(WidgetTextEdit::PIMPL& p, SDL_Keycode key, bool& edited) {
    switch (key) {
        case SDLK_A:
            p.ensureLine();
            p.anchorLine = p.anchorColumn = 1;
            p.cursorLine = p.lineCount();
            p.cursorColumn = static_cast<int>(p.line(p.cursorLine).size()) + 1;
            return true;
        case SDLK_C:
            if (!p.selectionEmpty() && !p.masked) SDL_SetClipboardText(p.selectedText().c_str());
            return true;
        default: break;
    }
    if (p.readOnly) return false;
    switch (key) {
        case SDLK_Z: edited = p.stepBack(false); return true;
        case SDLK_Y: edited = p.stepBack(true); return true;
        case SDLK_X:
            if (!p.selectionEmpty() && !p.masked) {
                p.pushUndo();
                SDL_SetClipboardText(p.selectedText().c_str());
                p.deleteSelection();
                edited = true;
            }
            return true;
        case SDLK_V: {
            const string text = clipboardText();
            if (!text.empty() || !p.selectionEmpty()) {
                p.pushUndo();
                if (!p.selectionEmpty()) p.deleteSelection();
                p.insertText(text);
                edited = true;
            }
            return true;
        }
        default: return false;
    }
}

// The keys a single-line field hands on to a modal dialog; 0 for any other event.
SDL_Keycode dialogKey(const WidgetTextEdit::PIMPL& p, const SDL_Event& event) {
    if (p.multiline || !p.focused || event.type != SDL_EVENT_KEY_DOWN) return 0;
    switch (event.key.key) {
        case SDLK_RETURN:
        case SDLK_KP_ENTER: return SDLK_RETURN;
        case SDLK_ESCAPE: return SDLK_ESCAPE;
        default: return 0;
    }
}

// A dialog answered from its field: its button with that shortcut acts as if pressed (a
// button ignores its key while a field holds the keyboard, so it cannot act twice).
void answerDialog(Widget::PIMPL& base, SDL_Keycode key) {
    if (!base.panel) return;
    const Panel::PIMPL& dialog = partOf<Panel::PIMPL>(*base.panel);
    if (dialog.panelType != PT_MODAL) return;
    for (const auto& [id, widget] : dialog.widgets) {
        Widget::PIMPL& button = WidgetAccess::part(*widget);
        if (button.type != WT_BUTTON || button.key != static_cast<uint32_t>(key)) continue;
        if (button.visibility == WV_HIDDEN || button.state == WS_DEACTIVATED || !(button.features & WF_EVENTS)) continue;
        button.pushKitEvent(kKitEventAction);
        return;
    }
}

bool atTextStart(const WidgetTextEdit::PIMPL& p) { return p.cursorLine == 1 && p.cursorColumn <= 1; }

bool atTextEnd(WidgetTextEdit::PIMPL& p) {
    return p.cursorLine >= p.lineCount() && p.cursorColumn > static_cast<int>(p.line(p.lineCount()).size());
}

// One event for the field that holds the keyboard; true when it moved the cursor or changed
// the text or the selection, and `edited` set when the text may have changed.
bool handleFocused(WidgetTextEdit& edit, WidgetTextEdit::PIMPL& p, const SDL_Event& event, bool& edited) {
    p.ensureLine();
    if (event.type == SDL_EVENT_TEXT_INPUT) {
        const string text = event.text.text ? event.text.text : "";
        if (p.readOnly || (text.empty() && p.selectionEmpty())) return false;
        if (!p.typing) p.pushUndo();
        if (!p.selectionEmpty()) p.deleteSelection();
        p.insertText(text);
        p.typing = 1;
        edited = true;
        return true;
    }
    if (event.type == SDL_EVENT_MOUSE_WHEEL) {
        if (event.wheel.y != 0.0f) {
            p.scrollLine += event.wheel.y > 0.0f ? -1 : 1;
            p.scrollClamp();
        }
        return false;
    }
    if (event.type != SDL_EVENT_KEY_DOWN) return false;
    const SDL_Keycode key = event.key.key;
    if (key == SDLK_ESCAPE) {
        TextEditAccess::loseFocus(edit);
        return true;
    }
    if ((event.key.mod & kCommandKeys) && commandKey(p, key, edited)) return true;
    if (navigate(p, key)) return true;
    if (p.readOnly) return false;
    switch (key) {
        case SDLK_BACKSPACE:
            if (atTextStart(p) && p.selectionEmpty()) return false;
            p.pushUndo();
            p.eraseBeforeCursor();
            edited = true;
            return true;
        case SDLK_DELETE:
            if (p.selectionEmpty() && atTextEnd(p)) return false;
            p.pushUndo();
            p.eraseAtCursor();
            edited = true;
            return true;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            if (p.multiline) {
                p.pushUndo();
                p.splitLineAtCursor();
                edited = true;
                return true;
            }
            if (edit.getType() == WT_TEXTEDIT) TextEditAccess::commitAndReport(edit);
            return false;
        default: return false;
    }
}

}  // namespace

void reportRefusedInput(WidgetTextEdit& edit) {
    GUIMgr* gui = kitGUIMgr();
    if (!gui) return;
    const Widget::Callback& callback = partOf<GUIMgr::PIMPL>(*gui).onInputRefused;
    if (callback) callback(edit);
}

int WidgetTextEdit::update(SDL_Event* event, int mouseFree) {
    int result = Widget::update(event, mouseFree);
    if (result == -1 || (result & 0x10)) return result;
    PIMPL& p = *editPart;
    Widget::PIMPL& base = WidgetAccess::part(*this);

    if (event->type != SDL_EVENT_TEXT_INPUT) p.typing = 0;
    // A selection the held button draws has the pointer wherever it strays, up to the release.
    if (p.mouseSelecting && event->type != kGuiNeutralEventType) result |= 0x01;
    bool follow = false;
    if (event->type == kGuiNeutralEventType) {
        TextEditAccess::loseFocus(*this);
    } else if (event->type == SDL_EVENT_MOUSE_BUTTON_DOWN && event->button.button == SDL_BUTTON_LEFT) {
        if (isPointerOnWidget(base.state) && p.masked) {
            // Stars hide where in the text a click falls: every click on a masked field (the
            // one that gives it the keyboard, a second, a double click, the start of a drag)
            // selects all of it, so a password typed again replaces the one shown instead of
            // joining it unseen.
            TextEditAccess::takeKeyboard(*this);
            follow = true;
        } else if (isPointerOnWidget(base.state)) {
            p.focused = 1;
            p.mouseSelecting = 1;
            placeCursorAt(p, base, event->button.x, event->button.y);
            if (!(SDL_GetModState() & SDL_KMOD_SHIFT)) p.anchorToCursor();
            follow = true;
        } else {
            TextEditAccess::loseFocus(*this);
        }
    } else if (event->type == SDL_EVENT_MOUSE_MOTION && p.focused && p.mouseSelecting) {
        placeCursorAt(p, base, event->motion.x, event->motion.y);
        follow = true;
    } else if (event->type == SDL_EVENT_MOUSE_BUTTON_UP && event->button.button == SDL_BUTTON_LEFT) {
        follow = p.focused != 0;
        p.mouseSelecting = 0;
    }

    bool edited = false;
    const SDL_Keycode answerKey = dialogKey(p, *event);
    if (p.focused) {
        result |= 0x40;
        if (event->type == SDL_EVENT_TEXT_INPUT || event->type == SDL_EVENT_KEY_DOWN) p.leftOut.clear();
        if (handleFocused(*this, p, *event, edited)) follow = true;
    }
    p.clampCursor(base);
    if (follow) p.followCursorLine();
    Timer* timer = kitTimer();
    p.blinkOn = timer && timer->getTicksNow() % 1000 < 500 ? 1 : 0;
    // Typing reaches the owner at once (a colour field follows its text); a number field's
    // value changes only when it commits.
    if (edited && base.type == WT_TEXTEDIT && base.onValueChanged) {
        const Widget::Callback callback = base.onValueChanged;
        callback(*this);
    }
    if (edited && !p.leftOut.empty()) reportRefusedInput(*this);
    // After the field committed (Return) or gave up the keyboard (Escape).
    if (answerKey != 0) answerDialog(base, answerKey);
    return result;
}

}  // namespace Kestrova
