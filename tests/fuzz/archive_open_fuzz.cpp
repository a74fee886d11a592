// Arbitrary bytes opened as an archive, every block loaded and checked: the kit must refuse
// what is wrong without crashing and without reading outside the file.
// Seeds: tests/data/archive/fuzz_corpus.
#include <unistd.h>

#include <cstdio>
#include <string>

#include "archive/archive_container.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string path = "/tmp/kestrova-archive-fuzz-" + std::to_string(getpid()) + ".kdc";
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return 0;
    std::fwrite(data, 1, size, file);
    std::fclose(file);

    // Deriving a key is costly; offer one only to files whose flags ask for it.
    static const uint8_t key[] = {'f', 'u', 'z', 'z'};
    const bool wantsKey = size > 20 && (data[20] & 3) != 0;
    Kestrova::ArchiveContainer archive;
    if (archive.open(path.c_str(), 0, wantsKey ? key : nullptr, wantsKey ? sizeof key : 0) == 0) {
        for (uint64_t i = 0; i < archive.header().used; ++i) {
            uint8_t* block = nullptr;
            if (archive.readBlockData(archive.entry(i), block) == 0) Kestrova::CMem::free(block);
            archive.checkBlockData(archive.entry(i));
        }
        archive.validate(true);
        archive.fragmentation();
    }
    return 0;
}
