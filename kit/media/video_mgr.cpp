/*
 * Answers the video manager's calls by passing lookup, closing, renaming, counting and reporting
 * to a PIMPL built on the shared manager base, which part() fetches from the public object.
 * Nothing is created or played here: create returns a fixed error code, and update and render
 * return 0 without touching the elements. On destruction the number of elements still open goes
 * into a warning.
 */
#include <Kestrova/Video.h>
#include <Kestrova/Routines.h>

#include "core/framework/pimpl_manager.h"
#include "core/framework/report.h"

namespace Kestrova {

namespace {

const ManagerReportTexts kReportTexts = {"\n[Video Manager] Info:\n",
    "Total elements opened: %d\n",
    "Maximum elements opened: %d\n",
    "Current elements opened: %d\n",
    nullptr,
    "\n",
    "- There is not any video created.\n"};

}  // namespace

class VideoMgr::PIMPL : public PIMPL_M {
public:
    PIMPL() : PIMPL_M(0x24000000, ZeroId::NoObject) {}
};

static VideoMgr::PIMPL& part(const VideoMgr& manager) { return partOf<VideoMgr::PIMPL>(manager); }

VideoMgr::VideoMgr() {
    // The nothrow form returns null instead of throwing, which lets the next line report the
    // failure through fatalError.
    pImpl = new (std::nothrow) PIMPL();
    if (!pImpl) fatalError("Out of memory for VideoMgr allocation.");
}

VideoMgr::~VideoMgr() { warnLeftOpen(*this, "\n[VideoMgr] Warning: your application has left %d elements opened.\n", part(*this).count()); }

// Video objects arrive with their subsystem; until then there is nothing to create.
int VideoMgr::create(const string&, unsigned) { return kErrNotAvailableYet; }

// No video plays until videos arrive.
int VideoMgr::update(float) { return 0; }

int VideoMgr::render() { return 0; }

Video* VideoMgr::get(int id) { return part(*this).getAs<Video>(id); }

int VideoMgr::close(int id) { return part(*this).close(id); }

int VideoMgr::setName(int id, const string& name) { return renameWithWarning(part(*this), id, name, -2047, nullptr); }

int VideoMgr::getCount() const { return part(*this).count(); }

bool VideoMgr::info(int key) { return reportManager(part(*this), kReportTexts, key); }

}  // namespace Kestrova
