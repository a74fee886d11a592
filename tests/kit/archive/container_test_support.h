#pragma once
// Small conveniences for tests of the container itself.
#include <xxhash.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "archive/archive_container.h"
#include "archive_test_support.h"

inline int addBlock(Kestrova::ArchiveContainer& archive, const char* name, const char* type,
                    const std::vector<uint8_t>& data, Kestrova::BlockStore store = Kestrova::BlockStore::Raw) {
    uint64_t stored = 0, hash = 0;
    return archive.writeBlock(name, type, store, data.data(), data.size(), stored, hash);
}

inline std::vector<uint8_t> loadBlock(Kestrova::ArchiveContainer& archive, const char* name, const char* type,
                                      int* result = nullptr) {
    const int64_t slot = archive.findEntry(name, type);
    uint8_t* data = nullptr;
    const int code = slot < 0 ? -1 : archive.readBlockData(archive.entry(uint64_t(slot)), data);
    if (result) *result = code;
    if (code != 0) return {};
    std::vector<uint8_t> out(data, data + archive.entry(uint64_t(slot)).dataSize);
    Kestrova::CMem::free(data);
    return out;
}

// Overwrites bytes of index entry slot and makes the header's index checksum match again,
// so that an open reaches the entry checks.
inline void patchEntry(const std::string& path, uint64_t slot, uint64_t offset, const void* bytes, size_t count) {
    patchFile(path, 512 + slot * 256 + offset, bytes, count);
    std::ifstream in(path, std::ios::binary);
    uint64_t used = 0;
    in.seekg(44);
    in.read(reinterpret_cast<char*>(&used), 8);
    std::vector<char> index(used * 256);
    in.seekg(512);
    in.read(index.data(), std::streamsize(index.size()));
    const uint64_t checksum = XXH64(index.data(), index.size(), 0);
    patchFile(path, 92, &checksum, 8);
}
