#pragma once
// The Scenes tab with a map open in the preview and its object editor dialog driven as a user
// drives it: real clicks on the tab's buttons and the dialog's, list and combo choices as the
// program's loop hands them over, and the modal boxes answered by key with their text kept.
#include <Kestrova/WidgetComboBox.h>

#include "../modal_script.h"
#include "running_clock.h"
#include "scenes/scene_object_editor_ids.h"
#include "scenes_fixture.h"

class SceneObjectsTest : public ScenesTabTest {
protected:
    // Opens "level.tmx" holding `objects` in the "things" layer and shows the preview with that
    // layer selected.
    void openMap(const std::string& objects, const std::string& map = "") {
        storeBlock("level.tmx", "ZOV_XML", map.empty() ? mapText(32, 20, objects) : map);
        openTab();
        openBlock("level.tmx");
        check(CtrlScenes::ID_RENDER, true);
        ASSERT_NE(scene(), nullptr);
        choose(CtrlScenes::ID_LAYERS, 2);
    }
    Kestrova::Panel* dialog() { return tab()->getObjectEditPanel(); }
    template <class Widget>
    Widget* field(int id) {
        return dynamic_cast<Widget*>(dialog()->getWidgetByID(id));
    }
    bool shown(int id) {
        Kestrova::Widget* widget = dialog()->getWidgetByID(id);
        return widget && widget->status() != Kestrova::GS_HIDDEN;
    }
    bool enabled(Kestrova::Panel* owner, int id) {
        Kestrova::Widget* widget = owner->getWidgetByID(id);
        return widget && widget->getState() != Kestrova::WS_DEACTIVATED;
    }
    std::string text(int id) {
        Kestrova::string out;
        if (Kestrova::WidgetTextEdit* edit = field<Kestrova::WidgetTextEdit>(id)) edit->getText(out);
        if (Kestrova::WidgetLabel* label = field<Kestrova::WidgetLabel>(id)) label->getText(out);
        if (Kestrova::WidgetButton* button = field<Kestrova::WidgetButton>(id)) button->getText(out);
        return out.c_str();
    }
    float number(int id) { return field<Kestrova::WidgetNumberEdit>(id)->getValue(); }
    void setText(int id, const std::string& value) { field<Kestrova::WidgetTextEdit>(id)->setText(value.c_str()); }
    void setNumber(int id, float value) { field<Kestrova::WidgetNumberEdit>(id)->setValue(value); }
    std::vector<std::string> rows(int id) {
        std::vector<std::string> out;
        if (Kestrova::WidgetList* list = field<Kestrova::WidgetList>(id)) {
            for (int row = 1; row <= list->getItemCount(); ++row) {
                Kestrova::string item;
                list->getItemText(row, &item);
                out.push_back(item.c_str());
            }
        }
        if (Kestrova::WidgetComboBox* combo = field<Kestrova::WidgetComboBox>(id)) {
            const int selected = combo->getSelectedIndex();
            for (int row = 1; row <= combo->getItemCount(); ++row) {
                combo->setSelectedIndex(row);
                Kestrova::string item;
                combo->getSelectedText(&item);
                out.push_back(item.c_str());
            }
            combo->setSelectedIndex(selected);
        }
        return out;
    }
    // A row of a list or combo of the dialog chosen as a click does.
    void chooseRow(int id, int row) {
        if (Kestrova::WidgetList* list = field<Kestrova::WidgetList>(id)) row > 0 ? list->setSelectedIndex(row)
                                                                                   : list->clearSelection();
        if (Kestrova::WidgetComboBox* combo = field<Kestrova::WidgetComboBox>(id)) combo->setSelectedIndex(row);
        app->onAction(id, row);
    }
    void filterContents(int kind) {
        widget<Kestrova::WidgetComboBox>(CtrlScenes::ID_CONTENTS_FILTER)->setSelectedIndex(kind);
        app->onAction(CtrlScenes::ID_CONTENTS_FILTER, kind);
    }
    // Selects the contents entry of that text.
    void selectContent(const std::string& entry) {
        Kestrova::WidgetList* list = widget<Kestrova::WidgetList>(CtrlScenes::ID_CONTENTS);
        for (int row = 1; row <= list->getItemCount(); ++row) {
            Kestrova::string item;
            list->getItemText(row, &item);
            if (item == entry.c_str()) return choose(CtrlScenes::ID_CONTENTS, row);
        }
        ADD_FAILURE() << entry << " is not in the contents list";
    }
    // A real click on a widget of the tab panel or of the dialog; a modal box it opens is
    // answered with `key` and its lines kept in `box` ("title|line...").
    void press(Kestrova::Panel* owner, int id, SDL_Keycode key = SDLK_UNKNOWN, std::string* box = nullptr) {
        runFrames(1);
        Kestrova::Widget* target = owner->getWidgetByID(id);
        ASSERT_NE(target, nullptr) << id;
        const SDL_FPoint at = centreOf(owner, target);
        driver->click(at.x, at.y);
        if (key == SDLK_UNKNOWN) return deliverWidgetEvents();
        std::string seen;
        RunningClock running;
        ModalScript script(driver->screen(), [this](int ticked) { return app->render(ticked); });
        script.then([&seen] { seen = boxText(frontPanel()); }).key(key);
        deliverWidgetEvents();
        if (box) *box = seen;
    }
    // Clicks into a field of the dialog, replaces its text by typing it a character at a time
    // and, with `pressReturn`, commits it by Return.
    void typeInto(int id, const std::string& text, bool pressReturn = false) {
        press(dialog(), id);
        driver->pressKey(SDLK_A, SDL_KMOD_CTRL);
        driver->pressKey(SDLK_DELETE);
        for (char c : text) driver->typeText(std::string(1, c));
        driver->runFrames(1);
        if (pressReturn) driver->pressKey(SDLK_RETURN);
        deliverWidgetEvents();
    }
    void pressTab(int id, SDL_Keycode key = SDLK_UNKNOWN, std::string* box = nullptr) { press(tabPanel(), id, key, box); }
    void pressDialog(int id, SDL_Keycode key = SDLK_UNKNOWN, std::string* box = nullptr) {
        press(dialog(), id, key, box);
    }

    // The <object> element of the tab's text whose name is `name`, up to its end.
    std::string objectXml(const std::string& name) { return objectElement("name=\"" + name + "\""); }
    // The same for the element holding the attribute text `attribute` (id="3"), in the tab's
    // text or in `stored`.
    std::string objectElement(const std::string& attribute, const std::string& stored = "") {
        const std::string all = stored.empty() ? std::string(tab()->getSceneText().c_str()) : stored;
        size_t at = all.find("<object " + attribute);
        if (at == std::string::npos) at = all.find(" " + attribute);
        if (at == std::string::npos) return "";
        const size_t start = all.rfind("<object", at);
        const size_t tagEnd = all.find('>', at);
        const size_t end = all[tagEnd - 1] == '/' ? tagEnd : all.find("</object>", at);
        return all.substr(start, end - start);
    }
    // The property line of `property` in an object's element: "type|value".
    static std::string property(const std::string& xml, const std::string& property) {
        const size_t at = xml.find("name=\"" + property + "\"");
        if (at == std::string::npos) return "<none>";
        const size_t end = xml.find("/>", at);
        const std::string line = xml.substr(at, end - at);
        const auto attribute = [&line](const std::string& key) {
            const size_t from = line.find(key + "=\"");
            if (from == std::string::npos) return std::string();
            const size_t begin = from + key.size() + 2;
            return line.substr(begin, line.find('"', begin) - begin);
        };
        return attribute("type") + "|" + attribute("value");
    }
};
