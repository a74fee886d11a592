// 10,000 blocks of 10 KB: read from one archive against the same bytes read from 10,000
// separate files with fopen/fread/fclose, and added to an archive (one commit per block, or
// all of them in one batch) against written to files.
#include <Kestrova/Archive.h>
#include <Kestrova/Main.h>
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

using namespace Kestrova;
namespace fs = std::filesystem;

namespace {

constexpr int kBlocks = 10000;
constexpr size_t kBlockSize = 10 * 1024;

// The static is initialised on the first call, so every caller gets the same directory. mkdtemp
// writes the unique name over the six X characters, which is why it is handed a local, writable
// string.
std::string scratch() {
    static const std::string dir = [] {
        std::string pattern = (fs::temp_directory_path() / "kestrova-bench-XXXXXX").string();
        return std::string(mkdtemp(pattern.data()));
    }();
    return dir;
}

// Keeps the low 8 bits of the sum: block 1 begins 31, 38, 45. The contents need not be unique, as
// block 256 equals block 0; blocks are told apart by their names.
std::vector<uint8_t> blockBytes(int i) {
    std::vector<uint8_t> bytes(kBlockSize);
    for (size_t j = 0; j < bytes.size(); ++j) bytes[j] = uint8_t(i * 31 + j * 7);
    return bytes;
}

// Adding and loading both build the name and type here, so a block is found again by its index
// alone: 42 gives "block00042".
Archive::Block blockNamed(int i) {
    Archive::Block block;
    std::snprintf(block.name, sizeof block.name, "block%05d", i);
    std::strcpy(block.type, "ZOV_FILE");
    return block;
}

std::string fileNamed(const std::string& dir, int i) {
    char name[32];
    std::snprintf(name, sizeof name, "/block%05d.bin", i);
    return dir + name;
}

// Leaves the new archive open and returns its id, so closing it is up to the caller.
int addAll(const std::string& path, bool batched = false) {
    ArchiveMgr& manager = Main::instance().archiveMgr();
    const int id = manager.create(string(path.c_str()), kBlocks);
    Archive& archive = *manager.get(id);
    if (batched) archive.beginBatch();
    for (int i = 0; i < kBlocks; ++i) {
        std::vector<uint8_t> bytes = blockBytes(i);
        Archive::Block block = blockNamed(i);
        block.store = ABS_RAW;
        // Points into this pass's vector, which is destroyed at the end of the loop body, so
        // blockAdd has to be called before that.
        block.data = bytes.data();
        block.size = bytes.size();
        archive.blockAdd(block);
    }
    if (batched) archive.endBatch();
    return id;
}

// Generates the same bytes as addAll inside the loop, so both writing benchmarks carry that cost
// equally.
void writeAll(const std::string& dir) {
    fs::create_directories(dir);
    for (int i = 0; i < kBlocks; ++i) {
        std::vector<uint8_t> bytes = blockBytes(i);
        FILE* file = std::fopen(fileNamed(dir, i).c_str(), "wb");
        std::fwrite(bytes.data(), 1, bytes.size(), file);
        std::fclose(file);
    }
}

// The archive and the files that the reading benchmarks share, made once.
int readArchive() {
    // Both copies are made on the first call, which the reading benchmarks make before their timed
    // loops.
    static const int id = [] {
        writeAll(scratch() + "/files");
        return addAll(scratch() + "/read.kdc");
    }();
    return id;
}

void BM_ReadBlocksFromArchive(benchmark::State& state) {
    Archive& archive = *Main::instance().archiveMgr().get(readArchive());
    for (auto _ : state) {
        for (int i = 0; i < kBlocks; ++i) {
            Archive::Block block = blockNamed(i);
            archive.blockLoad(block);
            benchmark::DoNotOptimize(block.data);
            // Pairs with blockLoad in every pass, so the loaded blocks do not pile up over 10,000
            // reads.
            archive.blockFree(block);
        }
    }
    // One iteration covers 10,000 x 10,240 = 102,400,000 bytes.
    state.SetBytesProcessed(int64_t(state.iterations()) * kBlocks * int64_t(kBlockSize));
}

void BM_ReadBlocksFromFiles(benchmark::State& state) {
    // Called only for its side effect: the files must exist even when a filter selects this
    // benchmark alone.
    readArchive();
    const std::string dir = scratch() + "/files";
    std::vector<uint8_t> buffer(kBlockSize);
    for (auto _ : state) {
        for (int i = 0; i < kBlocks; ++i) {
            FILE* file = std::fopen(fileNamed(dir, i).c_str(), "rb");
            benchmark::DoNotOptimize(std::fread(buffer.data(), 1, buffer.size(), file));
            std::fclose(file);
        }
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kBlocks * int64_t(kBlockSize));
}

void BM_AddBlocksToArchive(benchmark::State& state, bool batched) {
    int round = 0;
    for (auto _ : state) {
        const std::string path = scratch() + "/add" + std::to_string(round++) + ".kdc";
        // Closing is inside the timed region, so whatever work the archive does on close counts as
        // part of adding. The round number gives each iteration a path of its own.
        Main::instance().archiveMgr().close(addAll(path, batched));
        state.PauseTiming();
        fs::remove(path);
        state.ResumeTiming();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kBlocks * int64_t(kBlockSize));
}

void BM_WriteBlocksToFiles(benchmark::State& state) {
    int round = 0;
    for (auto _ : state) {
        const std::string dir = scratch() + "/write" + std::to_string(round++);
        writeAll(dir);
        // Deleting the files is left out of the time; creating the directory, inside writeAll, is
        // counted.
        state.PauseTiming();
        fs::remove_all(dir);
        state.ResumeTiming();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kBlocks * int64_t(kBlockSize));
}

BENCHMARK(BM_ReadBlocksFromArchive)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadBlocksFromFiles)->Unit(benchmark::kMillisecond);
// One iteration already makes 10,000 additions, so the count is fixed at 1 instead of letting the
// library choose it.
BENCHMARK_CAPTURE(BM_AddBlocksToArchive, single, false)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(BM_AddBlocksToArchive, batched, true)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_WriteBlocksToFiles)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

// Written out instead of BENCHMARK_MAIN because there is cleanup to do. The archive from
// readArchive is never closed by a benchmark, so the kit is terminated before the directory is
// removed.
int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    Main::terminate();
    fs::remove_all(scratch());
    return 0;
}
