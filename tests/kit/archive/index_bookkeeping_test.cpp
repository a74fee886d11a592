// What a container keeps beside its index between commits (the checksum state of the slots
// that did not change, the slots of the active names) must describe the index exactly after
// any history of changes, failed ones included.
#include <gtest/gtest.h>
#include <xxhash.h>

#include <map>
#include <random>
#include <string>

#include "archive/archive_errors.h"
#include "container_test_support.h"

using namespace Kestrova;

namespace {

const char kKey[] = "bookkeeping-key";
const uint8_t* keyBytes() { return reinterpret_cast<const uint8_t*>(kKey); }
constexpr uint32_t kKeyLength = sizeof kKey - 1;

// The active blocks by name, with the checksum of their data.
using Model = std::map<std::string, uint64_t>;

// The header of the last commit against the index as it stands, and every name against the model.
void expectMatches(ArchiveContainer& archive, const Model& model, const std::string& step) {
    SCOPED_TRACE(step);
    const uint64_t used = archive.header().used;
    XXH64_state_t* state = XXH64_createState();
    XXH64_reset(state, 0);
    bool anyEncryptedBlock = false;
    Model found;
    for (uint64_t slot = 0; slot < used; ++slot) {
        const kdc::Entry& entry = archive.entry(slot);
        XXH64_update(state, &entry, sizeof entry);
        if (entry.state != kdc::kStateActive) continue;
        anyEncryptedBlock |= entry.encrypted != 0;
        found[entry.name] = entry.dataChecksum;
        EXPECT_EQ(archive.findEntry(entry.name, entry.type), int64_t(slot)) << entry.name;
    }
    EXPECT_EQ(archive.header().indexChecksum, XXH64_digest(state));
    XXH64_freeState(state);
    EXPECT_EQ((archive.header().flags & kdc::kFlagEncryptedBlocks) != 0, anyEncryptedBlock);
    EXPECT_EQ(found, model);
    EXPECT_EQ(archive.findEntry("never-added", "T"), -1);
}

uint64_t checksumOf(const std::vector<uint8_t>& data) { return XXH64(data.data(), data.size(), 0); }

std::string numbered(const char* prefix, int number) {
    std::string name(prefix);
    name += std::to_string(number);
    return name;
}

}  // namespace

