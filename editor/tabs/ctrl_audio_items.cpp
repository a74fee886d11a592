// The Audio tab's item: opening a block, importing a file, saving, deleting and exporting.
#include <Kestrova/Audio.h>
#include <Kestrova/GUI.h>
#include <Kestrova/Main.h>
#include <Kestrova/Routines.h>
#include <Kestrova/Tool.h>
#include <Kestrova/WidgetList.h>
#include <Kestrova/WidgetTextEdit.h>

#include <algorithm>
#include <cstdio>

#include "shell/editor_note.h"
#include "shell/file_choice.h"
#include "shell/global_status.h"
#include "shell/placement.h"
#include "tabs/ctrl_audio_tracks.h"
#include "tabs/export_file_name.h"
#include "tabs/kit_refusal_text.h"
#include "tabs/media_tab_widgets.h"
#include "tabs/replace_stored_item_question.h"

using namespace Kestrova;
using namespace Placement;

namespace {

#define TRACKER_MODULES                                                                                            \
    "*.669;*.abk;*.amf;*.arch;*.asylum;*.chip;*.coco;*.dbm;*.digi;*.dt;*.emod;*.far;*.flt;*.fnk;*.gal4;*.gal5;"    \
    "*.gdm;*.hmn;*.ice;*.imf;*.ims;*.it;*.liq;*.masi;*.masi16;*.mdl;*.med2;*.med3;*.med4;*.mfp;*.mgt;*.mmd1;"      \
    "*.mmd3;*.mod;*.mtm;*.muse;*.no;*.okt;*.pt3;*.ptm;*.rtm;*.s3m;*.sfx;*.st;*.stim;*.stm;*.stx;*.sym;*.ult;"      \
    "*.umx;*.xm;*.xmf"

// Description and pattern pairs, each ended by a zero, and one more zero after the last pair
// (the literal's own).
const char AUDIO_FILTERS[] =
    "All audio files\0*.wav;*.voc;*.aiff;*.aif;*.ogg;*.mp3;*.flac;" TRACKER_MODULES "\0"
    "All modules\0" TRACKER_MODULES "\0"
    "Waveform Audio (*.wav)\0*.wav\0"
    "Creative Voice (*.voc)\0*.voc\0"
    "Audio Interchange File Format (*.aiff;*.aif)\0*.aiff;*.aif\0"
    "Ogg Vorbis (*.ogg)\0*.ogg\0"
    "MPEG Layer III (*.mp3)\0*.mp3\0"
    "Free Lossless Audio Codec (*.flac)\0*.flac\0";

#undef TRACKER_MODULES

const char* const NOUN = "AudioTrack";
// The kit's loaders answer this for a sound they refuse to decode, and say why in SDL's error.
constexpr int UNDECODABLE = -1259;

Main& kit() { return Main::instance(); }
AudioTrackMgr& tracks() { return kit().audioTrackMgr(); }

Kestrova::string decimal(int value) {
    Kestrova::string text;
    kit().tool().intToStrDec(value, text);
    return text;
}

// Seconds to the millisecond, without trailing zeros ("1.5", "0.04", "8"), so that no sound
// reads shorter than it is: cut to whole seconds, 1.5 s would show as 1 and 0.5 s as nothing.
Kestrova::string secondsText(int32_t milliseconds) {
    const int32_t shown = std::max(milliseconds, 0);
    char text[24];
    std::snprintf(text, sizeof text, "%d.%03d", static_cast<int>(shown / 1000), static_cast<int>(shown % 1000));
    Kestrova::string seconds = text;
    while (seconds.back() == '0') seconds.pop_back();
    if (seconds.back() == '.') seconds.pop_back();
    return seconds;
}

// What a box says of a failed load: `what`, and for a sound the kit refused to decode, why
// (a track too long to decode into memory, headers beyond what the kit decodes).
Kestrova::string loadFailureText(const char* what, int code) {
    return code == UNDECODABLE ? withKitReason(what) : Kestrova::string(what);
}

}  // namespace

Kestrova::string CtrlAudioTracks::selectedName() const {
    Kestrova::string selected;
    if (WidgetList* list = panel->getList(ID_LIST)) list->getSelectedText(&selected);
    return selected;
}

int CtrlAudioTracks::loadItem() {
    const bool wasModified = isModified();
    if (CtrlBase::loadItem() != 0) return -1;
    const Kestrova::string chosen = selectedName();
    if (chosen == currentName) return 0;
    int id = tracks().load(globalStatus->archiveId, chosen, false);
    if (id > 0 && id == itemHandle) {
        // The open item (an unsaved import) already carries the block's name, so the loader
        // answered with it instead of reading the block: put it away and read the block.
        closeItem();
        id = tracks().load(globalStatus->archiveId, chosen, false);
    }
    if (id > 0 && tracks().get(id)) {
        closeItem();
        itemHandle = id;
        currentName = chosen;
        showItemInfo();
        return 0;
    }
    // Read before anything else can set SDL's error.
    const Kestrova::string failure = loadFailureText("Audio track could not be loaded.", id);
    if (id > 0) tracks().close(id);
    selectListItem(currentName);
    setFieldText(panel, ID_NAME_FIELD, currentName);
    setModified(wasModified);
    kit().tool().messageBox("Loading resource", failure, MB_BUTTON_OK, MB_TYPE_ERROR);
    return -1;
}

