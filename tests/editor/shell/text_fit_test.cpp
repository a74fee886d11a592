// Every text of the editor's fixed layouts fits where it is drawn, measured with the kit's font
// metrics: a label covers no other widget of its panel and stays inside the panel, a caption
// fits its button or box, and a number field shows its widest value whole.
#include <Kestrova/Font.h>
#include <Kestrova/WidgetSimple.h>
#include <Kestrova/WidgetTextEdit.h>

#include <string>
#include <vector>

#include "editor_fixture.h"

using namespace Kestrova;

namespace {

class TextFit : public EditorTest {
protected:
    void SetUp() override {
        EditorTest::SetUp();
        archive = uniqueTempPath("fit") + ".kdc";
        createArchive(archive);
        runFrames(1);
    }
    void TearDown() override {
        EditorTest::TearDown();
        std::remove(archive.c_str());
    }

    static int textWidth(Widget& widget, const Kestrova::string& text) {
        const Font* font = kit().fontMgr().get(widget.getFont(WS_NORMAL));
        return font ? font->getWidth(text) : 0;
    }
    static SDL_Rect rectOf(const Widget& widget) {
        return {widget.getX(), widget.getY(), widget.getWidth(), widget.getHeight()};
    }
    static bool contains(const SDL_Rect& outer, const SDL_Rect& inner) {
        return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.w <= outer.x + outer.w &&
               inner.y + inner.h <= outer.y + outer.h;
    }
    // What a number field shows for its bound, the field left as it was.
    static Kestrova::string shownFor(WidgetNumberEdit& field, float value) {
        const float kept = field.getValue();
        field.setValue(value);
        Kestrova::string text;
        field.getText(text);
        field.setValue(kept);
        return text;
    }

    // Every fault of one panel, one line each.
    std::vector<std::string> faultsOf(Panel& panel) {
        std::vector<std::string> faults;
        vector<Panel::WidgetInfo> infos;
        panel.getWidgetInfoList(infos);
        const int panelWidth = panel.baseWidget().getWidth();
        const std::string where = std::string(panel.getName().c_str()) + "/";
        for (const Panel::WidgetInfo& info : infos) {
            Widget* widget = panel.getWidgetByID(info.id);
            if (!widget) continue;
            const std::string name = where + info.name.c_str();
            int top = 0, right = 0, bottom = 0, left = 0;
            widget->getMargin(&top, &right, &bottom, &left);
            const int inner = widget->getWidth() - left - right;
            Kestrova::string text;
            switch (info.type) {
            case WT_LABEL: {
                panel.getLabel(info.id)->getText(text);
                if (text.empty()) break;
                const SDL_Rect label = rectOf(*widget);
                if (textWidth(*widget, text) > widget->getWidth() || label.x + label.w > panelWidth)
                    faults.push_back(name + ": \"" + text.c_str() + "\" runs out of its panel");
                for (const Panel::WidgetInfo& other : infos) {
                    Widget* neighbour = panel.getWidgetByID(other.id);
                    if (!neighbour || neighbour == widget || neighbour->status() == GS_HIDDEN) continue;
                    const SDL_Rect box = rectOf(*neighbour);
                    if (SDL_HasRectIntersection(&label, &box) && !contains(box, label))
                        faults.push_back(name + ": \"" + text.c_str() + "\" lies under " + where + other.name.c_str());
                }
                break;
            }
            case WT_BUTTON:
                panel.getButton(info.id)->getText(text);
                if (textWidth(*widget, text) > inner)
                    faults.push_back(name + ": \"" + text.c_str() + "\" is wider than its button");
                break;
            case WT_NUMBEREDIT: {
                WidgetNumberEdit& field = *panel.getNumberEdit(info.id);
                float low = 0, high = 0;
                field.getRange(&low, &high);
                for (const float bound : {low, high}) {
                    const Kestrova::string shown = shownFor(field, bound);
                    if (textWidth(*widget, shown) > inner)
                        faults.push_back(name + ": \"" + shown.c_str() + "\" is wider than its field");
                }
                break;
            }
            default: break;
            }
        }
        return faults;
    }

    std::string archive;
};

TEST_F(TextFit, EveryFixedLayoutsTextsFitTheirPlaces) {
    std::vector<std::string> faults;
    for (int id = 0x42000000; id < 0x42000400; ++id) {
        Panel* panel = kit().guiMgr().getPanel(id);
        if (!panel || std::string(panel->getName().c_str()).rfind("messageBox", 0) == 0) continue;
        for (const std::string& fault : faultsOf(*panel)) faults.push_back(fault);
    }
    std::string all;
    for (const std::string& fault : faults) all += fault + "\n";
    EXPECT_TRUE(faults.empty()) << all;
}

}  // namespace
