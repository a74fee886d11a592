// Every text of the editor's fixed layouts fits where it is drawn, measured with the kit's font
// metrics: a label covers no other widget of its panel and stays inside the panel, a caption
// fits its button or box, a number field shows its widest value whole and a box of lines shows
// every line.
#include <Kestrova/Font.h>
#include <Kestrova/Video.h>
#include <Kestrova/WidgetComboBox.h>
#include <Kestrova/WidgetList.h>
#include <Kestrova/WidgetSimple.h>
#include <Kestrova/WidgetTextEdit.h>

#include <algorithm>
#include <cctype>
#include <set>
#include <string>
#include <vector>

#include "editor_fixture.h"
#include "editors/ctrl_gui.h"
#include "editors/gui_tab_ids.h"
#include "scenes/ctrl_scenes.h"
#include "scenes/scene_import_dialog.h"
#include "scenes/scene_import_settings.h"
#include "tabs/ctrl_videos.h"

using namespace Kestrova;

namespace {

// A text's measured width ends with the spacing after its last letter, which may overlap.
constexpr int SPACING = 3;
// The least room between a label's text and the field beside it, so that the two do not touch.
constexpr int GAP = 3;
// A combo box keeps this much of its face for the arrow.
constexpr int COMBO_ARROW = 16;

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

    // Every item of a combo box, the selection left as it was.
    static std::vector<Kestrova::string> itemsOf(WidgetComboBox& box) {
        const int kept = box.getSelectedIndex();
        std::vector<Kestrova::string> items;
        for (int index = 1; index <= box.getItemCount(); ++index) {
            box.setSelectedIndex(index);
            box.getSelectedText(&items.emplace_back());
        }
        box.setSelectedIndex(kept);
        return items;
    }
    static std::vector<Kestrova::string> itemsOf(WidgetList& list) {
        std::vector<Kestrova::string> items;
        for (int index = 1; index <= list.getItemCount(); ++index) list.getItemText(index, &items.emplace_back());
        return items;
    }
    // The widest drawing of a text among the fonts of the states it is drawn in.
    static int widestOf(Widget& widget, const Kestrova::string& text, std::initializer_list<eWidgetState> states) {
        int widest = 0;
        for (const eWidgetState state : states) {
            const Font* font = kit().fontMgr().get(widget.getFont(state));
            if (font) widest = std::max(widest, font->getWidth(text));
        }
        return widest;
    }

