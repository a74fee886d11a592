// Object templates (TX documents): the object a map object starts from, its tile moved from
// the template's tile set into the map's global ids. Templates are read again for every use.
#include <Kestrova/Main.h>
#include <Kestrova/Tile.h>
#include <Kestrova/Tool.h>

#include "archive/xml/xml_own_documents.h"
#include "scene/scene_access.h"
#include "scene/scene_log.h"
#include "scene/scene_object_pimpl.h"
#include "scene/scene_pimpl.h"
#include "scene/tmx_reader.h"

namespace Kestrova {

namespace {

// The first global id the map gave the tile set whose source has that file stem; 0 for none.
uint32_t mapFirstGidFor(Scene& scene, const string& source) {
    // Only the stem is compared, so the folder and extension the template uses for the set do not
    // matter. The first match wins, and sets without a source name are passed over.
    const string stem = fileStem(source);
    for (const SceneTileSet* set : scenePart(scene).tileSets)
        if (!set->sourceName.empty() && fileStem(set->sourceName) == stem) return set->firstGid;
    return 0;
}

// State kept while loadTMXTemplate walks the children of one document. Several members are
// references to that function's arguments and document, so a reading must not outlive the call.
// The object is deleted there on failure and handed to the caller otherwise.
struct TemplateReading {
    TMXLoadContext& context;
    const string& path;
    const string& mapType;
    XML& xml;
    bool tileSetRead = false;
    int templateFirstGid = 0;
    uint32_t mapFirstGid = 0;
    bool objectRead = false;
    SceneObject* object = nullptr;

    // False after logging why the template is refused.
    bool readTileSet() {
        // The object's tile id is moved while the object is read, so a tile set that came later
        // would leave the id in the template's numbering.
        if (objectRead) return refuse("Error: invalid template '%s'. <tileset> must come before <object>.\n");
        if (tileSetRead) return refuse("Error: invalid template '%s'. Only one <tileset> is allowed.\n");
        tileSetRead = true;
        const string source = xml.getAttributeString("source", "");
        if (source.empty()) return refuse("Error: invalid template '%s'. Embedded tilesets are not supported.\n");
        if (!xml.hasAttribute("firstgid")) return refuse("Error: invalid template '%s'. <tileset> requires firstgid.\n");
        templateFirstGid = xml.getAttributeInt("firstgid", 0);
        mapFirstGid = mapFirstGidFor(*context.scene, source);
        if (mapFirstGid == 0) {
            sceneLog(LL_WARNING,
                     "Warning: template '%s' requires tileset '%s' which is not loaded in the map. Aborting template "
                     "load.\n",
                     path.c_str(), source.c_str());
            return false;
        }
        return true;
    }

    bool readObject() {
        if (objectRead) return refuse("Error: invalid template '%s'. Only one <object> is allowed.\n");
        objectRead = true;
        // The map's type wins; the template's type, then its class, is asked only while the type
        // is still empty. This has to be settled first because createTMXObject takes it.
        string type = mapType;
        if (type.empty()) type = xml.getAttributeString("type", "");
        if (type.empty()) type = xml.getAttributeString("class", "");
        object = createTMXObject(*context.scene, type);
        if (!object) return false;
        string folder;
        if (!context.fromKdc) Main::instance().tool().fileGetDir(context.filePath(path), folder);
        if (!readTMXObject(xml, *object, context.fromKdc ? nullptr : &folder))
            return refuse("Error: invalid geometry in template '%s'.\n");
        SceneObject::PIMPL& o = SceneAccess::object(*object);
        // This must come before the size lookup below, which resolves the id in the map's
        // numbering. The flip bits are taken off for the sum and put back after it: with a
        // template firstgid of 1 and a map first id of 101, tile 5 becomes 5 + 101 - 1 = 105.
        if (tileSetRead && o.tileGid != 0) {
            const uint32_t flips = o.tileGid & kFlipMask;
            o.tileGid = (((o.tileGid & kGidMask) + mapFirstGid - uint32_t(templateFirstGid)) & kGidMask) | flips;
        }
        float width = 0.0f, height = 0.0f;
        // Only a missing dimension is filled in from the tile; one the template gives is kept.
        // When the tile yields no size, the object stays as it was read.
        if (o.tileGid != 0 && (o.width <= 0.0f || o.height <= 0.0f) &&
            getTileObjectSize(*context.scene, *object, width, height)) {
            if (o.width <= 0.0f) o.width = width;
            if (o.height <= 0.0f) {
                o.height = height;
                // Tiled places a tile object by its bottom edge, so y moves up by the height that
                // was unknown until now: y 100 with a tile 32 high gives 68.
                if (xml.hasAttribute("y")) o.y -= height;
            }
        }
        return true;
    }

