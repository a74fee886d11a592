// The references a full delete collects from the stored maps and templates, and its report.
#include "scenes/full_delete_scan.h"

#include <Kestrova/Main.h>
#include <Kestrova/Tool.h>
#include <Kestrova/XML.h>

#include "scenes/ctrl_scenes.h"
#include "scenes/scene_references.h"

using namespace Kestrova;

namespace {

constexpr size_t LINES_PER_PAGE = 10;

string nameOf(XML& xml) {
    string name;
    xml.nodeGetName(name);
    return name;
}

}  // namespace

bool FullDeleteScan::scanDocument(XML& xml, const string& documentName, bool selected) {
    const char* root = CtrlScenes::getLowerExtension(documentName) == "tx" ? "template" : "map";
    if (!xml.nodePointTo(1, root)) return false;
    if (!xml.nodeChild()) return true;
    return scanNodes(xml, documentName, selected, true);
}

bool FullDeleteScan::scanNodes(XML& xml, const string& documentName, bool selected, bool topLevel) {
    do {
        const string element = nameOf(xml);
        if (element == "imagelayer" && (selected || deletingTileSet()) && xml.nodeChild()) {
            do {
                const string source = nameOf(xml) == "image" ? xml.getAttributeString("source", "") : string();
                if (source.empty()) continue;
                string name;
                bool external = false;
                if (!resolveSceneReference(source, archivePath, name, external)) {
                    xml.nodeParent();
                    return false;
                }
                if (selected)
                    keptReport.insert("Image " + (external ? source : name) + " - referenced by image layer in " +
                                      documentName);
                else if (!external)
                    imageUsers.emplace(name, documentName);
            } while (xml.nodeNext());
            xml.nodeParent();
        } else if (element == "group" && xml.nodeChild()) {
            const bool walked = scanNodes(xml, documentName, selected, false);
            xml.nodeParent();
            if (!walked) return false;
        } else if (element == "tileset" && topLevel) {
            const string source = xml.getAttributeString("source", "");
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

vector<string> keptReportPages(const SortedNames& lines, bool wentAhead) {
    const string heading = wentAhead ? "These resources were kept:\n"
                                     : "The selected TileSet was not deleted. These resources were kept:\n";
    vector<string> pages;
    size_t count = 0;
    for (const string& line : lines) {
        if (count % LINES_PER_PAGE == 0) pages.push_back(heading);
        pages.back() += "\n" + line;
        ++count;
    }
    if (!pages.empty()) pages.front() += "\n\nLinked images may also be used by sprites, tiles, fonts or cursors.";
    return pages;
}

void FullDeleteScan::showKeptResources(bool wentAhead) const {
    for (const string& page : keptReportPages(keptReport, wentAhead))
        Main::instance().tool().messageBox("Full delete: resources kept", page, MB_BUTTON_OK, MB_TYPE_INFO);
}
