#pragma once
// A fresh kit per test with its log in a file, a scratch folder, and helpers to read archives back.
#include <Kestrova/Archive.h>

#include <filesystem>
#include <string>
#include <vector>

#include "../../kit/core/kit_fixture.h"

class ImporterTest : public KitTest {
protected:
    void SetUp() override {
        KitTest::SetUp();
        dir = std::filesystem::path(uniqueTempPath("dir"));
        std::filesystem::create_directories(dir);
    }
    void TearDown() override {
        KitTest::TearDown();
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
    }

    std::string path(const std::string& name) const { return (dir / name).string(); }
    static std::string dataPath(const std::string& name) { return std::string(KESTROVA_TEST_DATA) + "/" + name; }
    std::string copyFixture(const std::string& fixture, const std::string& name) const {
        std::filesystem::copy_file(dataPath(fixture), path(name));
        return path(name);
    }
    // The files of the scratch folder, without the writer locks of open archives.
    std::vector<std::string> filesInDir() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(dir))
            if (entry.path().extension() != ".lock") names.push_back(entry.path().filename());
        std::sort(names.begin(), names.end());
        return names;
    }

    std::filesystem::path dir;
};

// One block of an open archive: its bytes and how it is stored; found false when missing.
struct LoadedBlock {
    bool found = false;
    std::string bytes;
    int store = 0;
};

inline LoadedBlock loadBlock(Kestrova::Archive& archive, const char* name, const char* type) {
    LoadedBlock out;
    for (unsigned i = 0; i < archive.getIndexCount(); ++i) {
        Kestrova::Archive::Block at;
        if (archive.blockAt(i, at) != 0 || at.deleted || std::string(at.name) != name || std::string(at.type) != type)
            continue;
        out.store = at.store;
        if (archive.blockLoad(at) < 0) return out;
        out.found = true;
        out.bytes.assign(reinterpret_cast<const char*>(at.data), at.size);
        archive.blockFree(at);
    }
    return out;
}
