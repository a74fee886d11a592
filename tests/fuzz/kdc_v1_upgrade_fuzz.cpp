// Arbitrary bytes upgraded as a KDCv1 archive: the editor must refuse what is wrong without
// crashing, reading outside the file or asking for memory the file cannot justify.
// Seeds: tests/data/legacy/fuzz_corpus.
#include <unistd.h>
#include <xxhash.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "importers/kdc_v1_format.h"
#include "importers/kdc_v1_upgrade.h"

using namespace EditorZov;

namespace {

// Mutated indexes almost never keep their checksum; a plain one is put right so the inputs
// reach the blocks.
void fixIndexChecksum(std::vector<uint8_t>& bytes) {
    constexpr size_t header = kdcv1::kMagicSize;
    if (bytes.size() < header + kdcv1::kHeaderSize) return;
    const uint32_t count = kdcv1::readU32(bytes.data() + header + kdcv1::kHeaderEntryCount);
    if (count < 1 || count > kdcv1::kMaxEntries) return;
    const size_t end = header + kdcv1::kHeaderSize + size_t(count) * kdcv1::kEntrySize;
    if (bytes.size() < end) return;
    uint8_t* checksum = bytes.data() + header + kdcv1::kHeaderChecksum;
    kdcv1::writeU32(checksum, 0);
    kdcv1::writeU32(checksum, XXH32(bytes.data(), end, kdcv1::kChecksumSeed));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("kestrova-kdcv1-fuzz-" + std::to_string(getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const std::string path = (dir / "level.kdc").string();

    std::vector<uint8_t> bytes(data, data + size);
    fixIndexChecksum(bytes);
    if (FILE* file = std::fopen(path.c_str(), "wb")) {
        std::fwrite(bytes.data(), 1, bytes.size(), file);
        std::fclose(file);
    }
    static const char key[] = "fuzz";
    bool upgraded = false, keyNeeded = false, choiceNeeded = false;
    upgradeKDCv1(path.c_str(), key, 4, EBC_STORE_RAW, &upgraded, &keyNeeded, &choiceNeeded);
    return 0;
}
