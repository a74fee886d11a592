#pragma once
// A running kit whose GUI a test drives like a user, with panels made to measure.
#include <Kestrova/GUI.h>

#include <memory>
#include <string>

#include "../core/kit_fixture.h"
#include "gui_driver.h"

class GuiTest : public KitTest {
protected:
    void SetUp() override {
        KitTest::SetUp();
        driver = std::make_unique<GuiDriver>();
    }
    void TearDown() override {
        driver.reset();
        KitTest::TearDown();
    }

    Kestrova::GUIMgr& gui() { return Kestrova::Main::instance().guiMgr(); }

    // A shown panel at (x, y) on the default screen.
    Kestrova::Panel* makePanel(const char* name, int x, int y, int width, int height) {
        const int id = gui().create(name, Kestrova::GUIMgr::KIND_PANEL);
        EXPECT_GT(id, 0) << name;
        Kestrova::Panel* panel = gui().getPanel(id);
        if (!panel) return nullptr;
        Kestrova::Widget& frame = panel->baseWidget();
        frame.setSize(width, height);
        frame.setPosition(absolute(x), absolute(y));
        frame.show();
        return panel;
    }

    // A button at (x, y) inside its panel.
    Kestrova::WidgetButton* makeButton(Kestrova::Panel* panel, const char* name, int id, int x, int y, int width,
                                       int height) {
        Kestrova::WidgetButton* button = panel->createButton(name, id);
        EXPECT_NE(button, nullptr) << name;
        if (!button) return nullptr;
        button->setSize(width, height);
        button->setPosition(absolute(x), absolute(y));
        return button;
    }

    // The middle of a child on the screen.
    static float centreX(Kestrova::Panel* panel, Kestrova::Widget* child) {
        return static_cast<float>(panel->baseWidget().getX() + child->getX() + child->getWidth() / 2);
    }
    static float centreY(Kestrova::Panel* panel, Kestrova::Widget* child) {
        return static_cast<float>(panel->baseWidget().getY() + child->getY() + child->getHeight() / 2);
    }

    // Each character typed the way SDL delivers it: key down, the text, key up.
    void typeKeys(const std::string& text) {
        for (char c : text) {
            driver->keyDown(static_cast<SDL_Keycode>(c));
            driver->typeText(std::string(1, c));
            driver->keyUp(static_cast<SDL_Keycode>(c));
        }
        driver->runFrames(1);
    }

    static Kestrova::Position absolute(int value) {
        return Kestrova::Position{static_cast<float>(value), Kestrova::Position::ABSOLUTE};
    }

    std::unique_ptr<GuiDriver> driver;
};
