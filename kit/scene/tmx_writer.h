#pragma once
// The level writer's shared state and its steps: map header, tile sets, layers, objects and
// templates. Every step appends to the map document at its cursor and returns with the cursor
// where it found it.
#include <Kestrova/Archive.h>
#include <Kestrova/Scene.h>
#include <Kestrova/XML.h>

#include "scene/scene_object_pimpl.h"
#include "scene/scene_tile_set.h"

#include <functional>
#include <set>

namespace Kestrova {

class SceneFileTrial;

// Everything one save call shares; made at its start and gone at its end.
struct SceneSaveContext {
    Scene* scene = nullptr;
    XML* xml = nullptr;
    int documentId = -1;
    string filePath;
    string levelName;
    string archivePath;
    // The archive the level is meant for while a trial writes into a scratch archive beside
    // it; empty when archivePath is that archive.
    string targetArchive;
    bool forceConsolidation = false;
    bool bufferMode = false;
    // Only the map text is made, whatever the archive path.
    bool textOnly = false;
    int firstError = 0;
    int pixelWidth = 0;
    int pixelHeight = 0;
    int tileWidth = 0;
    int tileHeight = 0;
    string directory;
    string baseName;
    string mapPath;
    int tileSetsWritten = 0;
    int tileLayersWritten = 0;
    int imageLayersWritten = 0;
    int objectGroupsWritten = 0;
    uint64_t startTime = 0;
    // The reference each template reference of the scene is written under by this call.
    map<string, string> writtenTemplates;
    // The reference written for each tile set, by its first global id.
    map<uint32_t, string> tileSetReferences;
    // Names of the documents and images this call writes out, so that two never share one.
    std::set<string> consolidatedNames;
    // Set for a save to files: the files it writes are kept as they were until the map is
    // known to load (Scene::save), and the map is stored only then.
    SceneFileTrial* fileTrial = nullptr;
    // Whether the map was stored (save only).
    bool mapStored = false;

    // Why the first document of this call that left a value out cannot be saved, as a sentence
    // for the user; once set, nothing of the level is stored.
    string refusal;

