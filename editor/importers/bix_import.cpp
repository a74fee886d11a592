/*
 * Checks a BIX document against the open archive, then walks its elements and stores each one
 * through the handler for its tag. All the checks come before the first write, so a refused
 * document leaves the archive as it was. Each element passes through a step that sets aside the
 * stored items it will overwrite and brings them back if the handler fails. Counts and refusal
 * sentences gather in one summary, shared through the context, which is finally turned into the
 * text shown to the user.
 */
#include "importers/bix_import.h"

#include <Kestrova/Archive.h>
#include <Kestrova/Main.h>
#include <Kestrova/Tool.h>

#include <algorithm>

#include "importers/bix_elements.h"
#include "importers/bix_stored_items.h"
#include "importers/bix_stored_map_trial.h"
#include "shell/editor_log.h"
#include "tabs/stored_item_aside.h"

namespace EditorZov {

using Kestrova::string;
using Kestrova::vector;

namespace {

string decimal(long long value) { return std::to_string(value).c_str(); }

// Pointers to members of the summary, so that one counting function can serve each kind in the
// table.
struct KindCounters {
    unsigned BIXSummary::*imported;
    unsigned BIXSummary::*failed;
    const char* word;
};

using Handler = bool (*)(BIXContext&, string&);

struct ElementKind {
    const char* element;
    Handler handler;
    KindCounters counters;
};

// Tags whose handlers report plain success or failure. "file" and "guipanel" are dispatched
// separately, because a file has a result code of its own and a panel does its own counting and
// warning.
const ElementKind kKinds[] = {
    {"image", importBIXImage, {&BIXSummary::images, &BIXSummary::imageErrors, "image"}},
    {"tile", importBIXTile, {&BIXSummary::tiles, &BIXSummary::tileErrors, "tile"}},
    {"font", importBIXFont, {&BIXSummary::fonts, &BIXSummary::fontErrors, "font"}},
    {"sprite", importBIXSprite, {&BIXSummary::sprites, &BIXSummary::spriteErrors, "sprite"}},
    {"music", importBIXMusic, {&BIXSummary::music, &BIXSummary::musicErrors, "music"}},
    {"sound", importBIXSound, {&BIXSummary::sounds, &BIXSummary::soundErrors, "sound"}},
};

// A success raises both the kind's counter and the overall one; a failure raises only the kind's
// error counter, so the overall figure holds successes alone.
void count(BIXContext& context, const KindCounters& counters, bool stored, const string& name) {
    if (stored) {
        ++(context.summary.*counters.imported);
        ++context.summary.imported;
        return;
    }
    ++(context.summary.*counters.failed);
    context.log.msg(Kestrova::LL_WARNING, "  [XML2KDC] Warning: could not import '%s' %s.\n", name.c_str(),
                    counters.word);
}

bool importFile(BIXContext& context) {
    // The placeholder gives the warnings below something to print when the import fails before the
    // name is read.
    string name = kBIXNoName;
    const int result = importBIXFile(context, name);
    if (result == 0) {
        ++context.summary.files;
        ++context.summary.imported;
        return true;
    }
    ++context.summary.fileErrors;
    if (result == -72)
        context.log.msg(Kestrova::LL_WARNING,
                        "  [XML2KDC] Warning: could not import '%s' file because the KDC has no free block slots "
                        "left.\n",
                        name.c_str());
    else
        context.log.msg(Kestrova::LL_WARNING, "  [XML2KDC] Warning: could not import '%s' file.\n", name.c_str());
    return false;
}

bool importElement(BIXContext& context) {
    string element;
    context.document.nodeGetName(element);
    if (element == "file") return importFile(context);
    if (element == "guipanel") {
        string name = kBIXNoName;
        return importBIXPanel(context, name);
    }
    for (const ElementKind& kind : kKinds) {
        if (element != kind.element) continue;
        string name = kBIXNoName;
        const bool stored = kind.handler(context, name);
        count(context, kind.counters, stored, name);
        return stored;
    }
    // An unknown tag counts as success: it is skipped without a warning or a count, and nothing
    // set aside for it is brought back.
    return true;
}

// The stored items the element writes over that were stored before the import (`stored`, each
// taken out once met), set aside before the element writes and brought back when it did not.
void importOverStored(BIXContext& context, vector<BIXStoredItem>& stored) {
    vector<BIXStoredItem> met;
    bixStoredItemsOfElement(context.document, context.archiveId, met);
    vector<unsigned> marked;
    for (const BIXStoredItem& item : met) {
        // Only items that were there before the import are set aside. Erasing the match means that
        // when two elements share a name, the second finds no match and simply writes over what
        // the first one stored.
        const auto at = std::find(stored.begin(), stored.end(), item);
        if (at == stored.end()) continue;
        stored.erase(at);
        // If one item can't be set aside, those already marked for this element are brought back
        // and the element is skipped, so nothing is overwritten without a kept copy. The import
        // then goes on with the next element.
        if (const int refused = setStoredItemAside(context.archiveId, item.name, item.blockType, marked); refused < 0) {
            bringBackSetAside(context.archiveId, marked);
            context.summary.refusals.push_back("The " + item.kind + " \"" + item.name +
                                               "\" could not be kept for the Undelete tab (error " + decimal(refused) +
                                               "), so nothing was stored over it.");
            context.log.msg(Kestrova::LL_WARNING, "  [XML2KDC] Warning: %s\n", context.summary.refusals.back().c_str());
            return;
        }
    }
    if (!importElement(context)) bringBackSetAside(context.archiveId, marked);
}

}  // namespace

string BIXSummary::text() const {
    const auto line = [](const char* label, unsigned done, unsigned failed) {
        return string(label) + decimal(done) + " (" + decimal(failed) + ")\n";
    };
    // Widgets are added to the stored blocks, less one when there are any. Three images and one
    // panel with four widgets give imported 4 and widgets 4, shown as 4 + 4 - 1 = 7. The cast
    // makes the sum signed.
    const long long shown = (long long)imported + widgets - (widgets > 0 ? 1 : 0);
    string refused;
    for (const string& refusal : refusals) refused += "\n" + refusal;
    return string("BIXv1\n") + "Imported / Total - " + decimal(shown) + " / " + decimal(total) + "\n" +
           line("Images (Errors) - ", images, imageErrors) + line("Tiles (Errors) - ", tiles, tileErrors) +
           line("Fonts (Errors) - ", fonts, fontErrors) + line("Sprites (Errors) - ", sprites, spriteErrors) +
           line("Music (Errors) - ", music, musicErrors) + line("Sounds (Errors) - ", sounds, soundErrors) +
           line("Files (Errors) - ", files, fileErrors) + "Widgets - " + decimal(widgets) + refused;
}

int runBIXImport(Kestrova::XML& document, int archiveId, const uint8_t* key, unsigned keyLength, BIXSummary& summary,
                 string& refusal) {
    summary = BIXSummary{};
    if (!Kestrova::Main::instance().archiveMgr().get(archiveId)) {
        refusal = "Error importing XML resources, KDC archive is not available.";
        return -1;
    }
    // The cursor must be on the BIX element first, as totalblocks and version are read from it.
    if (!document.nodePointTo(1, "BIX")) {
        refusal = "Error parsing the XML, is it a BIX file?";
        return -1;
    }
    summary.total = document.getAttributeInt("totalblocks", 0);
    if (document.getAttributeString("version", "") != "v1") {
        refusal = "Only BIXv1 format is supported.";
        return -1;
    }
    if (bixImportBreaksStoredMaps(document, archiveId, key, keyLength, refusal)) return -1;
    // Taken before any element writes; later, items stored by this import would be mistaken for
    // earlier ones and set aside too.
    vector<BIXStoredItem> stored = bixStoredItemsMet(document, archiveId);
    BIXContext context{document, archiveId, key, keyLength, summary, editorLog()};
    forEachBIXElement(document, [&] { importOverStored(context, stored); });
    return 0;
}

int importBIXDocument(Kestrova::XML& document, int archiveId, const string& title, const uint8_t* key,
                      unsigned keyLength) {
    BIXSummary summary;
    string refusal;
    Kestrova::Tool& tool = Kestrova::Main::instance().tool();
    if (runBIXImport(document, archiveId, key, keyLength, summary, refusal) != 0) {
        tool.messageBox(title, refusal, Kestrova::MB_BUTTON_OK, Kestrova::MB_TYPE_ERROR);
        return -1;
    }
    tool.messageBox(title, summary.text(), Kestrova::MB_BUTTON_OK, Kestrova::MB_TYPE_INFO);
    return 0;
}

}  // namespace EditorZov
