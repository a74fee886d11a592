#pragma once
// Archives to rewrite (grow or defragment) and what must survive the rewrite.
#include <map>
#include <set>

#include "container_test_support.h"

namespace rewrite {

inline const char kKey[] = "rewrite-key";
inline const uint8_t* key() { return reinterpret_cast<const uint8_t*>(kKey); }
inline constexpr uint32_t kKeyLength = sizeof kKey - 1;

inline std::string blockName(uint64_t i) {
    std::string name = "b";
    name += std::to_string(i);
    return name;
}

// The data each block name holds now.
using Contents = std::map<std::string, std::vector<uint8_t>>;

// What block i first holds: text or noise of varied sizes.
inline std::vector<uint8_t> blockData(uint64_t i) {
    const size_t size = 1 + (i * 7919) % 3000;
    return i % 2 ? textBytes(size) : noiseBytes(size, uint32_t(i));
}

// Writes `count` blocks named b<first>, ... of type "T" to an open archive that holds the
// key, stored raw, compressed and encrypted in turn.
inline void addBlocks(Kestrova::ArchiveContainer& archive, uint64_t first, uint64_t count, Contents& contents) {
    for (uint64_t i = first; i < first + count; ++i) {
        const auto data = blockData(i);
        ASSERT_EQ(addBlock(archive, blockName(i).c_str(), "T", data, Kestrova::BlockStore(1 + i % 3)), 0) << i;
        contents[blockName(i)] = data;
    }
}

// A new archive with a full index of 512 entries, keyed, optionally with an encrypted index;
// b3 is replaced (leaving a hole), b8 (an encrypted block) and b9 are deleted.
inline void makeFullArchive(const std::string& path, bool encryptedIndex, Contents& contents) {
    Kestrova::ArchiveContainer archive;
    ASSERT_EQ(archive.create(path.c_str(), 0), 0);
    ASSERT_EQ(archive.setKey(key(), kKeyLength), 0);
    if (encryptedIndex) {
        ASSERT_EQ(archive.encryptIndex(), 0);
    }
    addBlocks(archive, 0, 512, contents);
    const auto replacement = textBytes(5000);
    ASSERT_EQ(addBlock(archive, "b3", "T", replacement, Kestrova::BlockStore::Raw), 0);
    contents["b3"] = replacement;
    ASSERT_EQ(archive.deleteBlock("b8", "T"), 0);
    ASSERT_EQ(archive.deleteBlock("b9", "T"), 0);
    contents.erase("b8");
    contents.erase("b9");
    ASSERT_EQ(archive.header().used, 512u);
    ASSERT_EQ(archive.header().capacity, 512u);
}

inline std::vector<Kestrova::kdc::Entry> entries(const Kestrova::ArchiveContainer& archive) {
    std::vector<Kestrova::kdc::Entry> out;
    for (uint64_t i = 0; i < archive.header().used; ++i) out.push_back(archive.entry(i));
    return out;
}

// Every byte of an entry but its offset, which a rewrite changes.
inline bool sameButOffset(Kestrova::kdc::Entry a, Kestrova::kdc::Entry b) {
    a.offset = b.offset = 0;
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// Every active block of the archive holds the data `contents` gives for its name.
inline void expectContents(Kestrova::ArchiveContainer& archive, const Contents& contents) {
    uint64_t active = 0;
    for (uint64_t i = 0; i < archive.header().used; ++i) {
        const Kestrova::kdc::Entry& e = archive.entry(i);
        if (e.state != Kestrova::kdc::kStateActive) continue;
        ++active;
        int result = 0;
        const auto data = loadBlock(archive, e.name, e.type, &result);
        ASSERT_EQ(result, 0) << e.name;
        const auto wanted = contents.find(e.name);
        ASSERT_NE(wanted, contents.end()) << e.name;
        EXPECT_TRUE(data == wanted->second) << e.name;
    }
    EXPECT_EQ(active, contents.size());
}

// The names of the files in a folder.
inline std::set<std::string> filesIn(const std::filesystem::path& dir) {
    std::set<std::string> names;
    for (const auto& item : std::filesystem::directory_iterator(dir)) names.insert(item.path().filename().string());
    return names;
}

}  // namespace rewrite
