// Every text of the editor's fixed layouts fits where it is drawn, measured with the kit's font
// metrics: a label covers no other widget of its panel and stays inside the panel, a caption
// fits its button or box, and a number field shows its widest value whole.
#include <Kestrova/Font.h>
#include <Kestrova/WidgetSimple.h>
#include <Kestrova/WidgetTextEdit.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "editor_fixture.h"

using namespace Kestrova;

namespace {

// A text's measured width ends with the spacing after its last letter, which may overlap.
constexpr int SPACING = 3;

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
        // Some panels carry a running number after their name.
        std::string where = panel.getName().c_str();
        while (!where.empty() && std::isdigit(static_cast<unsigned char>(where.back()))) where.pop_back();
        where += "/";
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
                    // A frame is a group's outline, whose title sits on its edge.
                    if (!neighbour || neighbour == widget || neighbour->status() == GS_HIDDEN ||
                        other.type == WT_FRAME)
                        continue;
                    const SDL_Rect box = rectOf(*neighbour);
                    SDL_Rect both{};
                    if (SDL_GetRectIntersection(&label, &box, &both) && both.w > SPACING && both.h > SPACING &&
                        !contains(box, label))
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

// Faults measured in layouts still being reworked; a new fault anywhere fails the test, and so
// does the mending of one of these until it leaves the list.
const char* const KNOWN_FAULTS[] = {
        R"(GUI/WidgetMarginTop: "1024" is wider than its field)",
        R"(GUI/WidgetMarginRight: "1024" is wider than its field)",
        R"(GUI/WidgetMarginBottom: "1024" is wider than its field)",
        R"(GUI/WidgetMarginLeft: "1024" is wider than its field)",
};

TEST_F(TextFit, EveryFixedLayoutsTextsFitTheirPlaces) {
    std::vector<std::string> faults;
    for (int id = 0x42000000; id < 0x42000400; ++id) {
        Panel* panel = kit().guiMgr().getPanel(id);
        if (!panel) continue;
        const std::string name = panel->getName().c_str();
        // Boxes are measured by the kit's own test; the object editor shows one of the sections
        // that share its places at a time.
        if (name.rfind("messageBox", 0) == 0 || name.rfind("SceneObjectEdit", 0) == 0) continue;
        for (const std::string& fault : faultsOf(*panel)) faults.push_back(fault);
    }
    const std::vector<std::string> known(std::begin(KNOWN_FAULTS), std::end(KNOWN_FAULTS));
    std::string unexpected, mended;
    for (const std::string& fault : faults)
        if (std::find(known.begin(), known.end(), fault) == known.end()) unexpected += fault + "\n";
    for (const std::string& fault : known)
        if (std::find(faults.begin(), faults.end(), fault) == faults.end()) mended += fault + "\n";
    EXPECT_EQ(unexpected, "") << "texts that do not fit";
    EXPECT_EQ(mended, "") << "mended: take these off the list";
}

}  // namespace
