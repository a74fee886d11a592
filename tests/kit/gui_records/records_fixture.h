/*
 * Gives each test a fresh archive file next to a running kit, with helpers that copy, probe and
 * replace the archive's blocks by name and type. SetUp leaves the open archive's id in archiveId,
 * and the block helpers reach the archive through it. restartKit swaps the kit and reopens the
 * same file, so ids and pointers taken earlier must be fetched again. The byte helpers work on
 * vectors in memory, so an edited record reaches the archive only through writeBlock.
 */
#pragma once
// A kit with an archive file to store panels in, and the raw blocks of that archive for
// tests that read or forge records byte by byte.
#include <Kestrova/Archive.h>
#include <Kestrova/GUI.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "../core/kit_fixture.h"

class RecordsTest : public KitTest {
protected:
    void SetUp() override {
        KitTest::SetUp();
        archivePath = uniqueTempPath("panels") + ".kdc";
        std::remove(archivePath.c_str());
        archiveId = archives().create(archivePath.c_str(), 0);
        ASSERT_GT(archiveId, 0);
    }
    void TearDown() override {
        KitTest::TearDown();
        std::remove(archivePath.c_str());
    }

    static Kestrova::GUIMgr& gui() { return Kestrova::Main::instance().guiMgr(); }
    static Kestrova::ArchiveMgr& archives() { return Kestrova::Main::instance().archiveMgr(); }
    Kestrova::Archive& archive() { return *archives().get(archiveId); }

    Kestrova::Panel* makePanel(const char* name) {
        const int id = gui().create(name, Kestrova::GUIMgr::KIND_PANEL);
        EXPECT_GT(id, 0) << name;
        return gui().getPanel(id);
    }

    // The block's bytes; empty when it cannot be loaded.
    std::vector<uint8_t> readBlock(const std::string& name, const char* type) {
        Kestrova::Archive::Block block;
        std::strncpy(block.name, name.c_str(), sizeof block.name - 1);
        std::strncpy(block.type, type, sizeof block.type - 1);
        if (archive().blockLoad(block) < 0) return {};
        // Copied before blockFree, since the block's own data must not be read after it.
        std::vector<uint8_t> bytes(block.data, block.data + block.size);
        archive().blockFree(block);
        return bytes;
    }
    bool hasBlock(const std::string& name, const char* type) {
        Kestrova::Archive::Block block;
        std::strncpy(block.name, name.c_str(), sizeof block.name - 1);
        std::strncpy(block.type, type, sizeof block.type - 1);
        return archive().blockSearch(block) >= 0;
    }
    // A failed assertion here ends only this helper; the calling test runs on.
    void writeBlock(const std::string& name, const char* type, std::vector<uint8_t> bytes) {
        Kestrova::Archive::Block block;
        std::strncpy(block.name, name.c_str(), sizeof block.name - 1);
        std::strncpy(block.type, type, sizeof block.type - 1);
        block.data = bytes.data();
        block.size = bytes.size();
        ASSERT_GE(archive().blockAdd(block), 0) << name;
    }

    // The whole kit goes and a new one starts, keeping the archive file.
    void restartKit() {
        archives().close(archiveId);
        Kestrova::Main::terminate();
        // The base SetUp, not this class's own, which would delete the file and create an empty
        // archive.
        KitTest::SetUp();
        archiveId = archives().load(archivePath.c_str(), Kestrova::AOM_READWRITE);
        ASSERT_GT(archiveId, 0);
    }

    // Gives 0 when the four bytes don't all fit: with 6 bytes, offset 2 reads and offset 3 yields
    // 0.
    static int32_t int32At(const std::vector<uint8_t>& bytes, size_t offset) {
        int32_t value = 0;
        if (offset + 4 <= bytes.size()) std::memcpy(&value, bytes.data() + offset, 4);
        return value;
    }
    // The caller must make sure that offset + 4 is within bytes, as nothing is checked or grown.
    static void putInt32(std::vector<uint8_t>& bytes, size_t offset, int32_t value) {
        std::memcpy(bytes.data() + offset, &value, 4);
    }
    // Reads up to the first zero byte, so the field needs a terminator.
    static std::string textAt(const std::vector<uint8_t>& bytes, size_t offset) {
        return offset < bytes.size() ? std::string(reinterpret_cast<const char*>(bytes.data() + offset)) : "";
    }

    std::string archivePath;
    int archiveId = 0;
};
