#include <Kestrova/Audio.h>
#include <Kestrova/Routines.h>

#include "core/framework/report.h"
#include "media/audio_track_mgr_pimpl.h"

namespace Kestrova {

namespace {

const ManagerReportTexts kReportTexts = {"\n[AudioTrack Manager] Info:\n",
    "Total unique elements opened: %d\n",
    "Maximum unique elements opened: %d\n",
    "Current unique elements opened: %d\n",
    nullptr,
    "\n",
    "- There is not any AudioTrack created.\n"};

}  // namespace

// No track is queued for destruction until audio tracks arrive.
void AudioTrackMgr::PIMPL::update() {}

static AudioTrackMgr::PIMPL& part(const AudioTrackMgr& manager) { return partOf<AudioTrackMgr::PIMPL>(manager); }

AudioTrackMgr::AudioTrackMgr() {
    pImpl = new (std::nothrow) PIMPL();
    if (!pImpl) fatalError("Out of memory for AudioTrackMgr allocation.");
}

AudioTrackMgr::~AudioTrackMgr() { warnLeftOpen(*this, "\n[AudioTrackMgr] Warning: your application has left %d elements opened.\n", part(*this).count()); }

// AudioTrack objects arrive with their subsystem; until then there is nothing to create.
int AudioTrackMgr::create(const string&, unsigned) { return kErrNotAvailableYet; }

AudioTrack* AudioTrackMgr::get(int id) { return part(*this).getAs<AudioTrack>(id); }

int AudioTrackMgr::close(int id) { return part(*this).close(id); }

int AudioTrackMgr::setName(int id, const string& name) {
    return renameWithWarning(part(*this), id, name, -2046,
                             "\n[AudioTrackMgr] Warning: couldn't modify name to '%s' as it is already in use.\n");
}

int AudioTrackMgr::getCount() const { return part(*this).count(); }

bool AudioTrackMgr::info(int key) { return reportManager(part(*this), kReportTexts, key); }

}  // namespace Kestrova
