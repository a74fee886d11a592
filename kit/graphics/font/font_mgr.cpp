/*
 * Manages fonts as resources made of an image and a small record of settings. The overrides supply
 * what is particular to fonts: creating the object, sharing settings with a child, and moving
 * kerning, space width and cursor between record and metrics. Glyph tables come from measuring the
 * image, in finishLoad and prepareImage. Built-in fonts are loaded on first request, and their ids
 * stay in builtinCache until the manager is destroyed. The public FontMgr methods pass their calls
 * on to the PIMPL.
 */
#include <Kestrova/Image.h>
#include <Kestrova/Routines.h>

#include "core/framework/report.h"
#include "core/main/kit_modules.h"
#include "graphics/font/builtin_fonts.h"
#include "graphics/font/font_pimpl.h"
#include "graphics/font/font_record.h"
#include "graphics/font/font_strip.h"
#include "graphics/resource/record_bytes.h"
#include "graphics/resource/resource_errors.h"

namespace Kestrova {

namespace {

// The entries are matched by position, so their order has to follow the fields of
// ImageResourceKind.
const ImageResourceKind kFontKind = {
    kFontTag,
    "#F_",
    FontRecord::BLOCK_TYPE,
    "tmp_font_image_%06u",
    "FontForkTmp",
    "\n[FontMgr] Warning: couldn't create new font '%s' as its name is already in use.\n",
    "\n[FontMgr] Warning: requested font version '%d' has not a valid loader.\n",
    "\n[FontMgr] Warning: couldn't load '%s|%s' font.\n",
    "\n[FontMgr] Warning: couldn't modify the font name to '%s' as it is already in use.\n",
    "FontMgr",
    "font",
    ResourceError::NO_IMAGE,
    false,
    false,
};

const ManagerReportTexts kReportTexts = {"\n[Font Manager] Info:\n",
    "Total elements opened: %d\n",
    "Maximum elements opened: %d\n",
    "Current elements opened: %d\n",
    "Shared elements: opened %d and closed %d\n",
    "\n",
    "- There is not any font opened.\n"};

constexpr int kBuiltinSpaceWidth = 4;

Font::PIMPL& fontPart(const ObjectBase& object) { return partOf<Font::PIMPL>(object); }

// The metrics change only when measuring succeeds; on a failure code they keep their former
// glyphs. Success also ends monospacing, through setGlyphs.
int measureImage(Image& image, FontMetrics& metrics) {
    GlyphTables glyphs;
    int measured = image.getSurface() ? FontStrip::measure(image.getSurface(), glyphs) : ResourceError::NO_SURFACE;
    if (measured == 0) metrics.setGlyphs(glyphs);
    return measured;
}

}  // namespace

FontMgr::PIMPL::PIMPL() : ImageResourceManager(kFontKind) {}

// Gives null instead of throwing when memory runs out.
ObjectBase* FontMgr::PIMPL::newObject(int id, const string& name) { return new (std::nothrow) Font(id, name); }

// Copies the metrics by value, glyph tables included, so the child needs no measuring and later
// changes to either font do not reach the other.
void FontMgr::PIMPL::shareSettings(const ObjectBase& parent, ObjectBase& child) {
    fontPart(child).metrics = fontPart(parent).metrics;
}

// No size is passed in, so data must hold a full RECORD_SIZE bytes. A record that fails its checks
// gives an empty name.
string FontMgr::PIMPL::recordImageName(const uint8_t* data) const {
    FontRecord::Fields fields;
    FontRecord::parse(data, RecordBytes::RECORD_SIZE, fields);
    return fields.imageName;
}

// When parse refuses the record, fields keeps its defaults, and the font gets kerning 0, automatic
// space width and "_" as its cursor.
void FontMgr::PIMPL::applyRecord(ObjectBase& object, const uint8_t* data, size_t size) {
    FontRecord::Fields fields;
    FontRecord::parse(data, size, fields);
    FontMetrics& metrics = fontPart(object).metrics;
    metrics.kerning = fields.kerning;
    // A negative width would be refused by setSpaceWidth, so a stored one becomes 0, which means
    // automatic.
    metrics.spaceWidth = fields.spaceWidth < 0 ? 0 : fields.spaceWidth;
    // The stored byte is trusted by no one: outside the glyphs it falls back to "_".
    metrics.restoreTextCursor(fields.textCursor);
}

// Needs font.imageId to be set already, as the glyphs are measured from that image. Kerning, space
// width and cursor are left as they are.
int FontMgr::PIMPL::finishLoad(ObjectBase& object, const uint8_t*, size_t) {
    Font::PIMPL& font = fontPart(object);
    ImageMgr* images = kitImageMgr();
    Image* image = images ? images->get(font.imageId) : nullptr;
    if (!image) return ResourceError::NO_SURFACE;
    return measureImage(*image, font.metrics);
}

// Neither the advances nor the monospaced flag are written, so a monospaced font comes back with
// its measured advances but keeps its stored space width.
void FontMgr::PIMPL::writeRecord(const ObjectBase& object, const string& imageName, uint8_t* out) const {
    const FontMetrics& metrics = fontPart(object).metrics;
    FontRecord::build({metrics.kerning, metrics.spaceWidth, metrics.textCursor, imageName}, out);
}

// Clearing first means that an image that cannot be measured leaves empty tables, not the glyphs
// of the image before it.
int FontMgr::PIMPL::prepareImage(ObjectBase& object, Image& image) {
    FontMetrics& metrics = fontPart(object).metrics;
    metrics.clearGlyphs();
    return measureImage(image, metrics);
}

// Takes the name with or without the prefix and looks it up in the built-in table first, so an
// unknown name gives -1 without loading anything. A failed load returns its negative code and is
// not cached, so the next call tries again.
int FontMgr::PIMPL::getBuiltin(const string& name) {
    string fullName = name.rfind(BuiltinFonts::PREFIX, 0) == 0 ? name : BuiltinFonts::PREFIX + name;
    const BuiltinFonts::Entry* entry = BuiltinFonts::find(fullName.c_str());
    if (!entry) return -1;
    auto cached = builtinCache.find(fullName);
    if (cached != builtinCache.end()) {
        // The font may have been closed since it was cached. Its id then finds nothing, and the
        // entry is dropped so that the font can be found or loaded anew.
        if (get(cached->second)) return cached->second;
        builtinCache.erase(cached);
    }
    // A font already open under the full name is reused with the settings it has; the cursor and
    // spacing below apply only to a fresh load.
    if (Font* existing = findFont(fullName)) {
        builtinCache[fullName] = existing->getID();
        return existing->getID();
    }
    int id = loadFromBuffer(entry->png, int(entry->size), fullName);
    if (id < 0) return id;
    Font& font = *getAs<Font>(id);
    font.setTextCursor('_');
    // setMonospaced sets the space width to the widest glyph as well. Setting another width after
    // it would clear the monospaced flag, hence one or the other.
    if (fullName.find("CourierNew") != string::npos)
        font.setMonospaced();
    else
        font.setSpaceWidth(kBuiltinSpaceWidth);
    builtinCache[fullName] = id;
    return id;
}

// A match that is not a child ends the search at once. A child is only remembered, and if several
// match, the last one met is returned.
Font* FontMgr::PIMPL::findFont(const string& name) const {
    Font* child = nullptr;
    for (const auto& entry : registry) {
        if (entry.second->getName() != name) continue;
        if (!fontPart(*entry.second).isChild()) return static_cast<Font*>(entry.second);
        child = static_cast<Font*>(entry.second);
    }
    return child;
}

void FontMgr::PIMPL::closeBuiltins() {
    for (const auto& [name, id] : builtinCache) close(id);
    builtinCache.clear();
}

static FontMgr::PIMPL& part(const FontMgr& manager) { return partOf<FontMgr::PIMPL>(manager); }

FontMgr::FontMgr() {
    pImpl = new (std::nothrow) PIMPL();
    // The other methods use the PIMPL without a null check, so the manager cannot go on without
    // it.
    if (!pImpl) fatalError("Out of memory for FontMgr allocation.");
}

FontMgr::~FontMgr() {
    // Has to come before the count, or the cached built-in fonts would be reported as left open by
    // the application.
    part(*this).closeBuiltins();
    warnLeftOpen(*this, "\n[FontMgr] Warning: your application has left %d elements opened.\n", part(*this).count());
}

int FontMgr::create(const string& name, unsigned version) { return part(*this).create(name, version); }

Font* FontMgr::get(int id) { return part(*this).getAs<Font>(id); }

Font* FontMgr::get(const string& name) { return part(*this).findFont(name); }

int FontMgr::close(int id) { return part(*this).close(id); }

int FontMgr::setName(int id, const string& name) { return part(*this).setName(id, name); }

int FontMgr::getCount() const { return part(*this).count(); }

bool FontMgr::info(int key) { return reportManager(part(*this), kReportTexts, key); }

int FontMgr::child(int id) { return part(*this).child(id); }

bool FontMgr::exists(const string& path, const string& name) { return part(*this).exists(path, name); }

bool FontMgr::exists(int archiveId, const string& name) { return part(*this).exists(archiveId, name); }

int FontMgr::load(const string& path, const string& name) { return part(*this).load(path, name); }

int FontMgr::load(int archiveId, const string& name) { return part(*this).load(archiveId, name); }

int FontMgr::loadFromBuffer(const void* data, int size, const string& name) {
    return part(*this).loadFromBuffer(data, size, name);
}

int FontMgr::remove(int archiveId, const string& name) { return part(*this).remove(archiveId, name); }

int FontMgr::getBuiltin(const string& name) { return part(*this).getBuiltin(name); }

}  // namespace Kestrova
