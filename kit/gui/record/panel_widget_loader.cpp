// One stored widget block read into a panel: checked, turned into the frame or a new child,
// and given the resources it names. A block that fails its checks leaves nothing behind.
#include <Kestrova/Archive.h>
#include <Kestrova/Font.h>
#include <Kestrova/Image.h>
#include <Kestrova/Log.h>
#include <Kestrova/Sprite.h>

#include <cstring>

#include "core/log/default_log.h"
#include "core/main/kit_modules.h"
#include "graphics/resource/loaded_block.h"
#include "graphics/resource/record_bytes.h"
#include "gui/panel/panel_pimpl.h"
#include "gui/record/widget_record.h"
#include "gui/widget/widget_pimpl.h"

namespace Kestrova {

using RecordBytes::getInt32;
using RecordBytes::getText;
using RecordBytes::getUInt32;

namespace {

template <class... Args>
void warn(const char* format, Args... args) {
    if (Log* log = defaultLog()) log->msg(LL_WARNING, format, args...);
}

// A font named by a record: a built-in one, which stays the kit's, else the widget's own
// load of it (a child of the font when that name is open already, so that each holder lets
// go of its own). A font that cannot be loaded leaves none (-1), so the theme's applies.
int resolveFont(const string& name, int archiveId, const string& archiveName, const string& blockName,
                int32_t& owned) {
    owned = -1;
    FontMgr* fonts = kitFontMgr();
    if (!fonts) return -1;
    const int builtin = fonts->getBuiltin(name);
    if (builtin > 0) return builtin;
    const int id = fonts->load(archiveId, name);
    if (id > 0) {
        owned = 1;
        return id;
    }
    warn("\n[Panel] Warning: couldn't load '%s|%s|%s' Widget font.\n", archiveName.c_str(), blockName.c_str(),
         name.c_str());
    return -1;
}

// Whether the state entry `entry` names, as an image, the image the entry of state `source`
// names.
bool sharesStoredImage(const uint8_t* record, int source, const uint8_t* entry) {
    using namespace WidgetRecord;
    const uint8_t* sourceEntry = record + AT_STATES + STATE_SIZE * source;
    return sourceEntry[IN_STATE_BACKGROUND_KIND] == BK_IMAGE &&
           getText(sourceEntry + IN_STATE_BACKGROUND_NAME, NAME_FIELD_SIZE) ==
               getText(entry + IN_STATE_BACKGROUND_NAME, NAME_FIELD_SIZE);
}

}  // namespace

void Panel::PIMPL::resolveWidgetResources(Widget& widget, const uint8_t* record, int archiveId,
                                          const string& archiveName, const string& blockName) {
    using namespace WidgetRecord;
    Widget::PIMPL& p = WidgetAccess::part(widget);
    SpriteMgr* sprites = kitSpriteMgr();
    ImageMgr* images = kitImageMgr();
    for (int s = 0; s < kWidgetStates; ++s) {
        const uint8_t* entry = record + AT_STATES + STATE_SIZE * s;
        WidgetStateSkin& skin = p.skins[static_cast<size_t>(s)];
        const string background = getText(entry + IN_STATE_BACKGROUND_NAME, NAME_FIELD_SIZE);
        // A picture the archive no longer holds leaves the state without one (-1), as if none
        // were named, rather than keeping the load's error code as its id.
        if (!background.empty() && entry[IN_STATE_BACKGROUND_KIND] == BK_SPRITE) {
            const int sprite = sprites ? sprites->load(archiveId, background) : -1;
            if (sprite > 0) {
                skin.sprite = sprite;
                skin.spriteOwned = 1;
            } else {
                skin.animation = -1;
                warn("\n[Panel] Warning: couldn't load '%s|%s|%s' Widget sprite.\n", archiveName.c_str(),
                     blockName.c_str(), background.c_str());
            }
        } else if (!background.empty() && entry[IN_STATE_BACKGROUND_KIND] == BK_IMAGE) {
            // A state stored with the image its source state shows held that image's copy:
            // it shares it again, so that a later pick for the source moves it along, as it
            // does before the widget was stored.
            const int source = imageCopySourceOf(s);
            const int copied = source >= 0 && sharesStoredImage(record, source, entry)
                                   ? p.skins[static_cast<size_t>(source)].image
                                   : -1;
            if (copied > 0) {
                skin.image = copied;
                skin.imageOwned = -1;
            } else if (const int image = images ? images->load(archiveId, background) : -1; image > 0) {
                skin.image = image;
                skin.imageOwned = 1;
            } else {
                warn("\n[Panel] Warning: couldn't load '%s|%s|%s' Widget image.\n", archiveName.c_str(),
                     blockName.c_str(), background.c_str());
            }
        }
        const string font = getText(entry + IN_STATE_FONT_NAME, NAME_FIELD_SIZE);
        if (!font.empty()) skin.font = resolveFont(font, archiveId, archiveName, blockName, skin.fontOwned);
    }
    const string tooltipFont = getText(record + AT_TOOLTIP_FONT, NAME_FIELD_SIZE);
    if (!tooltipFont.empty())
        p.tooltipFont = resolveFont(tooltipFont, archiveId, archiveName, blockName, p.tooltipFontOwned);
    p.invalidateSkins();
    // Saves made while a background picture gave the caption's box the picture's size drew a
    // centred caption at the picture's corner: such a caption is measured again, now that its
    // font is known.
    if (!p.textFillsWidget() && !p.text.empty() && p.skins[WS_NORMAL].image > 0 && p.textWidth == p.width &&
        p.textHeight == p.height) {
        const int32_t storedWidth = p.textWidth, storedHeight = p.textHeight;
        p.measureText();
        if (p.textWidth <= 0) {
            p.textWidth = storedWidth;
            p.textHeight = storedHeight;
        }
        p.resolveTextPosition();
        p.recomputeAbsolute();
    }
}

int Panel::PIMPL::loadWidgetBlock(Panel* panel, Archive* archive, const string& blockName) {
    using namespace WidgetRecord;
    PIMPL& p = partOf<PIMPL>(*panel);
    const string& archiveName = archive->getName();
    LoadedBlock block(*archive, blockName, BLOCK_TYPE);
    if (block.result() != 0) {
        warn("\n[Panel] Warning: couldn't load '%s|%s' Widget.\n", archiveName.c_str(), blockName.c_str());
        return block.result();
    }
    const uint8_t* data = block.data();
    const size_t size = block.size();
    if (!data || size < HEADER_SIZE) {
        warn("\n[Panel] Warning: widget block '%s|%s' is truncated (%d bytes, expected at least %d).\n",
             archiveName.c_str(), blockName.c_str(), static_cast<int>(size), static_cast<int>(HEADER_SIZE));
        return -1263;
    }

    const int32_t type = getInt32(data + AT_TYPE);
    Widget* target = p.base;
    Widget* created = nullptr;
    if (type != WT_WIDGET) {
        const string prefix = p.name + "/";
        if (blockName.size() <= prefix.size() || blockName.compare(0, prefix.size(), prefix) != 0) {
            warn("\n[Panel] Warning: widget block '%s|%s' does not use the required 'PanelName/WidgetName' format.\n",
                 archiveName.c_str(), blockName.c_str());
            return -1261;
        }
        created = panel->createWidgetByType(blockName.substr(prefix.size()), static_cast<eWidgetType>(type),
                                            getInt32(data + AT_ID));
        if (!created) return -1279;
        target = created;
    }
    const auto dropCreated = [&] {
        if (created) p.closeChild(created->getID());
    };

    Widget::PIMPL& w = WidgetAccess::part(*target);
    w.recordVersion = getInt32(data + AT_VERSION);
    w.visibility = getInt32(data + AT_VISIBILITY);
    const int32_t state = getInt32(data + AT_STATE);
    // A state the widget cannot be in would index past its five skins.
    w.state = isState(state) ? static_cast<eWidgetState>(state) : WS_NORMAL;
    w.features = getUInt32(data + AT_FEATURES);
    if (w.recordVersion != VERSION) {
        dropCreated();
        return -2288;
    }
    const size_t needed = sizeFor(type);
    if (size < needed) {
        warn("\n[Panel] Warning: widget block '%s|%s' v1.0 is truncated (%d bytes, expected %d).\n",
             archiveName.c_str(), blockName.c_str(), static_cast<int>(size), static_cast<int>(needed));
        dropCreated();
        return -1262;
    }
    uint8_t record[FULL_SIZE] = {};
    std::memcpy(record, data, needed);
    apply(*target, record);
    resolveWidgetResources(*target, record, archive->getID(), archiveName, blockName);
    return 0;
}

}  // namespace Kestrova
