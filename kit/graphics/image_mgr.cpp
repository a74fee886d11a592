/*
 * Puts the image manager's public methods on top of a shared manager base. Lookup, closing,
 * renaming, counting and reporting are passed on to it, with the image wording and the rename
 * error code supplied here. The methods use the implementation object without testing for it,
 * which is why failing to allocate it is fatal.
 */
#include <Kestrova/Image.h>
#include <Kestrova/Routines.h>

#include "core/framework/pimpl_manager.h"
#include "core/framework/report.h"

namespace Kestrova {

namespace {

// The texts are matched to their fields by position, so their order matters.
const ManagerReportTexts kReportTexts = {"\n[Image Manager] Info:\n",
    "Total elements opened: %d\n",
    "Maximum elements opened: %d\n",
    "Current elements opened: %d\n",
    "Shared elements: opened %d and closed %d\n",
    "\n",
    "- There is not any image opened.\n"};

}  // namespace

class ImageMgr::PIMPL : public PIMPL_M {
public:
    PIMPL() : PIMPL_M(0x10000000, ZeroId::NoObject) {}
};

static ImageMgr::PIMPL& part(const ImageMgr& manager) { return partOf<ImageMgr::PIMPL>(manager); }

ImageMgr::ImageMgr() {
    // The nothrow form yields null instead of an exception, which lets the next line report the
    // failure.
    pImpl = new (std::nothrow) PIMPL();
    if (!pImpl) fatalError("Out of memory for ImageMgr allocation.");
}

ImageMgr::~ImageMgr() { warnLeftOpen(*this, "\n[ImageMgr] Warning: your application has left %d elements opened.\n", part(*this).count()); }

// Image objects arrive with their subsystem; until then there is nothing to create.
int ImageMgr::create(const string&, unsigned) { return kErrNotAvailableYet; }

Image* ImageMgr::get(int id) { return part(*this).getAs<Image>(id); }

int ImageMgr::close(int id) { return part(*this).close(id); }

int ImageMgr::setName(int id, const string& name) {
    return renameWithWarning(part(*this), id, name, -2028,
                             "\n[ImageMgr] Warning: couldn't modify the image name to '%s' as it is already in use.\n");
}

int ImageMgr::getCount() const { return part(*this).count(); }

bool ImageMgr::info(int key) { return reportManager(part(*this), kReportTexts, key); }

}  // namespace Kestrova
