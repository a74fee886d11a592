// Objects of a saved level and the object templates they were made from.
#include <Kestrova/Main.h>
#include <Kestrova/Tool.h>

#include "archive/xml/xml_own_documents.h"
#include "core/uri/archive_uri.h"
#include "scene/scene_access.h"
#include "scene/scene_layer_object_pimpl.h"
#include "scene/scene_log.h"
#include "scene/scene_object_pimpl.h"
#include "scene/scene_pimpl.h"
#include "scene/scene_reference.h"
#include "scene/tmx_writer.h"

#include <cmath>

namespace Kestrova {

namespace {

constexpr int kErrTemplate = -2045;
constexpr int kErrRename = -1023;

bool isTileObject(const SceneObject::PIMPL& o) { return o.shape.kind == SST_TILE; }

void writeShape(XML& xml, const SceneShapeData& shape) {
    switch (shape.kind) {
        case SST_ELLIPSE:
            xml.nodeCreate("ellipse");
            xml.nodeParent();
            break;
        case SST_POINT:
            xml.nodeCreate("point");
            xml.nodeParent();
            break;
        case SST_POLYGON:
        case SST_POLYLINE: {
            string points;
            char pair[80];
            for (const SDL_FPoint& p : shape.points) {
                std::snprintf(pair, sizeof pair, "%.2f,%.2f", double(p.x), double(p.y));
                if (!points.empty()) points += ' ';
                points += pair;
            }
            xml.nodeCreate(shape.kind == SST_POLYGON ? "polygon" : "polyline");
            xml.setAttributeString("points", points);
            xml.nodeParent();
            break;
        }
        default:
            break;
    }
}

// The shape colour is written as the object's own text, like every property: written from its
// value instead, it would come back in other letters, and a default colour named would be lost.
void writeObjectProperties(const SceneSaveContext& c, XML& xml, const SceneObject::PIMPL& o,
                           const string& documentFolder) {
    if (o.properties.empty()) return;
    xml.nodeCreate("properties");
    for (const auto& [name, value] : o.properties)
        writeTypedObjectProperty(xml, name, writtenPropertyValue(c, o, name, value, documentFolder),
                                 o.propertyType(name));
    xml.nodeParent();
}

// What a plain object and a template's object share after their first attributes; the
// document written lies in `documentFolder`.
void writeObjectBody(const SceneSaveContext& c, XML& xml, const SceneObject::PIMPL& o, uint32_t gid, bool withPosition,
                     const string& documentFolder) {
    if (!o.name.empty()) xml.setAttributeString("name", o.name);
    if (!o.type.empty()) xml.setAttributeString("type", o.type);
    if (std::fabs(o.rotation) > 0.0001f) xml.setAttributeFloat("rotation", o.rotation);
    if (isTileObject(o)) xml.setAttributeUint("gid", gid);
    if (withPosition) {
        xml.setAttributeFloat("x", o.x);
        xml.setAttributeFloat("y", isTileObject(o) ? o.y + o.height : o.y);
    }
    xml.setAttributeFloat("width", o.width);
    xml.setAttributeFloat("height", o.height);
    if (!o.visible) xml.setAttributeInt("visible", 0);
    writeShape(xml, o.shape);
    writeObjectProperties(c, xml, o, documentFolder);
}

// An object made from a template carries all it has as its own overrides: the template is
// shared with other objects and maps and is never rewritten from one of them.
void writeTMXObject(const SceneSaveContext& c, const SceneObject::PIMPL& o, const string& templateReference) {
    XML& xml = *c.xml;
    xml.nodeCreate("object");
    xml.setAttributeInt("id", o.id);
    if (!templateReference.empty()) xml.setAttributeString("template", templateReference);
    writeObjectBody(c, xml, o, o.tileGid, true, c.directory);
    xml.nodeParent();
}

// The template's `tileset` for a tile object; its gid rebased to that tile set, or the object's
// own when the tile set cannot be resolved (false then).
bool writeTemplateTileSet(SceneSaveContext& c, XML& tx, const SceneObject::PIMPL& o, const string& templateDirectory,
                          uint32_t& gid) {
    const Scene::PIMPL& s = scenePart(*c.scene);
    gid = o.tileGid;
    const int index = s.findTileSetIndex(o.tileGid & kGidMask);
    if (index < 0) {
        sceneLog(LL_WARNING, "Warning: Tile object in template '%s' uses unknown GID %u.\n", o.templatePath.c_str(),
                 unsigned(o.tileGid & kGidMask));
        return false;
    }
    const SceneTileSet& set = *s.tileSets[size_t(index)];
    auto reference = c.tileSetReferences.find(set.firstGid);
    if (reference == c.tileSetReferences.end()) {
        sceneLog(LL_WARNING, "Warning: Could not resolve tileset source for template '%s'.\n", o.templatePath.c_str());
        return false;
    }
    tx.nodeCreate("tileset");
    tx.setAttributeInt("firstgid", 1);
    tx.setAttributeString("source",
                          c.archiveMode() ? reference->second : makeRelativePath(reference->second, templateDirectory));
    tx.nodeParent();
    gid = ((o.tileGid & kGidMask) - set.firstGid + 1) | (o.tileGid & kFlipMask);
    return true;
}

// A file save gets ".xml" appended to other extensions; the template keeps the name it is known by.
bool renameToRequestedPath(const string& path) {
    Tool& tool = Main::instance().tool();
    const string written = path + ".xml";
    if (!tool.fileExists(written)) return true;
    if (tool.fileExists(path)) tool.fileRemove(path);
    if (tool.fileRename(written, path)) return true;
    sceneLog(LL_WARNING, "Warning: Could not rename template '%s' to requested extension.\n", path.c_str());
    return false;
}

int saveTXDocument(SceneSaveContext& c, XML& tx, const string& reference, const string& relativePath) {
    if (c.storesNothing()) return 0;
    if (c.archiveMode()) {
        const int stored = tx.save(c.archivePath, reference);
        if (stored < 0) sceneLog(LL_WARNING, "Warning: Could not save template '%s' to KDC.\n", reference.c_str());
        return stored;
    }
    const string path = joinPath(c.directory, relativePath);
    const string extension = fileExtension(path);
    // The document module gives other extensions ".xml"; that file then takes the path.
    const bool renamed = extension != "xml" && extension != "tsx" && extension != "tmx";
    if (renamed) c.aboutToWriteFile(path + ".xml");
    c.aboutToWriteFile(path);
    const int stored = tx.saveToFile(path);
    if (stored < 0) {
        sceneLog(LL_WARNING, "Warning: Could not save template '%s' to disk.\n", reference.c_str());
        return stored;
    }
    if (renamed && !renameToRequestedPath(path)) return kErrRename;
    return 0;
}

// A reference beside `reference` that nothing takes yet: its stem with "_" and a counter.
template <class Taken>
string freeTemplateReference(const string& reference, Taken taken) {
    const size_t slash = reference.find_last_of("/\\");
    const size_t dot = reference.find_last_of('.');
    const bool hasExtension = dot != string::npos && (slash == string::npos || dot > slash + 1);
    const string stem = hasExtension ? reference.substr(0, dot) : reference;
    const string extension = hasExtension ? reference.substr(dot) : string();
    string candidate;
    for (int counter = 2;; ++counter) {
        candidate = stem + "_" + std::to_string(counter).c_str() + extension;
        if (!taken(candidate)) return candidate;
    }
}

// Every object of the scene made from the template `path`, layer after layer.
vector<const SceneObject::PIMPL*> objectsOfTemplate(const SceneSaveContext& c, const string& path) {
    vector<const SceneObject::PIMPL*> found;
    for (SceneLayer* layer : scenePart(*c.scene).layers) {
        if (!layer || layer->getType() != SLT_OBJECT) continue;
        SceneLayerObject& objectLayer = *static_cast<SceneLayerObject*>(layer);
        SceneAccess::objects(objectLayer).commitIfIdle();
        SceneLayerObject::ObjectList objects;
        objectLayer.getObjects(objects);
        for (SceneObject* object : objects) {
            const SceneObject::PIMPL& o = SceneAccess::object(*object);
            if (!o.pendingDestruction && o.templatePath == path) found.push_back(&o);
        }
    }
    return found;
}

// The object a template written for `users` holds: the first user's, less whatever another user
// does not write as its own, so that reading any of them back gives it nothing it lacks.
void makeSharedTemplateObject(SceneObject::PIMPL& shared, const vector<const SceneObject::PIMPL*>& users) {
    const SceneObject::PIMPL& first = *users.front();
    shared.name = first.name;
    shared.type = first.type;
    shared.templatePath = first.templatePath;
    shared.rotation = first.rotation;
    shared.visible = first.visible;
    shared.width = first.width;
    shared.height = first.height;
    shared.tileGid = first.tileGid;
    shared.shape = first.shape;
    shared.properties = first.properties;
    shared.propertyTypes = first.propertyTypes;
    for (const SceneObject::PIMPL* user : users) keepOnlyWhatObjectHas(shared, *user);
}

// In an archive, a template block of the reference is another map's as much as this one's: it
// is named as it stands when it holds the very text, or gives back nothing any of its objects
// lacks (a tile object's names its tile set too, so only its very text serves); otherwise the
// map's template goes under a free name. True when the template needs storing under `reference`.
bool chooseArchiveTemplate(SceneSaveContext& c, const vector<const SceneObject::PIMPL*>& users,
                           const SceneObject::PIMPL& shared, XML& tx, string& reference) {
    if (!archiveHoldsBlock(c, reference, "ZOV_XML")) {
        c.consolidatedNames.insert(reference);
        return true;
    }
    unsigned char* text = nullptr;
    int length = 0;
    const bool same = tx.saveToBuffer(text, length) == 0 && text &&
                      storedBlockEquals(c, reference, "ZOV_XML", text, size_t(length));
    CMem::free(text);
    if (same || (!isTileObject(shared) && templateKeepsObjects(c, reference, users))) return false;
    reference = freeTemplateReference(reference, [&c](const string& candidate) {
        return c.consolidatedNames.count(candidate) != 0 || archiveHoldsBlock(c, candidate, "ZOV_XML");
    });
    c.consolidatedNames.insert(reference);
    return true;
}

// The reference the objects made from the template of `o` are written with, empty when their
// template failed; each reference is written once per save, judged by every object made from
// it. A template that exists already is left as it is (other objects and maps may use it) and
// named by the objects when it gives back nothing any of them lacks; otherwise the map's own
// template is written beside it under a free name.
string writeTMXTemplate(SceneSaveContext& c, const SceneObject::PIMPL& o) {
    auto written = c.writtenTemplates.find(o.templatePath);
    if (written != c.writtenTemplates.end()) return written->second;
    string reference = o.templatePath;
    string contained = containedTemplatePath(reference);
    // A map in an archive reads its templates from that archive alone, so one read from a file
    // anywhere goes in with it under its file name (another of this save's taking it, under a
    // free one), as tile sets read from files do.
    if (contained.empty() && c.archiveMode() && !isArchiveUri(reference)) {
        const size_t slash = reference.find_last_of("/\\");
        reference = safePathComponent(slash == string::npos ? reference : reference.substr(slash + 1), "template.tx");
        const auto used = [&c](const string& candidate) { return c.consolidatedNames.count(candidate) != 0; };
        if (used(reference)) reference = freeTemplateReference(reference, used);
        contained = reference;
    }
    if (contained.empty()) {
        sceneLog(LL_WARNING, "Warning: template '%s' lies outside the map's directory and was not written.\n",
                 reference.c_str());
        c.record(kErrTemplate);
        c.writtenTemplates[o.templatePath] = reference;
        return string();
    }
    vector<const SceneObject::PIMPL*> users = objectsOfTemplate(c, o.templatePath);
    if (users.empty()) users.push_back(&o);
    Tool& tool = Main::instance().tool();
    if (!c.archiveMode() && !c.storesNothing() && tool.fileExists(joinPath(c.directory, contained))) {
        if (templateKeepsObjects(c, contained, users)) {
            c.writtenTemplates[o.templatePath] = reference;
            return reference;
        }
        reference = freeTemplateReference(reference, [&c, &tool](const string& candidate) {
            return tool.fileExists(joinPath(c.directory, containedTemplatePath(candidate)));
        });
        contained = containedTemplatePath(reference);
    }
    c.writtenTemplates[o.templatePath] = reference;
    XMLMgr& documents = Main::instance().xmlMgr();
    const int id = createOwnDocument("template");
    if (id <= 0) {
        sceneLog(LL_WARNING, "Warning: Could not create template XML '%s'.\n", reference.c_str());
        c.record(id < 0 ? id : kErrTemplate);
        return string();
    }
    XML* tx = documents.get(id);
    if (!tx || !tx->nodeFirst()) {
        sceneLog(LL_WARNING, "Warning: Could not access template XML '%s'.\n", reference.c_str());
        documents.close(id);
        c.record(kErrTemplate);
        return string();
    }
    SceneObject::PIMPL shared;
    makeSharedTemplateObject(shared, users);
    const size_t slash = contained.find_last_of('/');
    const string templateDirectory = slash == string::npos ? string() : contained.substr(0, slash);
    uint32_t gid = shared.tileGid;
    bool ok = !isTileObject(shared) || writeTemplateTileSet(c, *tx, shared, templateDirectory, gid);
    if (!ok) c.record(kErrTemplate);
    tx->nodeCreate("object");
    writeObjectBody(c, *tx, shared, gid, false, joinPath(c.directory, templateDirectory));
    tx->nodeParent();
    if (!c.holdsEverything(*tx, "the template '" + reference + "'")) {
        documents.close(id);
        return string();
    }
    int stored = 0;
    if (!c.archiveMode() || chooseArchiveTemplate(c, users, shared, *tx, reference)) {
        c.writtenTemplates[o.templatePath] = reference;
        stored = saveTXDocument(c, *tx, reference, containedTemplatePath(reference));
        c.record(stored);
    }
    documents.close(id);
    return ok && stored >= 0 ? reference : string();
}

}  // namespace

bool writeTMXObjects(SceneSaveContext& c, SceneLayerObject& layer) {
    SceneAccess::objects(layer).commitIfIdle();
    SceneLayerObject::ObjectList objects;
    layer.getObjects(objects);
    bool ok = true;
    for (SceneObject* object : objects) {
        const SceneObject::PIMPL& o = SceneAccess::object(*object);
        if (o.pendingDestruction) continue;
        string reference;
        if (!o.templatePath.empty()) {
            reference = writeTMXTemplate(c, o);
            if (reference.empty()) {
                ok = false;
                reference = o.templatePath;
            }
        }
        writeTMXObject(c, o, reference);
    }
    return ok;
}

}  // namespace Kestrova