int CtrlAudioTracks::newItem() {
    closeItem();
    if (CtrlBase::newItem() != 0) return -1;
    placeLabel(panel, ID_TYPE, "No sound", centre(0), top(241));
    placeLabel(panel, ID_SIZE, "Size: 0 B", centre(0), top(257));
    for (int id : {ID_DURATION_BOX, ID_CHANNELS_BOX, ID_FREQUENCY_BOX, ID_BITRATE_BOX}) setFieldText(panel, id, "0");
    setBoxChecked(panel, ID_PAUSE, false);
    setTagChoice(ATT_SFX);
    return 0;
}

int CtrlAudioTracks::showItemInfo() {
    AudioTrack* track = itemHandle > 0 ? tracks().get(itemHandle) : nullptr;
    if (!track) return 0;
    Kestrova::string type;
    AudioInfo info;
    track->getInfo(&type, &info);
    placeLabel(panel, ID_TYPE, type, centre(0), top(241));
    char size[32];
    formatByteSize(info.sizeBytes, size, sizeof size, true);
    placeLabel(panel, ID_SIZE, Kestrova::string("Size: ") + size, centre(0), top(257));
    setFieldText(panel, ID_DURATION_BOX, secondsText(info.durationMs));
    setFieldText(panel, ID_CHANNELS_BOX, decimal(info.channels));
    setFieldText(panel, ID_FREQUENCY_BOX, decimal(info.frequency));
    setFieldText(panel, ID_BITRATE_BOX, decimal(info.bitrateKbps));
    setTagChoice(track->getTag());
    return 0;
}

int CtrlAudioTracks::saveItem() {
    Kestrova::string itemName;
    if (!requireName(itemName, NOUN, "Audio track name cannot be empty.")) return -1;
    AudioTrack* track = itemHandle > 0 ? tracks().get(itemHandle) : nullptr;
    if (!track) {
        showSaveError(NOUN, "Could not get the audio track.", 2000);
        return -1;
    }
    if (itemName != currentName && tracks().exists(globalStatus->archiveId, itemName) &&
        confirmReplaceStoredItem("sound", itemName) != 0)
        return -1;
    if (const int renamed = tracks().setName(itemHandle, itemName); renamed < 0)
        return refuseRename(NOUN, NameKeeper::SOUNDS, renamed, itemName);
    if (const int saved = track->save(globalStatus->archiveId, ""); saved != 0)
        return refuseSave(NOUN, "Could not save the audio track.", saved);
    return finishSave(NOUN, itemName);
}

int CtrlAudioTracks::deleteItem() {
    const Kestrova::string chosen = selectedName();
    if (chosen.empty()) return -1;
    Tool& tool = kit().tool();
    const eMsgBoxButton answer =
        tool.messageBox("Delete Sound", "Are you sure you want to delete \"" + chosen + "\" Sound?",
                        MB_BUTTON_YES | MB_BUTTON_NO, MB_TYPE_INFO);
    if (answer != MB_BUTTON_YES) return -1;
    closeItem();
    if (const int removed = tracks().remove(globalStatus->archiveId, chosen); removed != 0)
        return finishDeleteRefused("Delete Sound", "Sound could not be deleted.", chosen, removed);
    return finishDelete();
}

int CtrlAudioTracks::importAudio() {
    Kestrova::string path;
    if (!chooseFileToOpen("Sound import", AUDIO_FILTERS, path)) return -1;
    const auto load = [&] {
        return tracks().loadFromFile(path, "", static_cast<eAudioTrackTag>(getTagChoice()), ALM_MEMORY, false);
    };
    int id = load();
    if (id > 0 && id == itemHandle) {
        // The open item already carries the file's name (the same file imported again): the
        // loader answered with it. Close it and read the file afresh.
        tracks().close(itemHandle);
        itemHandle = 0;
        id = load();
    }
    if (id <= 0 || !tracks().get(id)) {
        kit().tool().messageBox("Sound import", loadFailureText("Sound could not be imported.", id), MB_BUTTON_OK,
                                MB_TYPE_ERROR);
        return -1;
    }
    // Playback state and capture stay; the next update notices that the new track is silent.
    if (itemHandle > 0) tracks().close(itemHandle);
    itemHandle = id;
    currentName.clear();
    showItemInfo();
    return 0;
}

int CtrlAudioTracks::exportAudio(const Kestrova::string& archivePath) {
    Tool& tool = kit().tool();
    Kestrova::string itemName = typedName();
    if (itemName.empty()) itemName = selectedName();
    // The kit puts the extension in place of the name's last one: "theme.v2.ogg" is written
    // as "theme.v2.ogg", not "theme.ogg".
    Kestrova::string base, bare;
    if (exportFileName(itemName, base)) tool.fileGetName(base, bare);
    Kestrova::string stem;
    if (bare.empty() || !exportPathBesideArchive(archivePath, base, stem)) {
        showNote("Audio export", "Could not export the audio.\nAn audio name is required.", MB_TYPE_WARNING, 2000);
        return -1;
    }
    AudioTrack* track = itemHandle > 0 ? tracks().get(itemHandle) : nullptr;
    Kestrova::string path;
    tool.fileGetDir(archivePath, path);
    int result = -1;
    if (track) {
        // The kit chooses the extension; the question and the messages name the file it writes.
        path = track->savedFilePath(stem);
        if (confirmOverwrite(path) != 0) return -1;
        result = track->saveToFile(path);
        if (result == 0) {
            notifyExported("Audio", path);
            return 0;
        }
    }
    tool.messageBox("Audio export", "Audio exported to \"" + path + "\": Failed", MB_BUTTON_OK, MB_TYPE_WARNING);
    return result;
}