    // "#RRGGBB" or "#RRGGBBAA".
    static bool isColourText(const Kestrova::string& text) {
        if (text.size() != 7 && text.size() != 9) return false;
        if (text[0] != '#') return false;
        return std::all_of(text.begin() + 1, text.end(), [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); });
    }

    // Every fault of one panel, one line each.
    std::vector<std::string> faultsOf(Panel& panel) {
        std::vector<std::string> faults;
        vector<Panel::WidgetInfo> infos;
        panel.getWidgetInfoList(infos);
        const int panelWidth = panel.baseWidget().getWidth();
        const int panelTop = panel.baseWidget().getY();
        const int windowHeight = driver->screen().getHeight();
        // Some panels carry a running number after their name.
        std::string where = panel.getName().c_str();
        while (!where.empty() && std::isdigit(static_cast<unsigned char>(where.back()))) where.pop_back();
        where += "/";
        for (const Panel::WidgetInfo& info : infos) {
            Widget* widget = panel.getWidgetByID(info.id);
            if (!widget) continue;
            const std::string name = where + info.name.c_str();
            const bool shown = widget->status() != GS_HIDDEN;
            if (shown && panelTop + widget->getY() + widget->getHeight() > windowHeight)
                faults.push_back(name + ": " +
                                 std::to_string(std::max(windowHeight - panelTop - widget->getY(), 0)) + " of its " +
                                 std::to_string(widget->getHeight()) + " pixels above the window's bottom edge");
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
                if (!shown) break;
                for (const Panel::WidgetInfo& other : infos) {
                    Widget* neighbour = panel.getWidgetByID(other.id);
                    // A frame is a group's outline, whose title sits on its edge.
                    if (!neighbour || neighbour == widget || neighbour->status() == GS_HIDDEN ||
                        other.type == WT_FRAME)
                        continue;
                    const SDL_Rect box = rectOf(*neighbour);
                    if (contains(box, label)) continue;
                    const int rowsShared = std::min(label.y + label.h, box.y + box.h) - std::max(label.y, box.y);
                    if (rowsShared <= SPACING) continue;
                    // Two texts side by side need a space's width between them to read as two.
                    const int gap = std::max(box.x - (label.x + label.w), label.x - (box.x + box.w));
                    if (gap >= (other.type == WT_LABEL ? SPACING : GAP)) continue;
                    faults.push_back(name + ": \"" + text.c_str() + "\" " + (gap < -SPACING ? "lies under " : "touches ") +
                                     where + other.name.c_str() + " (" + std::to_string(gap) + ")");
                }
                break;
            }
            case WT_BUTTON:
                panel.getButton(info.id)->getText(text);
                if (textWidth(*widget, text) > inner)
                    faults.push_back(name + ": \"" + text.c_str() + "\" is wider than its button");
                break;
            case WT_CHECKBOX: {
                // A check box's caption is drawn over the whole box: it shows whole inside the border.
                panel.getCheckBox(info.id)->getText(text);
                const int border = std::max(widget->getBorderWidth(WS_NORMAL), 0);
                if (textWidth(*widget, text) > widget->getWidth() - 2 * border)
                    faults.push_back(name + ": \"" + text.c_str() + "\" is wider than its box");
                break;
            }
            case WT_NUMBEREDIT: {
                WidgetNumberEdit& field = *panel.getNumberEdit(info.id);
                float low = 0, high = 0;
                field.getRange(&low, &high);
                for (const float bound : {low, high}) {
                    const Kestrova::string shownText = shownFor(field, bound);
                    if (textWidth(*widget, shownText) > inner)
                        faults.push_back(name + ": \"" + shownText.c_str() + "\" is wider than its field");
                }
                break;
            }
            case WT_TEXTEDIT: {
                WidgetTextEdit& box = *panel.getTextEdit(info.id);
                if (!box.isMultiline()) {
                    // A line of the user's own text scrolls; a colour is always shown whole.
                    box.getText(text);
                    if (isColourText(text) && textWidth(*widget, text) > inner)
                        faults.push_back(name + ": \"" + text.c_str() + "\" is wider than its field");
                    break;
                }
                int visible = 0;
                if (!box.getVisibleItems(&visible)) break;
                if (box.getLineCount() > visible)
                    faults.push_back(name + ": " + std::to_string(box.getLineCount()) + " lines, " +
                                     std::to_string(visible) + " shown");
                for (int line = 1; line <= box.getLineCount(); ++line)
                    if (textWidth(*widget, box.getLine(line)) > inner)
                        faults.push_back(name + ": \"" + box.getLine(line).c_str() + "\" is wider than its box");
                break;
            }
            case WT_COMBOBOX:
                // The closed box shows its item beside the arrow; the open list is as wide as the box.
                for (const Kestrova::string& item : itemsOf(*panel.getComboBox(info.id)))
                    if (widestOf(*widget, item, {WS_NORMAL, WS_HOVERED, WS_ACTION}) > inner - COMBO_ARROW)
                        faults.push_back(name + ": \"" + item.c_str() + "\" is wider than its box's face");
                break;
            case WT_LIST:
                // A selected row is written with the font of the action state.
                for (const Kestrova::string& item : itemsOf(*panel.getList(info.id)))
                    if (widestOf(*widget, item, {WS_NORMAL, WS_ACTION}) > inner)
                        faults.push_back(name + ": \"" + item.c_str() + "\" is wider than its row");
                break;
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

// The GUI tab shows the rows of the selected widget's kind in its "Special" frame: every kind,
// and the panel itself, chosen in the widget list as a user does.
TEST_F(TextFit, TheGuiTabsRowsFitForEveryWidgetKind) {
    const eWidgetType kinds[] = {WT_LABEL,    WT_IMAGE,  WT_FRAME,    WT_BUTTON,     WT_CHECKBOX, WT_PROGRESS,
                                 WT_SLIDER,   WT_TEXTEDIT, WT_NUMBEREDIT, WT_LIST,   WT_COMBOBOX};
    const int built = kit().guiMgr().create("EveryKind", GUIMgr::KIND_PANEL);
    Panel* every = kit().guiMgr().getPanel(built);
    ASSERT_NE(every, nullptr);
    every->baseWidget().setSize(400, 300);
    int id = 0;
    for (const eWidgetType kind : kinds) {
        ++id;
        ASSERT_NE(every->createWidgetByType(("Kind" + std::to_string(id)).c_str(), kind, id), nullptr) << kind;
    }
    ASSERT_EQ(every->save(status->archiveId), 0);
    kit().guiMgr().close(built);

    CtrlGUI* gui = controller<CtrlGUI>();
    ASSERT_NE(gui, nullptr);
    clickTab(CtrlGUI::TAB_ID);
    status->listsChanged = true;
    app->updateFrame();
    Panel* tab = gui->getTabPanel();
    ASSERT_EQ(tab->getList(CtrlBase::ID_LIST)->setSelectedText("EveryKind"), 0);
    app->onAction(CtrlBase::ID_LIST, 0);
    ASSERT_GT(gui->getLivePanelId(), 0);

    std::set<std::string> faults;
    WidgetList* widgets = tab->getList(GuiTabIds::WIDGET_LIST);
    for (int row = 1; row <= widgets->getItemCount(); ++row) {
        ASSERT_EQ(widgets->setSelectedIndex(row), 0);
        app->onAction(GuiTabIds::WIDGET_LIST, row);
        runFrames(1);
        for (const std::string& fault : faultsOf(*tab)) faults.insert(fault);
    }
    std::string unfit;
    for (const std::string& fault : faults) unfit += fault + "\n";
    EXPECT_EQ(unfit, "") << "texts that do not fit";
}

}  // namespace
