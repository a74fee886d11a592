#pragma once
// A running kit with one panel to put editing widgets on, and what the tests read back of them.
#include <Kestrova/Font.h>
#include <Kestrova/WidgetComboBox.h>
#include <Kestrova/WidgetList.h>
#include <Kestrova/WidgetTextEdit.h>

#include "../gui/gui_fixture.h"

class EditTest : public GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        panel = makePanel("edits", 0, 0, 800, 600);
    }

    // Places a child at (x, y) with a size, inside the panel at the screen's corner.
    template <class Kind>
    Kind* place(Kind* child, int x, int y, int width, int height) {
        EXPECT_NE(child, nullptr);
        if (!child) return nullptr;
        child->setSize(width, height);
        child->setPosition(absolute(x), absolute(y));
        return child;
    }

    // The height of the font a widget draws with.
    static int fontHeight(Kestrova::Widget& widget) {
        Kestrova::Font* font = Kestrova::Main::instance().fontMgr().get(widget.getFont(-1));
        return font ? font->getHeight() : 0;
    }

    // A click inside a widget, `dy` pixels below its top.
    void clickAt(Kestrova::Widget& widget, int dx, int dy) {
        driver->click(static_cast<float>(panel->baseWidget().getX() + widget.getX() + dx),
                      static_cast<float>(panel->baseWidget().getY() + widget.getY() + dy));
    }

    void command(SDL_Keycode key) { driver->pressKey(key, SDL_KMOD_LCTRL); }

    static std::string textOf(Kestrova::WidgetTextEdit& edit) {
        Kestrova::string text;
        edit.getText(text);
        return std::string(text.c_str(), text.size());
    }

    static std::string clipboard() {
        char* text = SDL_GetClipboardText();
        std::string out = text ? text : "";
        SDL_free(text);
        return out;
    }

    Kestrova::Panel* panel = nullptr;
};