    // The message must hold exactly one %s, since the path is its only argument.
    bool refuse(const char* message) {
        sceneLog(LL_ERROR, message, path.c_str());
        return false;
    }
};

}  // namespace

// The caller owns the returned object and has to delete it. The result is nullptr when the
// document cannot be read, is refused, or holds no object.
SceneObject* loadTMXTemplate(TMXLoadContext& context, const string& templatePath, const string& mapType) {
    XMLMgr& documents = Main::instance().xmlMgr();
    const int documentId = context.fromKdc ? loadOwnDocument(context.kdcPath, templatePath)
                                           : loadOwnDocumentFile(context.filePath(templatePath));
    if (documentId < 0) {
        const string fault = referencedDocumentFault(documentId, context.fromKdc, context.filePath(templatePath));
        if (fault.empty())
            sceneLog(LL_WARNING, "Warning: could not load template '%s'.\n", templatePath.c_str());
        else
            sceneLog(LL_ERROR, "Error: template '%s' could not be read as an XML document: %s.\n",
                     templatePath.c_str(), fault.c_str());
        return nullptr;
    }
    XML* xml = documents.get(documentId);
    if (!xml) {
        sceneLog(LL_WARNING, "Warning: template '%s' XML handle is invalid.\n", templatePath.c_str());
        documents.close(documentId);
        return nullptr;
    }
    string root;
    if (!xml->nodeFirst() || !xml->nodeGetName(root) || root != "template") {
        sceneLog(LL_WARNING, "Warning: template file '%s' has no <template> root.\n", templatePath.c_str());
        documents.close(documentId);
        return nullptr;
    }
    TemplateReading reading{context, templatePath, mapType, *xml};
    bool ok = true;
    if (xml->nodeChild()) {
        do {
            string child;
            xml->nodeGetName(child);
            if (child == "tileset")
                ok = reading.readTileSet();
            else if (child == "object")
                ok = reading.readObject();
        } while (ok && xml->nodeNext());
    }
    // Closed before the outcome is tested, so success and failure both release the document. The
    // reading's xml reference must not be used from here on.
    documents.close(documentId);
    if (!ok) {
        // The object may be half read, or still null when the failure came before it was created;
        // deleting null does nothing.
        delete reading.object;
        return nullptr;
    }
    if (!reading.objectRead) sceneLog(LL_WARNING, "Warning: invalid template format in '%s'. No <object> found.\n", templatePath.c_str());
    return reading.object;
}

// Width and height are written only on success, so after a false result they still hold the
// caller's values.
bool getTileObjectSize(Scene& scene, const SceneObject& object, float& width, float& height) {
    const uint32_t gid = SceneAccess::object(object).tileGid;
    if (gid == 0) return false;
    int tileId = 0;
    uint32_t index = 0;
    if (scenePart(scene).resolveCellTile(gid, tileId, index) != 0) return false;
    Tile* tile = Main::instance().tileMgr().get(tileId);
    if (!tile) return false;
    int w = 0, h = 0;
    tile->getOffset(&w, &h);
    if (w <= 0 || h <= 0) return false;
    width = float(w);
    height = float(h);
    return true;
}

}  // namespace Kestrova
