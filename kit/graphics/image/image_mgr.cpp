/*
 * Creates, shares, renames and closes images that sit in one registry and are addressed by id,
 * with negative codes for failures. A share count in each image ties the operations together: a
 * stand-alone image holds 1, each child made from it adds 1 to that root, and the child itself
 * holds 0. Creation goes through createImage, which registers an empty image; the methods that
 * then give it a surface erase it again when that fails. Closing goes through closeOne, which
 * gives a child's share back, so a root is refused while children still use its surface.
 */
#include <Kestrova/Image.h>
#include <Kestrova/Main.h>
#include <Kestrova/Routines.h>

#include "core/config/config_neighbours.h"
#include "core/framework/names.h"
#include "core/framework/report.h"
#include "core/log/default_log.h"
#include "graphics/image/image_mgr_pimpl.h"
#include "graphics/image/screen_lookup.h"

#include <algorithm>
#include <cstdio>

namespace Kestrova {
namespace {

constexpr int kErrBadName = -492;
constexpr int kErrNameInUse = -2038;
constexpr int kErrBadVersion = -2144;
constexpr int kErrOutOfMemory = -1526;
constexpr int kErrAlreadyRegistered = -2018;
constexpr int kErrUnknownImage = -1782;
// The same number as kErrNameInUse and kErrShared, so a code has a meaning only together with the
// method that returned it.
constexpr int kErrNoSurface = -2038;
constexpr int kErrNoTemporaryName = -2540;
constexpr int kErrVanished = -1772;
constexpr int kErrNotAssigned = -5;
constexpr int kErrNullSurface = -502;
constexpr int kErrNotClosable = EC_REFUSED;
constexpr int kErrShared = -2038;
constexpr int kErrPrefixedTooLong = -502;
constexpr int kErrRenameInUse = EC_IMAGE_NAME_IN_USE;

// The index is printed as two hex digits, so 256 tries cover exactly 00 to ff.
constexpr int kChildNameTries = 256;

const ManagerReportTexts kReportTexts = {"\n[Image Manager] Info:\n",
                                         "Total elements opened: %d\n",
                                         "Maximum elements opened: %d\n",
                                         "Current elements opened: %d\n",
                                         "Shared elements: opened %d and closed %d\n",
                                         "\n",
                                         "- There is not any image opened.\n"};

// Only the top byte decides: 0x04000002 is a screen id, 0x05000002 is not.
bool isScreenId(int id) { return (uint32_t(id) & 0xFF000000u) == 0x04000000u; }

void warn(const char* format, const char* text) {
    if (Log* log = defaultLog()) log->msg(LL_WARNING, format, text);
}

}  // namespace

// Gives the new id or a negative code. The name is tested before an id is requested or memory
// allocated, so a refused name leaves nothing to undo.
int ImageMgr::PIMPL::createImage(const string& name, unsigned version, bool allowPrefix) {
    if (checkNameLimit(name, kNameLimit, allowPrefix) != 0) return kErrBadName;
    if (findIdByName(name) != 0) {
        warn("\n[ImageMgr] Warning: couldn't create new image '%s' as its name is already in use.\n", name.c_str());
        return kErrNameInUse;
    }
    const int id = nextObjectId();
    if (id < 0) return id;
    if (version != unsigned(kImageVersion)) {
        if (Log* log = defaultLog())
            log->msg(LL_WARNING, "\n[ImageMgr] Warning: requested image version '%d' has not a valid loader.\n",
                     int(version));
        return kErrBadVersion;
    }
    Image* made = new (std::nothrow) Image(uint32_t(id), name);
    if (!made) return kErrOutOfMemory;
    imagePart(*made).version = kImageVersion;
    const int added = add(id, made, kErrAlreadyRegistered);
    return added < 0 ? added : id;
}

int ImageMgr::PIMPL::createKeepingPrefix(const string& name) {
    string masked = name;
    // createImage is called in its strict mode, which does not admit a leading '#' or '@', so the
    // name goes in masked and the full one is set once the image exists.
    const char saved = maskNamePrefix(masked);
    const int id = createImage(masked, kImageVersion, false);
    if (id >= 0 && saved) setObjectName(*image(id), name);
    return id;
}

int ImageMgr::PIMPL::createFromSurface(SDL_Surface* surface, const string& name, bool take) {
    const int id = createKeepingPrefix(name);
    if (id < 0) return id;
    Image* made = image(id);
    // On failure the empty image is removed, which frees its name, and the surface is still the
    // caller's to destroy even when `take` is set.
    if (made->assignSurface(surface, take ? 1 : 0) != 0) {
        erase(registry.find(uint32_t(id)));
        return kErrNotAssigned;
    }
    return id;
}

// Null when `start` is null or a parent id on the way is not registered. child() links straight to
// the root, so for images made there the walk takes one step.
Image* ImageMgr::PIMPL::rootOf(Image* start) const {
    Image* at = start;
    while (at && imagePart(*at).shareState == kChild) at = image(int(imagePart(*at).parentId));
    return at;
}

PIMPL_M::Registry::iterator ImageMgr::PIMPL::closeOne(Registry::iterator at) {
    const Image::PIMPL& image = imagePart(*static_cast<Image*>(at->second));
    Image* root = nullptr;
    if (image.shareState == kChild) {
        root = this->image(int(image.parentId));
        // A root with two children holds 3; closing one leaves 2, closing the other leaves 1, and
        // the root can then be closed.
        if (root) --imagePart(*root).shareState;
        ++sharedClosed;
    }
    auto next = erase(at);
    if (root && imagePart(*root).closesWithLastChild && imagePart(*root).shareState <= kStandAlone) {
        const auto rootAt = registry.find(imagePart(*root).id);
        // The root may be the very entry `next` points to. Erasing it would leave `next` invalid,
        // so the caller's walk then resumes after the root.
        if (rootAt == next)
            next = erase(rootAt);
        else
            erase(rootAt);
    }
    return next;
}

int ImageMgr::PIMPL::release(int id) {
    Image* found = image(id);
    if (!found) return kErrUnknownId;
    Image::PIMPL& part = imagePart(*found);
    // An owned image goes to close too, which refuses it with kErrNotClosable. An unowned root
    // with one child holds 2, so it is only marked below and stays registered until closeOne
    // removes that child.
    if (part.owner != kNotOwned || part.shareState <= kStandAlone) return Main::instance().imageMgr().close(id);
    part.closesWithLastChild = true;
    return 0;
}

namespace {

// Every image lets go of its texture for a screen whose renderer goes.
void dropTexturesOf(int screenId) {
    // close reads a screen id as a request to release textures, so no image is closed here.
    if (Main::isInit()) Main::instance().imageMgr().close(screenId);
}

}  // namespace

ImageMgr::ImageMgr() {
    pImpl = new (std::nothrow) PIMPL();
    if (!pImpl) fatalError("Out of memory for ImageMgr allocation.");
    screenRendererGoing().add(dropTexturesOf);
}

ImageMgr::~ImageMgr() {
    screenRendererGoing().remove(dropTexturesOf);
    warnLeftOpen(*this, "\n[ImageMgr] Warning: your application has left %d elements opened.\n",
                 imageMgrPart(*this).count());
}

int ImageMgr::create(const string& name, unsigned version) {
    return imageMgrPart(*this).createImage(name, version, false);
}

Image* ImageMgr::get(int id) { return imageMgrPart(*this).image(id); }

int ImageMgr::child(int id) {
    PIMPL& p = imageMgrPart(*this);
    Image* source = p.image(id);
    if (!source) return kErrUnknownImage;
    if (!imagePart(*source).surface) return kErrNoSurface;
    // A child of a child hangs from the same root, so one counter covers all users of the surface.
    Image* root = p.rootOf(source);
    if (!root) return kErrUnknownImage;
    Image::PIMPL& r = imagePart(*root);

    int made = kErrNoTemporaryName;
    for (int i = 0; i < kChildNameTries; ++i) {
        char name[40];
        // For root 0x10000003 the first try is "#ImageChildTmp_10000003_00". It has to be unique
        // only until setObjectName replaces it below, which frees it for the next child.
        std::snprintf(name, sizeof name, "#ImageChildTmp_%08x_%02x", r.id, i);
        if (p.findIdByName(name) != 0) continue;
        made = p.createImage(name, unsigned(r.version), true);
        break;
    }
    if (made < 0) return made;
    ++p.sharedOpened;
    ++r.shareState;
    Image* image = p.image(made);
    if (!image) {
        --r.shareState;
        return kErrVanished;
    }
    // The child carries its root's name, so this has to go round the duplicate test in
    // createImage.
    p.setObjectName(*image, r.name);
    Image::PIMPL& c = imagePart(*image);
    c.owner = r.owner;
    c.colorKey = r.colorKey;
    c.alphaMod = r.alphaMod;
    c.blendMode = r.blendMode;
    std::copy(r.colorMod, r.colorMod + 3, c.colorMod);
    c.blendControl = r.blendControl;
    c.width = r.width;
    c.height = r.height;
    // The pointer is borrowed: with shareState at kChild, isRoot() is false and the child's
    // destructor leaves the surface alone.
    c.surface = r.surface;
    c.tableInUse = r.tableInUse;
    c.shareState = kChild;
    c.parentId = r.id;
    return made;
}

int ImageMgr::duplicate(int id, const string& name) {
    PIMPL& p = imageMgrPart(*this);
    Image* source = p.image(id);
    if (!source) return kErrUnknownImage;
    const Image::PIMPL& s = imagePart(*source);
    if (!s.surface) return kErrNoSurface;
    const int made = p.createImage(name, unsigned(s.version), false);
    if (made < 0) return made;
    Image* copy = p.image(made);
    if (!copy) return kErrVanished;
    // The copy gets pixels of its own, so it stands alone and closing the source later does not
    // touch it.
    if (copy->assignSurface(s.surface, 0) != 0) {
        p.erase(p.registry.find(uint32_t(made)));
        return kErrAlreadyRegistered;
    }
    // These come from the source itself, even if it is a child whose settings have moved away from
    // its root's; child() takes the root's instead.
    copy->setBlendMode(s.blendMode);
    copy->setAlphaMod(s.alphaMod);
    copy->setColorMod(s.colorMod[0], s.colorMod[1], s.colorMod[2]);
    return made;
}

int ImageMgr::loadFromSurface(SDL_Surface* surface, const string& name) {
    if (!surface) return kErrNullSurface;
    if (checkNameLimit(name, kNameLimit, true) != 0) return kErrBadName;
    return imageMgrPart(*this).createFromSurface(surface, name, false);
}

int ImageMgr::close(int id) {
    if (isScreenId(id)) {
        for (auto& entry : imageMgrPart(*this).registry)
            imagePart(*static_cast<Image*>(entry.second)).releaseTextures(uint32_t(id));
        return 0;
    }
    return closeEx(id, kNotOwned);
}

int ImageMgr::closeEx(int id, unsigned owner) {
    PIMPL& p = imageMgrPart(*this);
    if (id < 0) return kErrBadArgument;
    auto qualifies = [owner](const Image::PIMPL& image) {
        // Children hold 0 and stand-alone images 1, so both pass; a root with one child holds 2
        // and does not.
        return image.owner == owner && image.shareState <= kStandAlone;
    };
    if (id != 0) {
        const auto found = p.registry.find(uint32_t(id));
        if (found == p.registry.end()) return kErrUnknownId;
        if (!qualifies(imagePart(*static_cast<Image*>(found->second)))) return kErrNotClosable;
        p.closeOne(found);
        return 0;
    }
    // Children go first; their parents become closable in a later pass.
    for (bool closed = true; closed;) {
        // If root A (count 2) comes before its child B, the first pass skips A and closes B, the
        // second closes A, now at 1, and the third closes nothing and ends the loop.
        closed = false;
        for (auto at = p.registry.begin(); at != p.registry.end();) {
            if (qualifies(imagePart(*static_cast<Image*>(at->second)))) {
                at = p.closeOne(at);
                closed = true;
            } else {
                ++at;
            }
        }
    }
    return 0;
}

int ImageMgr::setName(int id, const string& name) {
    PIMPL& p = imageMgrPart(*this);
    if (checkNameLimit(name, kNameLimit, false) != 0) return kErrBadArgument;
    Image* image = p.image(id);
    if (!image) return kErrUnknownImage;
    Image::PIMPL& i = imagePart(*image);
    if (i.shareState != kUninitialized && i.shareState != kStandAlone) return kErrShared;
    // With owner 0x13000000, "logo" becomes "#T_logo"; the length, duplicate and no-change tests
    // below all use this full name.
    const string full = string(ownerPrefix(i.owner)) + name;
    if (full.size() >= kNameLimit) return kErrPrefixedTooLong;
    // Must come before the duplicate test, which would otherwise find the image itself and refuse
    // its current name.
    if (full == i.name) return 0;
    if (p.findIdByName(full) != 0) {
        warn("\n[ImageMgr] Warning: couldn't modify the image name to '%s' as it is already in use.\n", full.c_str());
        return kErrRenameInUse;
    }
    p.setObjectName(*image, full);
    return 0;
}

int ImageMgr::optimize(int screenId) {
    ScreenHandles screen;
    const int found = lookUpScreen(screenId, screen);
    if (found != 0) return found;
    int first = 0;
    for (auto& entry : imageMgrPart(*this).registry) {
        auto* image = static_cast<Image*>(entry.second);
        const Image::PIMPL& i = imagePart(*image);
        // Children draw through their root's texture table, so building for the root serves them
        // as well.
        if (i.shareState <= kChild || !i.surface) continue;
        const int built = image->optimize(screenId);
        // A failure does not stop the loop: the remaining images are still built, and the first
        // code is what the caller sees.
        if (built != 0 && first == 0) first = built;
    }
    return first;
}

int ImageMgr::getCount() const { return imageMgrPart(*this).count(); }

bool ImageMgr::info(int key) { return reportManager(imageMgrPart(*this), kReportTexts, key); }

}  // namespace Kestrova
