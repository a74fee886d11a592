#pragma once
// What one full delete of a map or tile set learns from the archive before it removes
// anything: the tile sets and pictures the deleted resource uses, who else uses them, and the
// lines of the report the user gets of what was kept and why. Lives for one delete.
#include <Kestrova/Archive.h>

#include <functional>
#include <set>

#include "scene/stored_levels_needing.h"

namespace Kestrova {
class XML;
}

// Strings in ascending byte order, each once.
using SortedNames = std::set<Kestrova::string, std::less<Kestrova::string>, Kestrova::stl_allocator<Kestrova::string>>;

struct FullDeleteScan {
    // The open KDC file, against which kdc:// references are resolved.
    Kestrova::string archivePath;
    Kestrova::string selectedName;
    // "tmx" or "tsx".
    Kestrova::string selectedExtension;
    // A map: the archive's tile sets it names at its top level. A tile set: its own name.
    SortedNames selectedTileSets;
    // Tile set name to the first other map or template (in index order) that names it.
    Kestrova::map<Kestrova::string, Kestrova::string> tileSetUsers;
    // Picture name to the first other tile set, or (deleting a tile set) the first map or
    // template whose image layer names it.
    Kestrova::map<Kestrova::string, Kestrova::string> imageUsers;
    // Deleting a tile set: the archive's pictures it names.
    SortedNames selectedImages;
    // Deleting a map: the archive's pictures its image layers show.
    SortedNames selectedLayerImages;
    SortedNames keptReport;
    // Cleared when the selected tile set itself has to stay.
    bool proceed = true;
    // scanArchive read every document it reads.
    bool archiveScanned = false;
    Kestrova::vector<Kestrova::string> tileSetsToDelete;
    // The pictures each tile set of tileSetsToDelete names, as the report names them.
    Kestrova::map<Kestrova::string, SortedNames> imagesOfTileSetsToDelete;
    // Pictures to remove once the selected resource is gone.
    Kestrova::vector<Kestrova::string> imagesToDelete;
    // What of the folder tree around could not be searched for users (storedLevelsNeeding).
    Kestrova::UnsearchedAround unsearched;

    bool deletingTileSet() const { return selectedExtension == "tsx"; }
    // Collects the references of the map or template `xml` named `documentName`; `selected`
    // when it is the document being deleted. False when its root cannot be found or one of
    // its references is a malformed kdc:// address.
    bool scanDocument(Kestrova::XML& xml, const Kestrova::string& documentName, bool selected);
    // The element under the cursor and its following siblings, groups walked into; tile sets
    // count only at the top level, image layers at any depth.
    bool scanNodes(Kestrova::XML& xml, const Kestrova::string& documentName, bool selected, bool topLevel);
    // Reads every other stored map and template of the archive's index, and (deleting a tile
    // set) every other tile set, in index order. False, after a box naming what could not be
    // read, when an index entry or a document cannot be read.
    bool scanArchive(Kestrova::Archive& archive, int archiveId);
    // Decides for each tile set of selectedTileSets whether it stays (and with it, the selected
    // tile set: `proceed`), and reports the pictures the tile sets name. One that the maps of an
    // archive around might use, as they could not be searched, stays.
    void weighTileSets(Kestrova::Archive& archive, int archiveId);
    // Deleting a tile set: its pictures that no other level names and the archive holds go with
    // it when the user says Yes to the question, which names the other stored items that use
    // one (archive `archiveId`) and the archives around that could not be searched; the others
    // are reported.
    void chooseImages(Kestrova::Archive& archive, int archiveId);
    // Deleting a map: the pictures its image layers show that no other stored item uses and
    // the archive holds go with it when the user says Yes to the question, which names the
    // archives around that could not be searched; the others are reported with the stored items
    // that still use them (archive `archiveId`). Before asking,
    // the archive's maps and templates must all read (scanArchive): false, after its box, when
    // one does not, and nothing may be deleted.
    bool chooseLayerImages(Kestrova::Archive& archive, int archiveId);
    // Reports the pictures of a tile set of tileSetsToDelete once its own delete is known:
    // still referenced by it when it stayed, no longer when it went with the map.
    void reportImagesOf(const Kestrova::string& tileSet, bool deleted);
    // Shows the report in pages of ten lines, one modal box after the other; nothing when it
    // is empty. `wentAhead`: the selected resource was deleted.
    void showKeptResources(bool wentAhead) const;
};

// A block descriptor of that name and type.
Kestrova::Archive::Block namedBlock(const Kestrova::string& name, const char* type);
// Runs `read` on the stored ZOV_XML document `name`, closed again right after; false when it
// cannot be loaded or `read` answers false.
bool readStoredDocument(int archiveId, const Kestrova::string& name, const std::function<bool(Kestrova::XML&)>& read);

// The texts of the report's boxes: the heading, then ten lines per box; the first box ends
// with the note on other users of pictures.
Kestrova::vector<Kestrova::string> keptReportPages(const SortedNames& lines, bool wentAhead);
