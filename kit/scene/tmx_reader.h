#pragma once
// The level reader's shared state and its steps: the map driver, tile sets, layers, objects
// and templates. Every step moves the cursor of one XML document and returns with it on the
// element it was given.
#include <Kestrova/Scene.h>
#include <Kestrova/XML.h>
#include <SDL3/SDL_surface.h>

#include "scene/scene_load_problems.h"
#include "scene/scene_reference.h"

namespace Kestrova {

// What every step of one level load shares.
struct TMXLoadContext {
    int mapWidth = 0;
    int mapHeight = 0;
    int tileWidth = 0;
    int tileHeight = 0;
    // Set once the map property zovscn_version is found.
    uint32_t native = 0;
    string sceneName;
    XML* xml = nullptr;
    Scene* scene = nullptr;
    // The archive path when reading from an archive, else the level file's directory.
    string resourceBase;
    string kdcPath;
    bool fromKdc = false;
    // The level file (for a level on disk) against whose directory kdc:// addresses resolve.
    string levelFile;
    // Content a strict load must refuse, first code only.
    int firstStrictError = 0;

    // Called right after the warning that says why: it becomes the load's first problem unless
    // an error came before.
    void recordStrictError(int code) {
        if (firstStrictError != 0) return;
        firstStrictError = code;
        adoptLatestSceneWarning();
    }
    ResolvedReference resolve(const string& reference) const {
        return parseKdcUri(reference, fromKdc ? kdcPath : levelFile, fromKdc, resourceBase);
    }
    // A plain reference of a level on disk as the path of its file.
    string filePath(const string& reference) const {
        const ResolvedReference where = parseKdcUri(reference, levelFile, false, resourceBase);
        return joinPath(where.directory, where.name);
    }
};

// Found counters come from the first pass, loaded ones from the readers that succeeded.
struct TMXLoadCounts {
    int tileSetsFound = 0;
    int tileLayersFound = 0;
    int imageLayersFound = 0;
    int objectGroupsFound = 0;
    int highestLayerId = 0;
    int tileSetsLoaded = 0;
    int tileLayersLoaded = 0;
    int imageLayersLoaded = 0;
    int objectGroupsLoaded = 0;
};

// The driver: reads the open document into a new scene; its id or a negative code.
int loadTMX(int xmlId, const string& levelName, const string& kdcPath, ISceneObjectFactory* factory);

// Properties (the cursor on a `properties` element). Each finds the first `property` of that
// name; false when there is none.
bool findTMXIntProperty(XML& xml, const char* name, int& out);
bool findTMXFloatProperty(XML& xml, const char* name, float& out);
bool findTMXStringProperty(XML& xml, const char* name, string& out);
// Also false, leaving out alone, for a missing value or one other than true/1/false/0.
bool findTMXBoolProperty(XML& xml, const char* name, bool& out);
// The cursor on one `property`: its text value, from `value`, else from the element's text,
// where Tiled writes a string of several lines; false when it has neither.
bool readTMXPropertyValue(XML& xml, string& out);
// The cursor on one `property`: its value as a boolean, as above.
bool parseTMXBool(XML& xml, bool& out);
// #AARRGGBB to #RRGGBBAA, #RRGGBB to #RRGGBBFF; false, text unchanged, for anything else.
bool convertTMXColor(string& text);
// Whether a property's `type` is one a level keeps for the property to be written back with:
// int, float, bool, color, file and object (a string has none; a class is not read).
bool isKeptPropertyType(const string& type);

// After a level's TSX or template document did not load (`loadResult`, from the archive or the
// file at filePath): why its text was refused (encoding, syntax), as the XML reader says it;
// empty when the document is missing or the load failed before its text was read.
string referencedDocumentFault(int loadResult, bool fromArchive, const string& filePath);

// Tile sets (Tiled's `tileset` element or TSX document): the index of the new tile set in the
// scene's table, or -1.
int readTMXTileSet(TMXLoadContext& context);
// A map's `tileset` with a `source`: the first global id, or -1.
int readTMXTileSetReference(TMXLoadContext& context);
// A TSX file or block as a tile set of the scene: its first global id or -1.
int loadTileSetDocument(Scene& scene, const string& source, const string& base, bool fromArchive,
                        const string& archivePath, int requestedFirstGid);
// The tiles of a sheet with spacing and margin packed into a plain grid in a new 32-bit surface
// with alpha, whatever the sheet's own format (the sheet is left as it is); null with `error`
// -2 for a geometry refused, -3 when the surface cannot be made.
SDL_Surface* repackTileSheet(SDL_Surface* sheet, int tileWidth, int tileHeight, int spacing, int margin, int& error);
// The open sheet `sheetId`, which this closes, packed into a new image named `imageName`: its
// id, or repackTileSheet's codes, the image manager's refusal of the name, -4 or -5 when the
// image does not take the grid, -1 for no sheet.
int repackedSheetImage(int sheetId, const string& imageName, int tileWidth, int tileHeight, int spacing, int margin);
// The sheet file at imagePath packed as repackedSheetImage does, and the grid also written as a
// PNG named after the tile set in outputDirectory for the artist (a failed write changes
// nothing: the grid is never read back). The image's id, the image manager's code when the
// sheet cannot be read (below -5), or repackedSheetImage's codes.
int repackTileSetImage(const string& imagePath, const string& outputDirectory, const string& tileSetName,
                       const string& imageName, int tileWidth, int tileHeight, int spacing, int margin);
// The file name a repacked sheet gets: the tile set's name reduced to one safe path component.
string repackedImageName(const string& tileSetName);
// Where a repacked sheet goes: beside the sheet when that lies in the map's directory tree,
// else in the map's directory, so that a map never makes the kit replace a file elsewhere.
string repackedImageDirectory(const string& sheetDirectory, const string& treeDirectory);

// Layers (the cursor on the layer element): 0 when the layer was made, -1 otherwise.
int readTMXTileLayer(TMXLoadContext& context, int& layerId);
int readTMXImageLayer(TMXLoadContext& context, int& layerId);
int readTMXObjectGroup(TMXLoadContext& context, int& layerId);
// The cursor on `data`: fills the layer's cells; 0 or a negative code.
int decodeTMXLayerData(SceneLayerTile& layer, XML& xml);
// The log lines of one layer kind, each with the placeholders of the shared steps below.
struct TMXLayerMessages {
    const char* missingIdOrName;  // no arguments
    const char* badId;            // id
    const char* loading;          // name, id
    const char* createFailed;     // name, id
    const char* fetchFailed;      // name, id
};
// Shared by every layer kind: the element's id and name, logged as loading; false after
// logging why the layer cannot be read.
bool readTMXLayerIdentity(XML& xml, const TMXLayerMessages& messages, int& layerId, string& name);
// The new layer in slot layerId (a and b as Scene::createLayer takes them); null after
// logging why, with the slot left empty.
SceneLayer* createTMXLayer(Scene& scene, eSceneLayerType type, const TMXLayerMessages& messages, int layerId,
                           const string& name, int a, int b);
void readTMXLayerAttributes(XML& xml, SceneLayer& layer);
using TMXLayerPropertyHandler = bool (*)(XML& xml, const string& name, SceneLayer& layer);
void readTMXLayerProperties(XML& xml, SceneLayer& layer, TMXLayerPropertyHandler handler);
bool readTMXLayerProperty(XML& xml, const string& name, SceneLayer& layer);

// Makes 0xRRGGBB (a `trans` attribute) of the image transparent.
void setImageColourKey(int imageId, uint32_t rgb);

// Objects (the cursor on an `object` element of a map or a template): false for invalid
// geometry. `fileFolder`: the folder of the document on disk, against which its "file"
// properties resolve; null for a document read from an archive.
bool readTMXObject(XML& xml, SceneObject& object, const string* fileFolder);
// The object made by the factory for that class, or a plain one; null when out of memory.
SceneObject* createTMXObject(Scene& scene, const string& type);
// A new object read from a template document, or null after logging why.
SceneObject* loadTMXTemplate(TMXLoadContext& context, const string& templatePath, const string& mapType);
// The tile object's tile size; false when its tile is not known.
bool getTileObjectSize(Scene& scene, const SceneObject& object, float& width, float& height);

}  // namespace Kestrova
