// The panel record's header: what a panel writes about itself and the rules by which a
// stored header is applied, every stored value outside its range read as the safe default.
#include "gui/record/panel_record.h"

#include <Kestrova/Config.h>
#include <Kestrova/Tool.h>

#include <algorithm>
#include <cstring>

#include "core/main/kit_modules.h"
#include "graphics/resource/record_bytes.h"
#include "gui/manager/gui_mgr_pimpl.h"
#include "gui/panel/panel_pimpl.h"
#include "gui/widget/widget_pimpl.h"

namespace Kestrova::PanelRecord {

using namespace RecordBytes;

namespace {

// Or-ed over a stored screen number to make the id the config manager is asked for: screen 3
// becomes 0x04000003. The number has to stay within the low 24 bits, or it would run into the tag.
constexpr uint32_t kScreenTag = 0x04000000;

int32_t notNegative(const uint8_t* at) { return std::max(getInt32(at), 0); }

}  // namespace

// The count is written only once the header is known to be complete, and it is also written on
// -1261 and -1260, so a caller may use it only after a result of 0.
int check(const uint8_t* data, size_t size, int32_t& count) {
    if (!data || size < VERSION_CHECK_SIZE) return -1263;
    // The version is compared before the full header length is asked for, so a short block of
    // another version, 100 bytes say, gives -2288 and not -1262.
    if (getInt32(data + AT_VERSION) != VERSION) return -2288;
    if (size < HEADER_SIZE) return -1262;
    count = getInt32(data + AT_COUNT);
    if (count < 0) return -1261;
    // The needed size is worked out in 64 bits so that a large count cannot wrap it. Three
    // children need 256 + 3 * 64 = 448 bytes: 447 fail, while extra bytes at the end are accepted.
    if (count >= COUNT_LIMIT || static_cast<uint64_t>(size) < HEADER_SIZE + ENTRY_SIZE * static_cast<uint64_t>(count))
        return -1260;
    return 0;
}

// Entry i starts at 256 + 64 * i, so entry 2 is at 384. The index is not tested here; the caller
// keeps it below the count that check gave.
string childName(const uint8_t* data, int32_t i) {
    return getText(data + HEADER_SIZE + ENTRY_SIZE * static_cast<size_t>(i), ENTRY_SIZE + 1);
}

size_t sizeFor(const Panel& panel) {
    return HEADER_SIZE + ENTRY_SIZE * partOf<Panel::PIMPL>(panel).widgets.size();
}

void build(Panel& panel, uint8_t* record) {
    Panel::PIMPL& p = partOf<Panel::PIMPL>(panel);
    // A screen-fitted panel skips this, as its frame then has the fitted size and the manual size
    // must survive for the record.
    if (p.sizeMode == PSM_MANUAL) {
        p.manualWidth = p.base->getWidth();
        p.manualHeight = p.base->getHeight();
    }
    putInt32(record + AT_VERSION, p.recordVersion);
    putInt32(record + AT_TYPE, p.panelType);
    putInt32(record + AT_COUNT, static_cast<int32_t>(p.widgets.size()));
    // The time to live is 64 bits wide and its field 32. Without the cap a long one could be
    // stored as a negative number, which applyHeader reads as 0.
    putInt32(record + AT_TTL, static_cast<int32_t>(std::min<uint64_t>(p.timeToLive, 2147483647u)));
    putInt32(record + AT_SCREEN, p.desiredScreen);
    putInt32(record + AT_SIZE_MODE, p.sizeMode);
    GUIMgr* gui = kitGUIMgr();
    // The theme is stored by name, not by id. With no theme set, or none found, the field keeps
    // the zeros of the caller's buffer and applyHeader sets no theme.
    if (const GUITheme* theme = p.themeId > 0 && gui ? gui->getTheme(p.themeId) : nullptr)
        if (Tool* tool = kitTool())
            tool->szCopy(reinterpret_cast<char*>(record + AT_THEME), theme->getName().c_str(), ENTRY_SIZE);
    putInt32(record + AT_LAYOUT, p.layout);
    putInt32(record + AT_SPACING, p.spacing);
    // Top, right, bottom, left, at offsets 104, 108, 112 and 116; applyHeader reads them back in
    // the same order.
    const int32_t padding[] = {p.paddingTop, p.paddingRight, p.paddingBottom, p.paddingLeft};
    for (size_t i = 0; i < std::size(padding); ++i) putInt32(record + AT_PADDING + 4 * i, padding[i]);
    putInt32(record + AT_JUSTIFY, p.justify);
    putInt32(record + AT_ALIGN, p.align);
    putInt32(record + AT_MANUAL_SIZE, p.manualWidth);
    putInt32(record + AT_MANUAL_SIZE + 4, p.manualHeight);
    size_t i = 0;
    for (const auto& [id, child] : p.widgets) putText(record + HEADER_SIZE + ENTRY_SIZE * i++, ENTRY_SIZE, child->getName());
}

void applyHeader(Panel& panel, const uint8_t* data) {
    Panel::PIMPL& p = partOf<Panel::PIMPL>(panel);
    p.panelType = static_cast<ePanelType>(getInt32(data + AT_TYPE));
    p.timeToLive = static_cast<uint64_t>(notNegative(data + AT_TTL));
    p.desiredScreen = getInt32(data + AT_SCREEN);
    ConfigMgr* screens = kitConfigMgr();
    const int wanted = static_cast<int>(kScreenTag | static_cast<uint32_t>(p.desiredScreen));
    // The range is tested before the manager is asked, so a number that would disturb the tag is
    // never looked up. When the screen is missing the panel is attached to 0, but desiredScreen
    // keeps the stored number and the next build writes it again.
    const bool screenExists = p.desiredScreen > 0 && p.desiredScreen <= 0xFFFFFF && screens && screens->get(wanted);
    p.attachedScreen = screenExists ? wanted : 0;
    p.sizeMode = getInt32(data + AT_SIZE_MODE) == PSM_SCREEN ? PSM_SCREEN : PSM_MANUAL;

    const int32_t layout = getInt32(data + AT_LAYOUT);
    p.layout = layout >= PL_NONE && layout <= PL_VERTICAL ? static_cast<ePanelLayout>(layout) : PL_NONE;
    p.spacing = notNegative(data + AT_SPACING);
    p.paddingTop = notNegative(data + AT_PADDING);
    p.paddingRight = notNegative(data + AT_PADDING + 4);
    p.paddingBottom = notNegative(data + AT_PADDING + 8);
    p.paddingLeft = notNegative(data + AT_PADDING + 12);
    const int32_t justify = getInt32(data + AT_JUSTIFY), align = getInt32(data + AT_ALIGN);
    p.justify = justify >= LJ_START && justify <= LJ_SPACE_BETWEEN ? static_cast<eLayoutJustify>(justify) : LJ_START;
    p.align = align >= LA_START && align <= LA_STRETCH ? static_cast<eLayoutAlign>(align) : LA_CENTER;
    const int32_t manualWidth = getInt32(data + AT_MANUAL_SIZE), manualHeight = getInt32(data + AT_MANUAL_SIZE + 4);
    // A stored size below 1 falls back to the size the frame has at this moment, for width and
    // height separately.
    p.manualWidth = manualWidth < 1 ? p.base->getWidth() : manualWidth;
    p.manualHeight = manualHeight < 1 ? p.base->getHeight() : manualHeight;
    // The layout is not run here; the flag makes a later Panel::update do it.
    p.markLayoutDirty();

    const string themeName = getText(data + AT_THEME, ENTRY_SIZE);
    GUIMgr* gui = kitGUIMgr();
    if (const GUITheme* theme = !themeName.empty() && gui ? partOf<GUIMgr::PIMPL>(*gui).findThemeByName(themeName) : nullptr)
        panel.setTheme(theme->getID());
}

}  // namespace Kestrova::PanelRecord
