// The references a full delete collects from the stored maps and templates, and its report.
#include "scenes/full_delete_scan.h"

#include <Kestrova/Archive.h>
#include <Kestrova/Main.h>
#include <Kestrova/Tool.h>
#include <Kestrova/XML.h>

#include "scenes/ctrl_scenes.h"
#include "scenes/scene_references.h"
#include "shell/stored_level_guard.h"
#include "shell/stored_users_note.h"

#include <cstring>

using namespace Kestrova;

namespace {

// The comments in the header promise ten lines per box, so change them together with this value.
constexpr size_t LINES_PER_PAGE = 10;
constexpr const char* XML_TYPE = "ZOV_XML";
constexpr const char* IMAGE_TYPE = "ZOV_IMAGE";

void warnNothingDeleted(const string& text) {
    Main::instance().tool().messageBox("Full delete", text, MB_BUTTON_OK, MB_TYPE_WARNING);
}

// A search result of 0 counts as found, so only a negative one means the block is absent.
bool isStored(Archive& archive, const string& name, const char* type) {
    Archive::Block block = namedBlock(name, type);
    return archive.blockSearch(block) >= 0;
}

// The end of a full delete's question over pictures: the archives around whose maps could not be
// searched, then the question itself.
string closingImagesQuestion(const UnsearchedAround& around) {
    // Both callers end their text with a full stop. With nothing unsearched, a single space joins
    // the question to it; otherwise the note comes first and the question starts on a line of its
    // own.
    const string unsearched = unsearchedArchivesNote(around, "They");
    return unsearched + (unsearched.empty() ? " " : "\n") + "Delete the images?";
}

string nameOf(XML& xml) {
    string name;
    xml.nodeGetName(name);
    return name;
}

}  // namespace

Archive::Block namedBlock(const string& name, const char* type) {
    Archive::Block block;
    // The size of each destination field goes along as the limit, since block names and types are
    // fixed-size arrays.
    Main::instance().tool().szCopy(block.name, name.c_str(), sizeof block.name);
    Main::instance().tool().szCopy(block.type, type, sizeof block.type);
    return block;
}

bool readStoredDocument(int archiveId, const string& name, const std::function<bool(XML&)>& read) {
    XMLMgr& documents = Main::instance().xmlMgr();
    const int id = documents.load(archiveId, name);
    // Only ids above 0 count as loaded. A document that loads but yields no XML skips the
    // callback, gives false and is still closed below.
    XML* xml = id > 0 ? documents.get(id) : nullptr;
    // The result is taken before the close, so the callback has to copy out what it needs and must
    // not keep the XML pointer.
    const bool ok = xml && read(*xml);
    if (id > 0) documents.close(id);
    return ok;
}

bool FullDeleteScan::scanDocument(XML& xml, const string& documentName, bool selected) {
    // The extension alone picks the expected root: "tx" means a template, anything else a map. A
    // document stored under the wrong extension fails at the next line.
    const char* root = CtrlScenes::getLowerExtension(documentName) == "tx" ? "template" : "map";
    if (!xml.nodePointTo(1, root)) return false;
    // A root without children refers to nothing, which is a successful scan and not a failure.
    if (!xml.nodeChild()) return true;
    return scanNodes(xml, documentName, selected, true);
}

