#pragma once
// Changes a user makes to a tab's open item, and what the kit then reads from the archive file
// opened read-only, as a game opens it: shared by the tables of stored items.
#include <Kestrova/Archive.h>
#include <Kestrova/Audio.h>
#include <Kestrova/GUI.h>
#include <Kestrova/Main.h>
#include <Kestrova/Video.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>

#include "stored_items_fixture.h"

// Runs `read` on the archive file opened read-only by the kit, as a game opens it.
inline void readArchive(const std::string& path, const std::function<void(int archiveId)>& read) {
    Kestrova::ArchiveMgr& archives = Kestrova::Main::instance().archiveMgr();
    const int archiveId = archives.load(path.c_str(), Kestrova::AOM_READONLY);
    ASSERT_GT(archiveId, 0) << path;
    read(archiveId);
    archives.close(archiveId);
}

using ExpectStored = std::function<void(const std::string& archivePath, const char* name)>;

// Loads the stored item with the kit's manager, as a game does, and runs `check` on it.
template <class Manager, class Check>
ExpectStored stored(Manager& (Kestrova::Main::*manager)(), Check check) {
    return [manager, check](const std::string& path, const char* name) {
        readArchive(path, [&](int archiveId) {
            Manager& items = (Kestrova::Main::instance().*manager)();
            const int id = items.load(archiveId, name);
            ASSERT_GT(id, 0) << name;
            check(*items.get(id));
            items.close(id);
        });
    };
}
// The same for a stored panel.
inline ExpectStored storedPanel(std::function<void(Kestrova::Panel&)> check) {
    return [check](const std::string& path, const char* name) {
        readArchive(path, [&](int archiveId) {
            Kestrova::GUIMgr& gui = Kestrova::Main::instance().guiMgr();
            const int id = gui.load(archiveId, name);
            ASSERT_GT(id, 0) << name;
            check(*gui.getPanel(id));
            gui.close(id);
        });
    };
}

// The stored block's bytes hold `text`, stored as `store` says.
inline ExpectStored storedText(const char* type, const char* text, Kestrova::eArchiveBlockStore store) {
    return [type, text, store](const std::string& path, const char* name) {
        readArchive(path, [&](int archiveId) {
            Kestrova::Archive::Block block;
            std::snprintf(block.name, sizeof block.name, "%s", name);
            std::snprintf(block.type, sizeof block.type, "%s", type);
            Kestrova::Archive* archive = Kestrova::Main::instance().archiveMgr().get(archiveId);
            ASSERT_EQ(archive->blockLoad(block), 0) << name;
            const std::string bytes(reinterpret_cast<const char*>(block.data), block.size);
            const Kestrova::eArchiveBlockStore stored = block.store;
            archive->blockFree(block);
            EXPECT_NE(bytes.find(text), std::string::npos) << bytes;
            EXPECT_EQ(stored, store);
        });
    };
}

inline ExpectStored audioTag(Kestrova::eAudioTrackTag tag) {
    return stored(&Kestrova::Main::audioTrackMgr,
                  [tag](Kestrova::AudioTrack& track) { EXPECT_EQ(track.getTag(), tag); });
}
inline ExpectStored videoTag(Kestrova::eAudioTrackTag tag) {
    return stored(&Kestrova::Main::videoMgr, [tag](Kestrova::Video& video) {
        EXPECT_EQ(video.getTag(), tag);
        EXPECT_TRUE(video.hasAudio()) << "the container bytes were not carried over";
    });
}

using Make = std::function<void(StoredItemsTest&, Kestrova::Panel*)>;

inline Make typing(int field, const char* text) {
    return [field, text](StoredItemsTest& t, Kestrova::Panel* panel) { t.typeInto(panel, field, text); };
}
inline Make clicking(int widget) {
    return [widget](StoredItemsTest& t, Kestrova::Panel* panel) { t.clickWidget(panel, widget); };
}
// Each change in turn.
inline Make both(Make first, Make second) {
    return [first, second](StoredItemsTest& t, Kestrova::Panel* panel) {
        first(t, panel);
        second(t, panel);
    };
}
// Types into a text tab's text.
inline Make typingText(int textEditId, const char* text) {
    return [textEditId, text](StoredItemsTest& t, Kestrova::Panel* panel) { t.typeText(panel, textEditId, text); };
}
