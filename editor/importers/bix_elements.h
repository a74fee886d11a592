#pragma once
// The handlers of a BIX document's elements. Each starts with the cursor on its element, leaves
// it there, and tells whether the element was stored; on failure it has logged its own specific
// warnings and `name` holds what the general warning shows.
#include <Kestrova/Image.h>
#include <Kestrova/Log.h>
#include <Kestrova/Main.h>
#include <Kestrova/XML.h>

#include <cstdint>

namespace EditorZov {

struct BIXSummary;

struct BIXContext {
    Kestrova::XML& document;
    int archiveId;
    const uint8_t* key;
    unsigned keyLength;
    BIXSummary& summary;
    Kestrova::Log& log;
};

inline constexpr char kBIXNoName[] = "no name attribute";

// Calls `visit` with the cursor on each element under the document's root, in order; the
// cursor comes back to the root.
template <typename Visit>
void forEachBIXElement(Kestrova::XML& document, Visit visit) {
    if (!document.nodeChild()) return;
    do visit();
    while (document.nodeNext());
    document.nodeParent();
}

// A required attribute; false when it is missing.
bool bixString(Kestrova::XML& element, const char* attribute, Kestrova::string& out);
bool bixInt(Kestrova::XML& element, const char* attribute, int& out);
// The required name, without the white space around it, which is no part of a name.
bool bixName(Kestrova::XML& element, Kestrova::string& out);

// The element's alphablending, colorkey and alphamod applied to a loaded image; false when a
// required one is missing.
bool applyBIXImageRule(Kestrova::XML& element, Kestrova::Image& image);

// Loads the element's source image under name and applies the image rule: the image id, or 0
// (the image closed again) when that failed.
int loadBIXImage(Kestrova::XML& element, const Kestrova::string& name);

// A resource that takes its image over: created, given the image, set up by `fill` and saved.
// The resource is closed afterwards, and the image with it, or on its own when it was never
// handed over.
template <typename Manager, typename Fill>
bool importBIXImageOwner(BIXContext& context, Kestrova::string& name, Manager& manager, Fill fill) {
    if (!bixName(context.document, name)) return false;
    const int imageId = loadBIXImage(context.document, name);
    if (imageId < 1) return false;
    Kestrova::Image* image = Kestrova::Main::instance().imageMgr().get(imageId);
    const int width = image->getWidth(), height = image->getHeight();
    const int id = manager.create(name, 10);
    auto* resource = id > 0 ? manager.get(id) : nullptr;
    const bool taken = resource && resource->assignImage(imageId, 1) == 0;
    const bool stored = taken && fill(*resource, width, height) && resource->save(context.archiveId, "") == 0;
    if (id > 0) manager.close(id);
    if (!taken) Kestrova::Main::instance().imageMgr().close(imageId);
    return stored;
}

// An image or sprite named like the companion of a stored particle effect would take the
// effect's picture away: true, with the reason logged and kept for the summary, when `name`
// is one (`sprite` for a sprite's name).
bool refusedAsEffectCompanion(BIXContext& context, const Kestrova::string& name, bool sprite);

bool importBIXImage(BIXContext& context, Kestrova::string& name);
bool importBIXTile(BIXContext& context, Kestrova::string& name);
bool importBIXFont(BIXContext& context, Kestrova::string& name);
bool importBIXSprite(BIXContext& context, Kestrova::string& name);
bool importBIXMusic(BIXContext& context, Kestrova::string& name);
bool importBIXSound(BIXContext& context, Kestrova::string& name);
// A panel with its widgets: logs its own panel/widget warning and counts what it read.
bool importBIXPanel(BIXContext& context, Kestrova::string& name);
// 0 stored, -72 the archive's index is full, -1 any other failure.
int importBIXFile(BIXContext& context, Kestrova::string& name);

}  // namespace EditorZov
