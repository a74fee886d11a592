// A KDCv1 archive of 4,096 compressed blocks upgraded in place, against the same blocks
// inflated with plain zlib and written with the kit's block writes; and the upgrade's backup
// copy of a 32 MiB file against cp.
#include <Kestrova/Archive.h>
#include <Kestrova/Main.h>
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <xxhash.h>
#include <zlib.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "importers/file_copy.h"
#include "importers/kdc_v1_format.h"
#include "importers/kdc_v1_upgrade.h"

using namespace EditorZov;
namespace fs = std::filesystem;

namespace {

// Times two pieces of editor code, upgradeKDCv1 and copyFileInChunks, each beside a plain
// counterpart. The blocks and the copy source are built on first use and kept in function statics,
// so both sides of a pair work on the same bytes. Files go into one scratch directory, which main
// deletes once the benchmarks are over and the kit is terminated. The two archive benchmarks empty
// their own subdirectory before each iteration with the timer paused.
constexpr uint32_t kBlocks = 4096;
constexpr size_t kBlockSize = 4096;
constexpr size_t kCopySize = 32u << 20;

// mkdtemp replaces the X characters in the buffer it is given, so the pattern must be a writable
// string. The static makes every later call return the same directory.
std::string scratch() {
    static const std::string dir = [] {
        std::string pattern = (fs::temp_directory_path() / "kestrova-legacy-bench-XXXXXX").string();
        return std::string(mkdtemp(pattern.data()));
    }();
    return dir;
}

// One block in both forms: data holds the plain bytes, stored the zlib stream made from them.
struct StoredBlock {
    std::string name;
    std::vector<uint8_t> data, stored;
};

std::vector<StoredBlock> makeBlocks() {
    std::vector<StoredBlock> blocks(kBlocks);
    for (uint32_t i = 0; i < kBlocks; ++i) {
        StoredBlock& block = blocks[i];
        block.name = "block" + std::to_string(i);
        block.data.resize(kBlockSize);
        // Block 0 has 2 * 7 + 0 + 2 = 16 at j = 37. The slow step every 16 bytes leaves much for
        // zlib to find; the value is cut to a byte, so block 256 repeats the data of block 0.
        for (size_t j = 0; j < kBlockSize; ++j) block.data[j] = uint8_t((j / 16) * 7 + i + (j % 5));
        // Goes into compress as the room available and comes back as the bytes written, to which
        // the second resize trims the buffer.
        uLongf room = compressBound(kBlockSize);
        block.stored.resize(room);
        compress(block.stored.data(), &room, block.data.data(), kBlockSize);
        block.stored.resize(room);
    }
    return blocks;
}

// The KDCv1 bytes of the blocks, every one stored compressed.
std::vector<uint8_t> kdcv1File(const std::vector<StoredBlock>& blocks) {
    const size_t dataStart = kdcv1::kMagicSize + kdcv1::kHeaderSize + kBlocks * kdcv1::kEntrySize;
    // Magic, header and entry table come first, all zeroed, so the names are padded with zeros and
    // fields not set below stay 0.
    std::vector<uint8_t> file(dataStart);
    std::memcpy(file.data(), kdcv1::kMagic, kdcv1::kMagicSize);
    uint8_t* header = file.data() + kdcv1::kMagicSize;
    std::memcpy(header, kdcv1::kOpenKind, 8);
    kdcv1::writeU32(header + kdcv1::kHeaderEntryCount, kBlocks);
    for (uint32_t i = 0; i < kBlocks; ++i) {
        uint8_t* entry = file.data() + kdcv1::kMagicSize + kdcv1::kHeaderSize + i * kdcv1::kEntrySize;
        std::memcpy(entry + kdcv1::kEntryType, "ZOV_FILE", 8);
        std::memcpy(entry + kdcv1::kEntryName, blocks[i].name.data(), blocks[i].name.size());
        kdcv1::writeU32(entry + kdcv1::kEntryStore, KDCV1_STORE_ZLIB);
        kdcv1::writeU32(entry + kdcv1::kEntryDataSize, kBlockSize);
        kdcv1::writeU32(entry + kdcv1::kEntryStoredSize, uint32_t(blocks[i].stored.size()));
        // Taken before the block is appended, so it is the block's own start; the first one equals
        // dataStart.
        kdcv1::writeU32(entry + kdcv1::kEntryOffset, uint32_t(file.size()));
        // Computed over the plain bytes, not the compressed ones.
        kdcv1::writeU32(entry + kdcv1::kEntryChecksum, XXH32(blocks[i].data.data(), kBlockSize, kdcv1::kChecksumSeed));
        file.insert(file.end(), blocks[i].stored.begin(), blocks[i].stored.end());
        // The insert may move the vector's memory, so the header pointer is taken again; entry is
        // computed afresh on each pass for the same reason.
        header = file.data() + kdcv1::kMagicSize;
    }
    // Must come last, as it covers the magic, the header and the finished entry table, but not the
    // block data. The checksum field itself is still 0 while the sum is taken.
    kdcv1::writeU32(header + kdcv1::kHeaderChecksum, XXH32(file.data(), dataStart, kdcv1::kChecksumSeed));
    return file;
}

const std::vector<StoredBlock>& blocks() {
    static const std::vector<StoredBlock> made = makeBlocks();
    return made;
}

void writeFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    // The temporary stream closes at the end of the statement, so the file is complete when the
    // function returns.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

void clearDir(const std::string& dir) {
    fs::remove_all(dir);
    fs::create_directories(dir);
}

void BM_UpgradeKDCv1(benchmark::State& state) {
    Kestrova::Main::instance();
    const std::vector<uint8_t> file = kdcv1File(blocks());
    const std::string dir = scratch() + "/upgrade";
    for (auto _ : state) {
        // The upgrade changes the file in place, so each iteration needs a fresh KDCv1 copy,
        // written outside the measured time.
        state.PauseTiming();
        clearDir(dir);
        writeFile(dir + "/level.kdc", file);
        state.ResumeTiming();
        bool upgraded = false, keyNeeded = false, choiceNeeded = false;
        // A zero result alone is not enough: upgraded must be set too, or a call that left the
        // file as it was would count as a fast upgrade.
        if (upgradeKDCv1((dir + "/level.kdc").c_str(), nullptr, 0, 0, &upgraded, &keyNeeded, &choiceNeeded) != 0 ||
            !upgraded)
            state.SkipWithError("upgrade failed");
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kBlocks);
}
BENCHMARK(BM_UpgradeKDCv1)->Unit(benchmark::kMillisecond);

void BM_ZlibUncompressAndBlockWrites(benchmark::State& state) {
    Kestrova::ArchiveMgr& archives = Kestrova::Main::instance().archiveMgr();
    const std::string dir = scratch() + "/peer";
    std::vector<uint8_t> plain(kBlockSize);
    for (auto _ : state) {
        state.PauseTiming();
        clearDir(dir);
        state.ResumeTiming();
        // Creating and closing the archive are both timed, along with the 4,096 writes.
        const int id = archives.create((dir + "/level.kdc").c_str(), kBlocks);
        Kestrova::Archive& archive = *archives.get(id);
        for (const StoredBlock& stored : blocks()) {
            // Set again for each block, because uncompress reads it as the room available and
            // overwrites it with the size produced.
            uLongf produced = kBlockSize;
            uncompress(plain.data(), &produced, stored.stored.data(), stored.stored.size());
            Kestrova::Archive::Block block;
            // The names must fit the block's fixed fields with their terminators; the longest is
            // "block4095", nine characters.
            std::strcpy(block.name, stored.name.c_str());
            std::strcpy(block.type, "ZOV_FILE");
            block.store = Kestrova::ABS_ZLIB;
            // One buffer serves all blocks, so blockAdd must be done with it on return: the next
            // uncompress overwrites it.
            block.data = plain.data();
            block.size = produced;
            archive.blockAdd(block);
        }
        archives.close(id);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kBlocks);
}
BENCHMARK(BM_ZlibUncompressAndBlockWrites)->Unit(benchmark::kMillisecond);

const std::string& copySource() {
    static const std::string path = [] {
        std::vector<uint8_t> bytes(kCopySize);
        // The multiplication comes before the shift, and the low byte is kept: i = 1 gives 324027,
        // stored as 187.
        for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = uint8_t(i * 2654435761u >> 13);
        const std::string file = scratch() + "/source.kdc";
        writeFile(file, bytes);
        return file;
    }();
    return path;
}

void BM_BackupCopy(benchmark::State& state) {
    Kestrova::Main::instance();
    const Kestrova::string source = copySource().c_str(), target = (scratch() + "/backup.kdc").c_str();
    // The target is not removed between iterations, here or in the cp benchmark.
    for (auto _ : state)
        if (copyFileInChunks(source, target) != 0) state.SkipWithError("copy failed");
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kCopySize));
}
BENCHMARK(BM_BackupCopy)->Unit(benchmark::kMillisecond);

void BM_BackupCp(benchmark::State& state) {
    // The quotes keep a temporary path with spaces in one piece.
    const std::string command = "cp '" + copySource() + "' '" + scratch() + "/backup_cp.kdc'";
    for (auto _ : state)
        if (std::system(command.c_str()) != 0) state.SkipWithError("cp failed");
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kCopySize));
}
BENCHMARK(BM_BackupCp)->Unit(benchmark::kMillisecond);

}  // namespace

// Written out in place of BENCHMARK_MAIN because work remains after the last benchmark: the kit is
// terminated first, and only then is the directory its archives were in removed.
int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    Kestrova::Main::terminate();
    fs::remove_all(scratch());
    return 0;
}