// The cursor must already stand on the first sibling, as the loop handles an element before it
// moves on. Each successful descent into a layer or group is undone with nodeParent, so that
// nodeNext continues among the siblings of that layer or group and not among its children.
bool FullDeleteScan::scanNodes(XML& xml, const string& documentName, bool selected, bool topLevel) {
    do {
        const string element = nameOf(xml);
        // Image layers of other documents matter only when a tile set is being deleted, since they
        // may show its pictures. For a map delete, chooseLayerImages asks the stored-user lookups
        // instead. nodeChild stands last because it moves the cursor, which must happen only once
        // the other conditions hold.
        if (element == "imagelayer" && (selected || deletingTileSet()) && xml.nodeChild()) {
            do {
                const string source = nameOf(xml) == "image" ? xml.getAttributeString("source", "") : string();
                // In a do-while, continue jumps to the condition, so nodeNext still advances past
                // children that are not images.
                if (source.empty()) continue;
                string name;
                bool external = false;
                if (!resolveSceneReference(source, archivePath, name, external)) {
                    xml.nodeParent();
                    return false;
                }
                // An external picture of the selected document can only be reported, as it lies
                // outside this archive; one of another document is dropped, as it says nothing
                // about this archive's pictures. emplace keeps the first user: if a.tmx and then
                // b.tmx show sky.png, the entry stays a.tmx.
                if (selected && external)
                    keptReport.insert("Image " + source + " - external dependency of " + documentName);
                else if (selected)
                    selectedLayerImages.insert(name);
                else if (!external)
                    imageUsers.emplace(name, documentName);
            } while (xml.nodeNext());
            xml.nodeParent();
        } else if (element == "group" && xml.nodeChild()) {
            // Passing false for topLevel makes any tileset element inside a group go unnoticed,
            // while image layers there still count.
            const bool walked = scanNodes(xml, documentName, selected, false);
            xml.nodeParent();
            if (!walked) return false;
        } else if (element == "tileset" && topLevel) {
            const string source = xml.getAttributeString("source", "");
            // A tile set without a source is defined inside the map itself, so there is no stored
            // tile set to record.
            if (!source.empty()) {
                string name;
                bool external = false;
                if (!resolveSceneReference(source, archivePath, name, external)) return false;
                if (!external) {
                    if (selected)
                        selectedTileSets.insert(name);
                    else
                        tileSetUsers.emplace(name, documentName);
                } else if (selected) {
                    keptReport.insert("TileSet " + source + " - external dependency of " + documentName);
                }
            }
        }
    } while (xml.nodeNext());
    return true;
}

// Must run before the first removal, because its failure boxes tell the user that nothing was
// deleted. One unreadable document stops the whole scan, since it might use what is about to go.
// Entries of other extensions are passed over without being read.
bool FullDeleteScan::scanArchive(Archive& archive, int archiveId) {
    for (unsigned index = 0; index < archive.getIndexCount(); ++index) {
        Archive::Block entry;
        if (archive.blockAt(index, entry) != 0) {
            warnNothingDeleted("The archive index could not be inspected. Nothing was deleted.");
            return false;
        }
        // The comparison and the strnlen below are bounded by the field sizes, so a name or type
        // that fills its field without a terminating zero is still read correctly.
        if (entry.deleted || std::strncmp(entry.type, XML_TYPE, sizeof entry.type) != 0) continue;
        const string name(entry.name, strnlen(entry.name, sizeof entry.name));
        // The selected document must not count as a user of its own resources, or it would keep
        // them all.
        if (name == selectedName) continue;
        const string extension = CtrlScenes::getLowerExtension(name);
        bool read = true;
        const char* kind = "Map";
        if (extension == "tsx" && deletingTileSet()) {
            kind = "TileSet";
            read = readStoredDocument(archiveId, name, [&](XML& xml) {
                return CtrlScenes::forEachTileSetImage(&xml, [&](XML& image) {
                    const string source = image.getAttributeString("source", "");
                    if (source.empty()) return true;
                    string resolved;
                    bool external = false;
                    if (!resolveSceneReference(source, archivePath, resolved, external)) return false;
                    if (!external) imageUsers.emplace(resolved, name);
                    return true;
                });
            });
        } else if (extension == "tmx" || extension == "tx") {
            read = readStoredDocument(archiveId, name, [&](XML& xml) { return scanDocument(xml, name, false); });
        }
        if (!read) {
            warnNothingDeleted(string(kind) + " \"" + name + "\" could not be inspected. Nothing was deleted.");
            return false;
        }
    }
    // Set only after the full loop, so a scan that stopped early is not taken for a finished one
    // by chooseLayerImages.
    archiveScanned = true;
    return true;
}