// A long random history: adds across the checksum's resting points and past a growth, early
// blocks replaced, deleted and brought back under old and new names, blocks encrypted and not,
// batches, and the index encryption switched on and off.
TEST(IndexBookkeeping, EveryChangeKeepsChecksumFlagsAndNamesExact) {
    TempDir dir;
    const std::string path = dir.path("a.kdc");
    ArchiveContainer archive;
    ASSERT_EQ(archive.create(path.c_str(), 0), 0);
    ASSERT_EQ(archive.setKey(keyBytes(), kKeyLength), 0);
    std::mt19937 random(58);
    Model model;
    std::vector<uint64_t> deleted;
    int added = 0;
    for (int step = 0; step < 300; ++step) {
        const unsigned action = random() % 16;
        std::string what;
        if (action < 9 || model.empty()) {
            // Mostly new names, so that the index grows past 512 slots; else a replacement.
            const bool fresh = model.empty() || action < 7;
            std::string name = numbered("b", fresh ? added++ : int(random() % added));
            if (!fresh && !model.count(name)) name = model.begin()->first;
            const auto data = noiseBytes(1 + random() % 300, uint32_t(step));
            const BlockStore store = random() % 5 == 0 ? BlockStore::Encrypted : BlockStore::Raw;
            ASSERT_EQ(addBlock(archive, name.c_str(), "T", data, store), 0);
            model[name] = checksumOf(data);
            what = "write " + name;
        } else if (action < 12) {
            auto victim = model.begin();
            std::advance(victim, random() % model.size());
            const int64_t slot = archive.findEntry(victim->first.c_str(), "T");
            ASSERT_EQ(archive.deleteBlock(victim->first.c_str(), "T"), 0);
            deleted.push_back(uint64_t(slot));
            what = "delete " + victim->first;
            model.erase(victim);
        } else if (action < 14 && !deleted.empty()) {
            const size_t pick = random() % deleted.size();
            const uint64_t slot = deleted[pick];
            const kdc::Entry entry = archive.entry(slot);
            const std::string newName = numbered("r", step);
            const bool rename = model.count(entry.name) || random() % 2;
            ASSERT_EQ(archive.undeleteBlock(slot, rename ? newName.c_str() : nullptr), 0);
            model[rename ? newName : std::string(entry.name)] = entry.dataChecksum;
            deleted.erase(deleted.begin() + long(pick));
            what = "undelete " + std::to_string(slot);
        } else if (action == 14) {
            ASSERT_EQ(archive.isEncrypted() ? archive.decryptIndex() : archive.encryptIndex(), 0);
            what = "switch index encryption";
        } else {
            ASSERT_EQ(archive.beginBatch(), 0);
            for (int i = 0; i < 70; ++i) {
                const std::string name = numbered("b", added++);
                const auto data = textBytes(10 + size_t(i));
                ASSERT_EQ(addBlock(archive, name.c_str(), "T", data), 0);
                model[name] = checksumOf(data);
            }
            ASSERT_EQ(archive.endBatch(), 0);
            what = "batch";
        }
        expectMatches(archive, model, "step " + std::to_string(step) + ": " + what);
        if (HasFailure()) return;
    }
    EXPECT_GT(archive.header().capacity, 512u) << "the history grew the index";

    ArchiveContainer reopened;
    ASSERT_EQ(reopened.open(path.c_str(), 0, keyBytes(), kKeyLength), 0);
    EXPECT_EQ(reopened.validate(true), 0);
    expectMatches(reopened, model, "reopened");
}

// Commits refused after the checksum was taken (an encrypted index without its key) leave
// names and checksum state as they were, so that the next commits store the right checksum.
TEST(IndexBookkeeping, RefusedCommitsLeaveNoTrace) {
    TempDir dir;
    const std::string path = dir.path("a.kdc");
    ArchiveContainer archive;
    ASSERT_EQ(archive.create(path.c_str(), 0), 0);
    ASSERT_EQ(archive.setKey(keyBytes(), kKeyLength), 0);
    ASSERT_EQ(archive.encryptIndex(), 0);
    Model model;
    for (int i = 0; i < 200; ++i) {
        const auto data = textBytes(20 + size_t(i));
        ASSERT_EQ(addBlock(archive, numbered("b", i).c_str(), "T", data), 0);
        model[numbered("b", i)] = checksumOf(data);
    }
    ASSERT_EQ(archive.deleteBlock("b7", "T"), 0);
    model.erase("b7");

    archive.clearKey();
    EXPECT_EQ(addBlock(archive, "b3", "T", textBytes(5)), AE_INVALID) << "replacement";
    EXPECT_EQ(addBlock(archive, "new", "T", textBytes(5)), AE_INVALID) << "addition";
    EXPECT_EQ(archive.deleteBlock("b4", "T"), AE_INVALID);
    EXPECT_EQ(archive.undeleteBlock(7, "b7-again"), AE_INVALID);
    expectMatches(archive, model, "after the refusals");

    ASSERT_EQ(archive.setKey(keyBytes(), kKeyLength), 0);
    const auto data = textBytes(7);
    ASSERT_EQ(addBlock(archive, "after", "T", data), 0);
    model["after"] = checksumOf(data);
    expectMatches(archive, model, "an addition after the key came back");
    ASSERT_EQ(archive.undeleteBlock(7, "b7-again"), 0);
    model["b7-again"] = archive.entry(7).dataChecksum;
    expectMatches(archive, model, "an undeletion after the key came back");

    ArchiveContainer reopened;
    ASSERT_EQ(reopened.open(path.c_str(), 0, keyBytes(), kKeyLength), 0);
    EXPECT_EQ(reopened.validate(true), 0);
    expectMatches(reopened, model, "reopened");
}
