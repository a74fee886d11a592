// Every text of the editor's fixed layouts fits where it is drawn, measured with the kit's font
// metrics: a label covers no other widget of its panel and stays inside the panel, a caption
// fits its button or box, a number field shows its widest value whole and a box of lines shows
// every line.
#include <Kestrova/Font.h>
#include <Kestrova/Video.h>
#include <Kestrova/WidgetSimple.h>
#include <Kestrova/WidgetTextEdit.h>

#include <cctype>
#include <set>
#include <string>
#include <vector>

#include "editor_fixture.h"
#include "scenes/ctrl_scenes.h"
#include "scenes/scene_import_dialog.h"
#include "scenes/scene_import_settings.h"
#include "tabs/ctrl_videos.h"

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
        if (!picture.empty()) std::remove(picture.c_str());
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
                // A hidden label is measured for the place it will take, but covers nothing yet.
                if (widget->status() == GS_HIDDEN) break;
                for (const Panel::WidgetInfo& other : infos) {
                    Widget* neighbour = panel.getWidgetByID(other.id);
                    // A frame is a group's outline, whose title sits on its edge.
                    if (!neighbour || neighbour == widget || neighbour->status() == GS_HIDDEN ||
                        other.type == WT_FRAME)
                        continue;
                    const SDL_Rect box = rectOf(*neighbour);
                    // Two texts side by side need a space's width between them to read as two.
                    SDL_Rect spaced = label;
                    if (other.type == WT_LABEL) spaced.w += 2 * SPACING;
                    SDL_Rect both{};
                    if (SDL_GetRectIntersection(&spaced, &box, &both) && both.w > SPACING && both.h > SPACING &&
                        !contains(box, spaced))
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
            case WT_TEXTEDIT: {
                WidgetTextEdit& box = *panel.getTextEdit(info.id);
                int visible = 0;
                if (!box.isMultiline() || !box.getVisibleItems(&visible)) break;
                if (box.getLineCount() > visible)
                    faults.push_back(name + ": " + std::to_string(box.getLineCount()) + " lines, " +
                                     std::to_string(visible) + " shown");
                for (int line = 1; line <= box.getLineCount(); ++line)
                    if (textWidth(*widget, box.getLine(line)) > inner)
                        faults.push_back(name + ": \"" + box.getLine(line).c_str() + "\" is wider than its box");
                break;
            }
            default: break;
            }
        }
        return faults;
    }

    // A picture of width x height pixels in a file of the test's own; removed by TearDown.
    std::string writePicture(int width, int height) {
        picture = uniqueTempPath("picture") + ".bmp";
        SDL_Surface* surface = SDL_CreateSurface(width, height, SDL_PIXELFORMAT_ARGB8888);
        EXPECT_TRUE(SDL_SaveBMP(surface, picture.c_str()));
        SDL_DestroySurface(surface);
        return picture;
    }

    std::string archive;
    std::string picture;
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
    std::string unfit;
    for (const std::string& fault : faults) unfit += fault + "\n";
    EXPECT_EQ(unfit, "") << "texts that do not fit";
}

// Panels whose texts are only there once the user has opened something, each shown with the
// texts it takes.
TEST_F(TextFit, PanelsFilledLaterFitTheirPlaces) {
    std::set<std::string> faults;
    const auto measure = [&](Panel* panel) {
        ASSERT_NE(panel, nullptr);
        for (const std::string& fault : faultsOf(*panel)) faults.insert(fault);
    };

    CtrlVideos* videos = controller<CtrlVideos>();
    ASSERT_NE(videos, nullptr);
    VideoInfo info;
    info.width = 1920;
    info.height = 1080;
    info.fps = 29.97f;
    info.durationMs = 5400000;
    info.frameCount = 161838;
    info.videoBitrateKbps = 12000;
    info.audioChannels = 6;
    info.audioFrequency = 48000;
    info.audioBitrateKbps = 384;
    std::snprintf(info.videoCodec, sizeof info.videoCodec, "h264");
    std::snprintf(info.audioCodec, sizeof info.audioCodec, "aac");
    std::snprintf(info.container, sizeof info.container, "mov,mp4,m4a,3gp,3g2,mj2");
    std::snprintf(info.pixelFormat, sizeof info.pixelFormat, "yuv420p");
    videos->showVideoInfo(info);
    measure(panelNamed("Videos"));

    // Both modes of the import dialog over a picture, laid out for every kind of source; the
    // dialog's number fields are measured at the widest value they take.
    CtrlScenes* scenes = controller<CtrlScenes>();
    ASSERT_NE(scenes, nullptr);
    const std::string source = writePicture(1000, 1000);
    for (const bool newScene : {true, false}) {
        SceneImportSettings settings(newScene);
        SceneImportDialog dialog(*scenes, resources, settings, newScene);
        ASSERT_TRUE(dialog.build(nullptr));
        dialog.probeImportSource(source.c_str());
        for (const int kind : {SceneImportSettings::SOURCE_IMAGE, SceneImportSettings::SOURCE_FRAMES,
                               SceneImportSettings::SOURCE_UVTT}) {
            dialog.applySourceKindLayout(true, kind);
            measure(dialog.getPanel());
        }
    }

    std::string unfit;
    for (const std::string& fault : faults) unfit += fault + "\n";
    EXPECT_EQ(unfit, "") << "texts that do not fit";
}

}  // namespace