// Relies on selectedTileSets being filled, and on scanArchive for the users in tileSetUsers. For a
// map delete, a tile set that nothing else needs is queued for removal; for a tile set delete, the
// selected one is never queued here, only proceed tells whether it may go.
void FullDeleteScan::weighTileSets(Archive& archive, int archiveId) {
    for (const string& tileSet : selectedTileSets) {
        const bool isSelected = tileSet == selectedName;
        bool kept = false;
        // Every level that needs it is named: the maps that read it through a template too, and
        // a level the scan does not read (one stored without a map's or template's name).
        const auto user = tileSetUsers.find(tileSet);
        // The lookup receives unsearched, so the last branch can judge it only after this call.
        // The order also puts a known user before a mere possibility in the report.
        if (const auto levels = levelsNeeding(archiveId, tileSet, XML_TYPE, selectedName, &unsearched); !levels.empty()) {
            keptReport.insert("TileSet " + tileSet + " - still used by " + storedUsersPhrase(levels));
            kept = true;
        } else if (user != tileSetUsers.end()) {
            keptReport.insert("TileSet " + tileSet + " - still used by " + user->second);
            kept = true;
        } else if (!unsearched.empty()) {
            // Unknown is no leave: a full delete takes only what nothing is known to use.
            keptReport.insert("TileSet " + tileSet + " - may still be used by " + unsearchedArchivesPhrase(unsearched));
            kept = true;
        }
        // Nothing can be read or removed for a name the archive lacks, so the loop moves on before
        // the picture scan. A line about its users may already have been added above.
        if (!isStored(archive, tileSet, XML_TYPE)) {
            keptReport.insert("TileSet " + tileSet + " - not found in this KDC; referenced by " + selectedName);
            if (isSelected) proceed = false;
            continue;
        }
        SortedNames pictures;
        const bool inspected = readStoredDocument(archiveId, tileSet, [&](XML& xml) {
            return CtrlScenes::forEachTileSetImage(&xml, [&](XML& image) {
                const string source = image.getAttributeString("source", "");
                if (source.empty()) return true;
                string resolved;
                bool external = false;
                if (!resolveSceneReference(source, archivePath, resolved, external)) return false;
                // The selected tile set's own pictures go to selectedImages, where chooseImages
                // can offer them for deletion. The rest are only for the report: external ones
                // under the address as written, the archive's under their resolved name.
                if (deletingTileSet() && isSelected && !external)
                    selectedImages.insert(resolved);
                else
                    pictures.insert(external ? source : resolved);
                return true;
            });
        });
        // Without its full picture list the tile set stays, and pictures gathered before the
        // failure are still reported below.
        if (!inspected) {
            keptReport.insert("TileSet " + tileSet + " - its image references could not be inspected");
            kept = true;
        }
        if (kept && isSelected) proceed = false;
        // Deleting town.tmx, which alone uses ground.tsx, queues ground.tsx and holds its pictures
        // back, because their wording depends on whether that later delete succeeds. If another
        // map uses ground.tsx, its pictures are reported at once.
        if (!kept && !isSelected) {
            tileSetsToDelete.push_back(tileSet);
            imagesOfTileSetsToDelete[tileSet] = pictures;
        } else {
            for (const string& picture : pictures)
                keptReport.insert("Image " + picture + " - referenced by TileSet " + tileSet);
        }
    }
}

// The pictures themselves are not removed in either case. A name that was never queued gives an
// empty set and so no lines. Call it once per tile set with the final outcome, as both wordings
// would otherwise stand in the report.
void FullDeleteScan::reportImagesOf(const string& tileSet, bool deleted) {
    for (const string& picture : imagesOfTileSetsToDelete[tileSet])
        keptReport.insert("Image " + picture +
                          (deleted ? " - was used by TileSet " + tileSet + ", deleted with " + selectedName
                                   : " - referenced by TileSet " + tileSet));
}

