// The Effects tab's floating panels: modeless, draggable GUI panels on the default screen
// with a title bar and a Close button, hidden until the tab's buttons show them.
#include <Kestrova/Font.h>
#include <Kestrova/GUI.h>
#include <Kestrova/Main.h>

#include "editors/ctrl_effects.h"
#include "shell/placement.h"
#include "shell/resource_manager.h"

using namespace Kestrova;
using namespace Placement;

namespace {

// Builds the common frame of a floating panel from a spec: a modeless, draggable panel with a
// title bar and a Close button, left hidden. The panel comes first and the two widgets are added
// to it; the caller gets its id, or 0 if it could not be made, and uses that id to show, hide and
// close it.
constexpr uint8_t PANEL_GREY = 225;
constexpr uint8_t BORDER_GREY = 110;
constexpr int BORDER_CORNER = 4;
constexpr int TITLE_HEIGHT = 25;
constexpr int CLOSE_WIDTH = 54;
constexpr int CLOSE_HEIGHT = 21;
constexpr int CLOSE_INSET = 15;

}  // namespace

int CtrlEffects::createFloatingPanel(const FloatingPanelSpec& spec) {
    GUIMgr& gui = Main::instance().guiMgr();
    const int id = gui.create(spec.name, GUIMgr::KIND_PANEL | 10);
    Panel* floating = id > 0 ? gui.getPanel(id) : nullptr;
    if (!floating) {
        // An id without a panel behind it is given back to the manager, since the caller is told 0
        // and could not close it.
        if (id > 0) gui.close(id);
        return 0;
    }
    floating->attachTo(0);
    floating->setPanelType(PT_MODELESS, 0);
    Widget& base = floating->baseWidget();
    base.setSize(spec.width, spec.height);
    base.setBackgroundColor(PANEL_GREY, PANEL_GREY, PANEL_GREY, -1);
    base.setBorderColor(BORDER_GREY, BORDER_GREY, BORDER_GREY, 255, -1);
    base.setBorderCorner(BORDER_CORNER, -1);
    base.setFeatures(WF_DRAGDROP, true);
    base.setPosition(absolute(static_cast<float>(spec.x)), absolute(static_cast<float>(spec.y)));
    base.hide();

    if (WidgetLabel* bar = floating->createLabel("Title", spec.titleId)) {
        const int font = Main::instance().fontMgr().getBuiltin("Arial10White");
        if (font > 0) bar->setFont(font, -1);
        bar->setBackgroundColor(104, 118, 138, -1);
        // The label's background must not be disabled, or the colour set above would not show.
        bar->setFeatures(WF_BGDISABLE, false);
        bar->setText(spec.title, centre(0), centre(2));
        bar->setSize(spec.width, TITLE_HEIGHT);
        bar->setTooltip(spec.titleTooltip);
        bar->setPosition(absolute(0), absolute(0));
    }
    if (WidgetButton* close = floating->createButton(spec.closeName, spec.closeId)) {
        const int font = resourceManager->getResource(ResourceManager::kEditorFont);
        if (font > 0) close->setFont(font, -1);
        close->setText("Close", centre(0), centre(0));
        close->setSize(CLOSE_WIDTH, CLOSE_HEIGHT);
        close->setTooltip(spec.closeTooltip);
        // The negative offsets from the right and bottom edges bring the button 15 units inside
        // the corner, whatever the size of the panel.
        close->setPosition(right(-CLOSE_INSET), bottom(-CLOSE_INSET));
    }
    return id;
}