    void record(int code) {
        if (firstError == 0 && code < 0) firstError = code;
    }
    // Whether `document` (`what`: "the map", "the tile set 'grass.tsx'") holds every value
    // written into it; otherwise the refusal is recorded, logged and EC_BAD_ARGUMENT kept.
    bool holdsEverything(const XML& document, const string& what);
    bool archiveMode() const { return !archivePath.empty(); }
    // The archive whose stored blocks the save names its own against and reads back: the
    // target, also while a trial writes into scratch, so that the trial names what the real
    // save will.
    const string& storedArchive() const { return targetArchive.empty() ? archivePath : targetArchive; }
    // In buffer mode without an archive, and when asked for the text only, only the map text is made.
    bool storesNothing() const { return textOnly || (bufferMode && archivePath.empty()); }
    // Called before the writer writes the file at `path` beside the map (a tile set, template or
    // picture), so that a file trial keeps what the file holds.
    void aboutToWriteFile(const string& path);
    // The reference to an entry written by this call: a kdc:// address in archive mode.
    string referenceTo(const string& name) const;
    // Whether `path` names the archive the level is saved into.
    bool isTargetArchive(const string& path) const;
    // Whether a tile set or picture the scene holds from `mode` (and `archive`) is written out
    // with the level instead of referenced where it is: one made in memory, every one under
    // force consolidation, and one the saved map could not reach where it is: a file when the
    // map goes into an archive (a map read from an archive looks for plain names in it alone),
    // a block of an archive that does not stand beside the archive or file holding the map
    // (the map names an archive by its file name, from its own directory).
    bool writesOut(eSceneStorageMode mode, const string& archive) const;
};

// One pass of the writer into the places the context names; with `out`, the map text is
// handed back there instead of stored. The first error recorded, or 0.
int runSceneSave(Scene& scene, SceneSaveContext& context, unsigned char** out, int* size);
// A save into an archive, tried first: the level is written into a new scratch archive beside
// the target (so that every archive the map names is found as from the target), which then
// receives the blocks of the target that the level names, and those they name in turn, and
// nothing else; the map is loaded back from there as the kit loads a stored map. 0 when it
// loads; otherwise the code (the trial's first error, or the load's), with the reason logged
// and, with `reason`, handed back as a sentence for the user (empty when the kit had no words
// for it). Nothing of the target archive is written, and the scratch archive is removed again.
int trySaveIntoScratchArchive(Scene& scene, const SceneSaveContext& context, string* reason = nullptr);
// Loads a level's map text back as the kit loads a stored map, under a name of its own (the
// scene being saved may bear the level's), and closes it again: references resolve from
// `directory` (a level on disk there), or in `archivePath` when it is not empty. 0 when it
// loads; otherwise the load's code, with `refusal` saying why.
int loadLevelBack(const unsigned char* text, int length, const string& directory, const string& archivePath,
                  string& refusal);

// The map's root attributes, header comment and map properties; 0 or -2047.
int writeTMXMapHeader(SceneSaveContext& context);
// One `tileset` element, and its TSX document when the set is consolidated; false when it failed.
bool writeTMXTileSet(SceneSaveContext& context, const SceneTileSet& set);
// Every layer slot in order.
void writeTMXLayers(SceneSaveContext& context);
// One object layer's `objectgroup` content after its properties: templates and objects;
// false when one of its templates failed.
bool writeTMXObjects(SceneSaveContext& context, SceneLayerObject& layer);

// Stores an image under the name a `source` gives it (step of every consolidated image);
// 0 or a negative code, nothing stored in buffer mode without an archive.
int storeWrittenImage(SceneSaveContext& context, int imageId, const string& name);

// Properties: `property` children of the cursor's `properties` element; an empty type is left out.
void writeTMXProperty(XML& xml, const char* name, const string& value, const char* type);
void writeTMXIntProperty(XML& xml, const char* name, int value);
void writeTMXFloatProperty(XML& xml, const char* name, float value);
void writeTMXBoolProperty(XML& xml, const char* name, bool value);
// Packed 0xRRGGBBAA as Tiled's #AARRGGBB.
string packedColorToTMX(uint32_t rgba);
// The kit's #RRGGBBAA text as #AARRGGBB; other texts unchanged.
string colorTextToTMX(const string& text);
// One object property with the type its name and value call for: the kit's own properties by
// their name, any other with `readType`, the type it was read with, while its value is still
// one of that type (a value set since that is not is written as text).
void writeTypedObjectProperty(XML& xml, const string& name, const string& value, const string& readType);

// The name a Tile made for a tile set carries without the kit's unique suffix.
string stripTileNameMarkers(const string& name);
// The image name of a collection tile, from the Tile's name.
string collectionTileImageName(const string& tileName);
// What a name the target archive holds already can be for what a save writes out under it.
enum class StoredName {
    FREE,    // nothing is stored under it
    TAKEN,   // the block belongs to something else: it is never replaced
    OWN,     // the block is what is being written, as read from this archive: written over
    SAME,    // the block holds the very bytes to be written: used as it stands, not written
};
// Says what a stored block of that name is to the caller; asked only for names the target
// archive holds under the caller's block type.
using StoredNameCheck = std::function<StoredName(const string& name)>;
// A name for a document or image written out that this call has not used yet: the wanted
// one, else with "_" and the number given (a first global id, or a layer id for an image
// layer's image), then a counter, before its extension. With a block type, a name the target
// archive holds under that type is used only when `check` calls it OWN or SAME (without a
// check, never); `use` receives what the chosen name is (FREE when nothing is stored under it).
string uniqueConsolidatedName(SceneSaveContext& context, const string& wanted, uint32_t number,
                              const char* storedType, const StoredNameCheck& check = nullptr,
                              StoredName* use = nullptr);
// Runs `visit` on the archive a save writes into (its stored archive), opened as the writer
// opens it, so that an archive the application holds open is shared; false outside archive
// mode, while the file does not exist, when it cannot be opened, and when `visit` says false.
bool visitStoredArchive(const SceneSaveContext& context, const std::function<bool(Archive& archive)>& visit);
// Whether the archive a save writes into holds a block of that name and type; false outside
// archive mode and while the archive file does not exist.
bool archiveHoldsBlock(const SceneSaveContext& context, const string& name, const char* type);
// Whether that block of the target archive holds exactly these bytes.
bool storedBlockEquals(const SceneSaveContext& context, const string& name, const char* type, const void* data,
                       size_t size);
// Whether the image block `name` of the target archive holds what storing `imageId` under that
// name would store.
bool storedImageEquals(const SceneSaveContext& context, const string& name, int imageId);
// Whether the template document at `relativePath` (from the map's directory; in archive mode
// the block of that name in the target archive) reads back, for every one of `objects`, as
// nothing but what the object writes as its own: false when it would add a name, type,
// rotation, hiding, shape or property to any of them, and when it cannot be read.
bool templateKeepsObjects(SceneSaveContext& context, const string& relativePath,
                          const vector<const SceneObject::PIMPL*>& objects);
// Takes out of `shared` (a template's object being made) what `o`, made from that template,
// does not write as its own, so that the template gives nothing back to `o`.
void keepOnlyWhatObjectHas(SceneObject::PIMPL& shared, const SceneObject::PIMPL& o);
// A picture about to be written under the free name `entry` (`use` FREE) that the target
// archive already stores, byte for byte, under another name is named by that one instead:
// `entry` becomes it and `use` SAME. Hidden blocks (another item's own) are never taken; outside
// archive mode nothing changes.
void preferStoredPicture(SceneSaveContext& context, int imageId, string& entry, StoredName& use);
// Whether two paths name the same file once links, "." and ".." are resolved.
bool isSameFile(const string& a, const string& b);
// A reference relative to a directory, as the format's templates carry it; absolute paths stay.
string makeRelativePath(const string& reference, const string& fromDirectory);
// A directory recorded by the kit (relative to the working directory, or absolute) as the
// directory part of a reference written into a map in mapDirectory; empty for the map's own.
string directoryFromMap(const string& directory, const string& mapDirectory);
// A relative reference held by a document in `fromFolder`, as one held by a document in
// `toFolder` that leads to the same file (folders as the kit records them); absolute paths,
// addresses and an empty reference stay as they are.
string rebasedReference(const string& reference, const string& fromFolder, const string& toFolder);
// The value property `name` of `o` is written with into a document in `documentFolder`. Tiled
// reads a "file" value relative to the document holding it: one read from a document on disk
// is rebased for a save to files. In an archive the kit finds plain names inside it alone, so
// a file on disk cannot be named from there: the value stays as read, as every other does.
string writtenPropertyValue(const SceneSaveContext& context, const SceneObject::PIMPL& o, const string& name,
                            const string& value, const string& documentFolder);
// A template reference as a path inside the map's directory tree, or empty when it is absolute
// or climbs out of it.
string containedTemplatePath(const string& reference);

}  // namespace Kestrova