// Needs the users from scanArchive and the pictures from weighTileSets. The wider level lookup
// runs only for a picture with no recorded user, and the first user found is enough to keep it.
void FullDeleteScan::chooseImages(Archive& archive, int archiveId) {
    vector<string> candidates;
    for (const string& image : selectedImages) {
        auto user = imageUsers.find(image);
        string usedBy = user != imageUsers.end() ? user->second : string();
        // A level the scan does not read (a tile set of a map's own, a picture taken as a tile
        // set) needs it all the same.
        if (const auto levels = usedBy.empty() ? levelsNeeding(archiveId, image, IMAGE_TYPE, selectedName, &unsearched)
                                               : StoredUsers();
            !levels.empty())
            usedBy = levels.front().name;
        if (!usedBy.empty())
            keptReport.insert("Image " + image + " - still used by " + usedBy);
        else if (!isStored(archive, image, IMAGE_TYPE))
            keptReport.insert("Image " + image + " - not stored in this KDC");
        else
            candidates.push_back(image);
    }
    if (candidates.empty()) return;
    string question = "Delete these images linked to the TileSet?";
    for (const string& image : candidates) {
        // Users found here do not hold the picture back; they are shown beside its name so that
        // the user can decide. In chooseLayerImages the same lookup rules a picture out.
        const string users = storedUsersList(archiveId, image, IMAGE_TYPE, selectedName);
        question += "\n- " + image + (users.empty() ? string() : " (used by " + users + ")");
    }
    question += "\n\nNo other TSX or map image layer was found using them. Other resources may still use them." +
                closingImagesQuestion(unsearched);
    // Any answer but Yes keeps every candidate; there is no choice per picture.
    if (Main::instance().tool().messageBox("Full TileSet Delete", question, MB_BUTTON_YES | MB_BUTTON_NO,
                                           MB_TYPE_WARNING) == MB_BUTTON_YES) {
        imagesToDelete = candidates;
    } else {
        for (const string& image : candidates) keptReport.insert("Image " + image + " - kept by choice");
    }
}

bool FullDeleteScan::chooseLayerImages(Archive& archive, int archiveId) {
    vector<string> candidates;
    for (const string& image : selectedLayerImages) {
        // Stored items of this archive are asked first, and the archives around only when none is
        // found. Either kind of user keeps the picture.
        string users = storedUsersList(archiveId, image, IMAGE_TYPE, selectedName);
        // The maps of the archives beside that show it by its address.
        if (users.empty())
            users = storedUsersPhrase(levelsNeeding(archiveId, image, IMAGE_TYPE, selectedName, &unsearched));
        if (!users.empty())
            keptReport.insert("Image " + image + " - still used by " + users);
        else if (!isStored(archive, image, IMAGE_TYPE))
            keptReport.insert("Image " + image + " - not stored in this KDC");
        else
            candidates.push_back(image);
    }
    // With nothing to offer, the archive scan below is skipped too, so an unreadable map does not
    // block the delete on account of pictures.
    if (candidates.empty()) return true;
    // A document that cannot be read might show one of them.
    if (!archiveScanned && !scanArchive(archive, archiveId)) return false;
    string question = "Delete these images that only the map's image layers show?";
    for (const string& image : candidates) question += "\n- " + image;
    question += "\n\nNo other map, tile set, template or panel of the KDC uses them." +
                closingImagesQuestion(unsearched);
    if (Main::instance().tool().messageBox("Full Map Delete", question, MB_BUTTON_YES | MB_BUTTON_NO,
                                           MB_TYPE_WARNING) == MB_BUTTON_YES) {
        // Appended, so pictures already chosen for removal stay in the list.
        imagesToDelete.insert(imagesToDelete.end(), candidates.begin(), candidates.end());
    } else {
        for (const string& image : candidates) keptReport.insert("Image " + image + " - kept by choice");
    }
    return true;
}

vector<string> keptReportPages(const SortedNames& lines, bool wentAhead) {
    const string heading = wentAhead ? "These resources were kept:\n"
                                     : "The selected TileSet was not deleted. These resources were kept:\n";
    vector<string> pages;
    size_t count = 0;
    for (const string& line : lines) {
        // A new page starts at counts 0, 10, 20 and so on: 23 lines give pages of 10, 10 and 3.
        // The first line always opens a page, so back() below has one to add to.
        if (count % LINES_PER_PAGE == 0) pages.push_back(heading);
        pages.back() += "\n" + line;
        ++count;
    }
    // An empty report yields no pages, and front() would then have nothing to refer to.
    if (!pages.empty()) pages.front() += "\n\nLinked images may also be used by sprites, tiles, fonts or cursors.";
    return pages;
}

void FullDeleteScan::showKeptResources(bool wentAhead) const {
    for (const string& page : keptReportPages(keptReport, wentAhead))
        Main::instance().tool().messageBox("Full delete: resources kept", page, MB_BUTTON_OK, MB_TYPE_INFO);
}
