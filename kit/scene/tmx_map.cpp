// The level reader's spine: the `map` element, the new scene, its properties, the two passes
// over the map's children and the verdict of a strict or lenient load.
#include <Kestrova/Main.h>
#include <Kestrova/Timer.h>
#include <Kestrova/Tool.h>

#include "core/framework/names.h"
#include "scene/scene_log.h"
#include "scene/scene_mgr_pimpl.h"
#include "scene/scene_pimpl.h"
#include "scene/tmx_reader.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>

namespace Kestrova {

namespace {

// Counted at four bytes for each cell of the map and for each pixel of a tile, this allows
// 16777216 of either.
constexpr int64_t kMaxCellBytes = 67108864;
// The largest 32-bit int, so a map's width and height in pixels can still be held in one.
constexpr int64_t kMaxPixelExtent = 2147483647;
// SceneMgr::create's refusal of a name another scene has, which it logs as a warning.
constexpr int kErrNameInUse = -2047;

string elementName(XML& xml) {
    string name;
    xml.nodeGetName(name);
    return name;
}

// An empty text passes, so the caller has to check the length itself. The cast matters because
// isxdigit is undefined for a negative char.
bool isHexText(const string& text) {
    for (char c : text)
        if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
    return true;
}

// Points the cursor at the root `map` and fills the context; 0 or a negative code.
int openTMXDocument(int xmlId, const string& levelName, TMXLoadContext& context) {
    XML* xml = Main::instance().xmlMgr().get(xmlId);
    if (!xml) return -1791;
    Tool& tool = Main::instance().tool();
    // All reading of the map's attributes and children starts from the cursor position set here.
    if (!xml->nodePointTo(1, "map")) {
        noteSceneLoadProblem("The document is not a map: it has no <map> element.");
        return -1279;
    }
    context.xml = xml;
    // An archive path, put into the context by loadTMX, makes the archive the base for references.
    // Otherwise the base is the directory of the level file. The same flag makes the load strict
    // in decideOutcome.
    context.fromKdc = !context.kdcPath.empty();
    if (context.fromKdc) {
        context.resourceBase = context.kdcPath;
    } else {
        tool.fileGetDir(levelName, context.resourceBase);
        context.levelFile = levelName;
    }
    // This is the name for a plain map. A native map may replace it in readSceneProperties.
    context.sceneName = fileStem(levelName);
    return 0;
}

// Runs before any scene exists, so a refusal here has nothing to close. The version only warns,
// the render order is recorded for the verdict, and orientation and dimensions refuse the map at
// once.
int readTMXMapAttributes(TMXLoadContext& context, uint32_t& background) {
    XML& xml = *context.xml;
    Tool& tool = Main::instance().tool();
    const string version = xml.getAttributeString("version", "");
    sceneLog(LL_INFO, "Map version: %s\n", version.c_str());
    vector<string> parts;
    tool.strTovStr(version, ".", parts);
    // The parts are compared as whole numbers: "1.10" gives 1 and 10 and is in range, where a
    // decimal reading would take it for 1.1. A version without a dot gives too few parts and is
    // warned about too.
    if (parts.size() < 2 || parts[0] != "1" || tool.strDecToInt(parts[1]) > 10)
        sceneLog(LL_WARNING, "Warning: TMX version '%s' is outside tested range (1.0-1.10).\n", version.c_str());

    const string orientation = xml.getAttributeString("orientation", "");
    // A missing orientation reads as empty and is refused like an unsupported one.
    if (orientation != "orthogonal") {
        sceneLog(LL_ERROR, "Error: unsupported orientation '%s' (only orthogonal is supported).\n", orientation.c_str());
        return -2301;
    }
    sceneLog(LL_INFO, "Map orientation: %s\n", orientation.c_str());

    if (xml.hasAttribute("renderorder")) {
        const string order = xml.getAttributeString("renderorder", "");
        sceneLog(LL_INFO, "Map render order: %s\n", order.c_str());
        if (order != "right-down") {
            sceneLog(LL_WARNING, "Warning: unsupported render order found (only right-down is supported)\n");
            // The code is recorded instead of returned: a strict load fails on it in decideOutcome
            // after the layers have been read, and a lenient one carries on.
            context.recordStrictError(-2300);
        }
    }

    background = 0;
    if (xml.hasAttribute("backgroundcolor")) {
        const string text = xml.getAttributeString("backgroundcolor", "");
        const uint32_t value = static_cast<uint32_t>(tool.strHexToInt(text));
        // The file puts alpha first and the scene wants it last. "#80112233" has nine characters
        // and becomes 0x11223380; "#112233" has no alpha and becomes 0x112233FF, fully opaque.
        background = text.size() == 9 ? (value << 8) | (value >> 24) : (value << 8) | 0xFFu;
        sceneLog(LL_INFO, "Map background: '%#8x' (RGBA)\n", background);
    } else {
        sceneLog(LL_INFO, "Map background color: 'fully transparent'\n");
    }
    if (xml.hasAttribute("infinite"))
        sceneLog(LL_INFO, "Map infinite: %s (ignored)\n", xml.getAttributeString("infinite", "").c_str());

    if (!xml.hasAttribute("width") || !xml.hasAttribute("height") || !xml.hasAttribute("tilewidth") ||
        !xml.hasAttribute("tileheight")) {
        sceneLog(LL_ERROR, "Error: TMX missing mandatory dimensions.\n");
        return -1275;
    }
    context.mapWidth = xml.getAttributeInt("width", 0);
    context.mapHeight = xml.getAttributeInt("height", 0);
    context.tileWidth = xml.getAttributeInt("tilewidth", 0);
    context.tileHeight = xml.getAttributeInt("tileheight", 0);
    const int64_t w = context.mapWidth, h = context.mapHeight, tw = context.tileWidth, th = context.tileHeight;
    // The limits themselves are allowed: 4096 by 4096 cells take exactly 67108864 bytes and pass,
    // 4096 by 4097 do not. The pixel extent is a separate bound: a single row of 100000 cells is
    // small, but with tiles 30000 wide it would span 3000000000 pixels and is refused.
    if (w <= 0 || h <= 0 || w * h * 4 > kMaxCellBytes || tw <= 0 || th <= 0 || tw * th * 4 > kMaxCellBytes ||
        w * tw > kMaxPixelExtent || h * th > kMaxPixelExtent) {
        sceneLog(LL_ERROR, "Error: invalid or oversized TMX dimensions.\n");
        return -1275;
    }
    sceneLog(LL_INFO, "Map size: (%dx%d) tiles - Tile size: (%dx%d) pixels\n", context.mapWidth, context.mapHeight,
             context.tileWidth, context.tileHeight);
    return 0;
}

// The map properties of a native level; a plain Tiled map keeps the scene's defaults.
void readSceneProperties(TMXLoadContext& context) {
    XML& xml = *context.xml;
    Scene& scene = *context.scene;
    Scene::PIMPL& s = scenePart(scene);
    int version = 0;
    // This property is what marks a map as native. Without it the other `zovscn_` properties of
    // the map are not looked at.
    if (!findTMXIntProperty(xml, "zovscn_version", version)) return;
    // Besides the log texts, this makes the load strict in decideOutcome and lets image layers
    // read their offsets. It has to be set before the layers are read.
    context.native = 1;
    // Versions are stored in tenths, so 15 is shown as 1.5. A newer version only warns.
    sceneLog(LL_INFO, "Detected a DIZUDUZO map version: %.1f\n", version / 10.0);
    if (s.version < version)
        sceneLog(LL_WARNING, "Warning: map version (v%.1f) is newer than engine version (v%.1f).\n", version / 10.0,
                 s.version / 10.0);
    // Only the context changes here; readTMXMapChildren renames the scene afterwards.
    findTMXStringProperty(xml, "zovscn_name", context.sceneName);
    findTMXStringProperty(xml, "zovscn_creation_date", s.creationDate);
    findTMXStringProperty(xml, "zovscn_modification_date", s.modificationDate);
    bool flag = false;
    if (findTMXBoolProperty(xml, "zovscn_lighting_enabled", flag)) scene.setLightingEnabled(flag);
    if (findTMXBoolProperty(xml, "zovscn_effects_enabled", flag)) scene.setEffectsEnabled(flag);

    bool ambientFromMap = false, intensityFromMap = false;
    string ambient;
    if (findTMXStringProperty(xml, "zovscn_lighting_ambient", ambient)) {
        // Exactly a hash and eight hex digits are accepted. The digits are checked first because
        // strtoul would stop at a bad one and return what it had read so far.
        if (ambient.size() == 9 && ambient[0] == '#' && isHexText(ambient.substr(1))) {
            scene.setLightingAmbient(static_cast<uint32_t>(std::strtoul(ambient.c_str() + 1, nullptr, 16)));
            ambientFromMap = true;
        } else {
            sceneLog(LL_WARNING, "Warning: ignoring invalid zovscn_lighting_ambient value '%s'.\n", ambient.c_str());
        }
    }
    float intensity = 0.0f;
    if (findTMXFloatProperty(xml, "zovscn_lighting_ambient_intensity", intensity)) {
        // An intensity out of range is ignored, not clamped as a layer's opacity is.
        if (std::isfinite(intensity) && intensity >= 0.0f && intensity <= 1.0f) {
            scene.setLightingAmbientIntensity(intensity);
            intensityFromMap = true;
        } else {
            sceneLog(LL_WARNING, "Warning: ignoring invalid zovscn_lighting_ambient_intensity value.\n");
        }
    }
    sceneLog(LL_INFO, "Scene lighting: ambient '#%08X' (%s), intensity %.3f (%s).\n", scene.getLightingAmbient(),
             ambientFromMap ? "TMX" : "default", double(scene.getLightingAmbientIntensity()),
             intensityFromMap ? "TMX" : "default");

    // A native map sets the viewport in any case, starting from 320 by 200 at the origin for
    // whatever it does not name.
    SDL_Rect viewport{0, 0, 320, 200};
    findTMXIntProperty(xml, "zovscn_viewport_x", viewport.x);
    findTMXIntProperty(xml, "zovscn_viewport_y", viewport.y);
    findTMXIntProperty(xml, "zovscn_viewport_width", viewport.w);
    findTMXIntProperty(xml, "zovscn_viewport_height", viewport.h);
    scene.setViewport(&viewport);
}

// Pass 1: tile sets and map properties, and a count of the layers.
void readTMXMapChildren(TMXLoadContext& context, TMXLoadCounts& counts) {
    XML& xml = *context.xml;
    // Only the first `properties` element counts, so a second one cannot change the settings or
    // rename the scene again.
    bool propertiesRead = false;
    if (xml.nodeChild()) {
        do {
            const string name = elementName(xml);
            if (name == "tileset") {
                ++counts.tileSetsFound;
                if (!xml.hasAttribute("source")) {
                    // The two readers report success differently: the embedded one by anything but
                    // -1, the reference by a positive value. A tile set that fails still counts as
                    // found, which is how decideOutcome notices it.
                    if (readTMXTileSet(context) != -1) ++counts.tileSetsLoaded;
                } else if (readTMXTileSetReference(context) > 0) {
                    ++counts.tileSetsLoaded;
                }
            } else if (name == "layer" || name == "imagelayer" || name == "objectgroup") {
                // The conditional picks a counter and the increment applies to it. These totals
                // are what the layers loaded in the second pass are measured against.
                ++(name == "layer" ? counts.tileLayersFound
                                   : name == "imagelayer" ? counts.imageLayersFound : counts.objectGroupsFound);
                if (xml.hasAttribute("id"))
                    counts.highestLayerId = std::max(counts.highestLayerId, xml.getAttributeInt("id", 0));
            } else if (name == "properties") {
                // In a do-while loop `continue` goes to the condition, so nodeNext still moves the
                // cursor on.
                if (propertiesRead) continue;
                propertiesRead = true;
                readSceneProperties(context);
                SceneMgr& scenes = Main::instance().sceneMgr();
                // Zero means that no scene has this name. If the name is taken, the scene keeps
                // the one it was created with and the load goes on.
                if (sceneMgrPart(scenes).findIdByName(context.sceneName) == 0)
                    scenes.setName(context.scene->getID(), context.sceneName);
            } else if (name == "editorsettings" || name == "group") {
                // The walk does not enter a group, so layers inside one are neither counted nor
                // loaded, and a strict load does not fail over them.
                sceneLog(LL_INFO, "%s found (ignored)\n", name.c_str());
            } else {
                sceneLog(LL_WARNING, "Warning: unknown TMX node '%s' found (ignored).\n", name.c_str());
            }
        } while (xml.nodeNext());
        // The second pass starts with nodeChild from the `map` element again, so the cursor has to
        // return to it.
        xml.nodeParent();
    }
    sceneLog(LL_INFO, "Resources: %d TileSets, %d Layers, %d ImageLayers, %d ObjectGroups.\n", counts.tileSetsFound,
             counts.tileLayersFound, counts.imageLayersFound, counts.objectGroupsFound);
    Scene& scene = *context.scene;
    if (!context.native)
        sceneLog(LL_INFO, "Scene lighting: ambient '#%08X' (default), intensity %.3f (default).\n",
                 scene.getLightingAmbient(), double(scene.getLightingAmbientIntensity()));
    sceneLog(LL_INFO, "Scene rendering: lighting %s, effects %s.\n", scene.isLightingEnabled() ? "enabled" : "disabled",
             scene.isEffectsEnabled() ? "enabled" : "disabled");
    // With ids 1, 2 and 5 the highest is 5 for three layers, which warns. Ids running from 1
    // without gaps make the two equal.
    if (counts.highestLayerId > counts.tileLayersFound + counts.imageLayersFound + counts.objectGroupsFound)
        sceneLog(LL_WARNING, "Warning: detected non-continuous layer ID numbering, which is not optimal\n");
}

// Pass 2: the layers, in document order.
void readTMXLayers(TMXLoadContext& context, TMXLoadCounts& counts) {
    // Must follow the first pass, which has read the tile sets wherever the map lists them and has
    // settled whether the map is native.
    XML& xml = *context.xml;
    if (!xml.nodeChild()) return;
    vector<int> listed;
    do {
        const string name = elementName(xml);
        int layerId = 0;
        // Other elements stay unloaded without a message, as the first pass has already reported
        // them.
        bool loaded = false;
        if (name == "layer") {
            loaded = readTMXTileLayer(context, layerId) == 0;
            if (loaded) ++counts.tileLayersLoaded;
        } else if (name == "imagelayer") {
            loaded = readTMXImageLayer(context, layerId) == 0;
            if (loaded) ++counts.imageLayersLoaded;
        } else if (name == "objectgroup") {
            loaded = readTMXObjectGroup(context, layerId) == 0;
            if (loaded) ++counts.objectGroupsLoaded;
        }
        // Ids start at 1 and slots at 0. Ids listed as 3, 1, 2 give slots 2, 0, 1, which are out
        // of order and are stored as the draw order. Ids 1, 2, 5 give 0, 1, 4, which are sorted,
        // so the scene's own order stays. A failed layer takes no place in the list.
        if (loaded) listed.push_back(layerId - 1);
    } while (xml.nodeNext());
    xml.nodeParent();
    // Each layer sits in the slot its id names; it is drawn where the map lists it.
    if (!std::is_sorted(listed.begin(), listed.end())) scenePart(*context.scene).drawOrder = listed;
}

// Returns the scene's id, or an error code after closing the scene, whose pointer in the context
// must not be used after that. A map from which no layer loaded fails in either mode, even if it
// lists none, so this is tested first.
int decideOutcome(const TMXLoadContext& context, const TMXLoadCounts& c, uint64_t started) {
    const int sceneId = context.scene->getID();
    SceneMgr& scenes = Main::instance().sceneMgr();
    if (c.tileLayersLoaded + c.imageLayersLoaded + c.objectGroupsLoaded == 0) {
        sceneLog(LL_ERROR, "Error: TMX load failed - no layers could be loaded.\n\n");
        scenes.close(sceneId);
        return EC_MAP_REFUSED;
    }
    // Levels from an archive and native levels must be complete. A plain map from a file may lack
    // parts and still gives a scene, with a warning.
    const bool strict = context.fromKdc || context.native;
    const bool missing = c.tileSetsLoaded != c.tileSetsFound || c.tileLayersLoaded != c.tileLayersFound ||
                         c.imageLayersLoaded != c.imageLayersFound || c.objectGroupsLoaded != c.objectGroupsFound;
    if (strict && (missing || context.firstStrictError != 0)) {
        sceneLog(LL_ERROR,
                 "Error: strict TMX load failed due to unsupported or missing content (%d/%d TileSets, %d/%d layers, "
                 "%d/%d imagelayers, %d/%d objectgroups).\n\n",
                 c.tileSetsLoaded, c.tileSetsFound, c.tileLayersLoaded, c.tileLayersFound, c.imageLayersLoaded,
                 c.imageLayersFound, c.objectGroupsLoaded, c.objectGroupsFound);
        scenes.close(sceneId);
        // A recorded error says more than the general refusal, so it is preferred when there is
        // one.
        return context.firstStrictError != 0 ? context.firstStrictError : EC_MAP_REFUSED;
    }
    if (missing) {
        sceneLog(LL_WARNING,
                 "Warning: TMX loaded with missing resources (%d/%d TileSets, %d/%d layers, %d/%d imagelayers, "
                 "%d/%d objectgroups).\n\n",
                 c.tileSetsLoaded, c.tileSetsFound, c.tileLayersLoaded, c.tileLayersFound, c.imageLayersLoaded,
                 c.imageLayersFound, c.objectGroupsLoaded, c.objectGroupsFound);
        return sceneId;
    }
    sceneLog(LL_INFO, "TMX successfully loaded (%d ms)%s.\n\n",
             static_cast<int>(Main::instance().timer().getTicksNow() - started),
             context.native ? " (Native DIZUDUZO format)" : "");
    return sceneId;
}

// The document and its attributes are checked before the scene is made, so those refusals can
// simply return. Once both passes have run, decideOutcome alone settles whether the scene stays
// open.
int runTMXLoad(int xmlId, const string& levelName, TMXLoadContext& context, ISceneObjectFactory* factory,
               uint64_t started) {
    int result = openTMXDocument(xmlId, levelName, context);
    if (result < 0) return result;
    uint32_t background = 0;
    result = readTMXMapAttributes(context, background);
    if (result < 0) return result;

    SceneMgr& scenes = Main::instance().sceneMgr();
    string createName = context.sceneName;
    // The name is masked in a copy, so context.sceneName keeps the wanted spelling for messages
    // and for the renaming below.
    const char prefix = maskNamePrefix(createName);
    const int sceneId = scenes.create(createName, 0);
    // This only adds a message telling the user what to do; the negative id is then handled like
    // any other failure.
    if (sceneId == kErrNameInUse)
        sceneLog(LL_ERROR,
                 "Error: a scene named '%s' is open already. A level's scene takes the name of its file up to the "
                 "first dot: close that scene (SceneMgr::close) or rename it (SceneMgr::setName) before this level "
                 "loads.\n",
                 context.sceneName.c_str());
    if (sceneId < 0) {
        noteSceneLoadProblem("A scene named '" + context.sceneName + "' cannot be made.");
        return sceneId;
    }
    if (prefix != 0) {
        auto found = sceneMgrPart(scenes).registry.find(static_cast<uint32_t>(sceneId));
        // The scene was created under the masked name, so its real name is put back directly in
        // the registry entry. If the entry is not found, the masked name stays.
        if (found != sceneMgrPart(scenes).registry.end()) sceneMgrPart(scenes).setObjectName(*found->second, context.sceneName);
    }
    context.scene = scenes.get(sceneId);
    if (!context.scene) return -1790;
    // The factory has to be in place before readTMXLayers reaches the object groups.
    if (factory) context.scene->setObjectFactory(factory);
    context.scene->setBackgroundColor(background);
    scenePart(*context.scene).kdcPath = context.kdcPath;

    TMXLoadCounts counts;
    // The order is fixed: the first pass fills the counts and the native flag which the layers and
    // the verdict depend on.
    readTMXMapChildren(context, counts);
    readTMXLayers(context, counts);
    return decideOutcome(context, counts, started);
}

}  // namespace

// Returns the id of the new scene or a negative code. The work sits in runTMXLoad so that all its
// early returns come back here, where the log's prefix and indent are undone.
int loadTMX(int xmlId, const string& levelName, const string& kdcPath, ISceneObjectFactory* factory) {
    // Taken before anything else, so the time logged at the end covers the whole load.
    const uint64_t started = Main::instance().timer().getTicksNow();
    Log* log = defaultLog();
    // There may be no default log. The same pointer is tested again after the load, so each push
    // is matched by a pop on the same log.
    if (log) {
        log->setPrefix("|");
        log->pushIndent(2);
    }
    TMXLoadContext context;
    context.kdcPath = kdcPath;
    const int result = runTMXLoad(xmlId, levelName, context, factory, started);
    if (log) {
        log->popIndent();
        log->clearPrefix();
    }
    return result;
}

}  // namespace Kestrova
