// A writer killed at any moment leaves an archive that opens, validates and holds every block
// whose write had returned.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>
#include <xxhash.h>

#include <map>
#include <random>
#include <set>
#include <sstream>

#include "archive/archive_errors.h"
#include "container_test_support.h"
#include "independent_kdc_reader.h"

using namespace Kestrova;
namespace fs = std::filesystem;

namespace {

const char kKey[] = "crash-key";
constexpr int kNames = 12;

const uint8_t* keyBytes() { return reinterpret_cast<const uint8_t*>(kKey); }

struct Expected {
    std::map<std::string, uint64_t> done;                   // the last returned write per name
    std::map<std::string, uint64_t> pending;                // a write begun and not returned
};

void applyLine(const std::string& line, Expected& expected, std::string& current) {
    std::istringstream words(line);
    std::string verb, name;
    uint64_t hash = 0;
    words >> verb >> name >> hash;
    if (verb == "begin") {
        expected.pending[name] = hash;
        current = name;
    } else if (verb == "done") {
        expected.done[current] = expected.pending[current];
        expected.pending.erase(current);
    } else {
        FAIL() << "child reported: " << line;
    }
}

void checkArchive(ArchiveContainer& archive, const Expected& expected, int round) {
    ASSERT_EQ(archive.validate(true), 0) << "round " << round;
    for (int i = 0; i < kNames; ++i) {
        const std::string name = "block" + std::to_string(i);
        std::set<uint64_t> acceptable;
        if (auto d = expected.done.find(name); d != expected.done.end()) acceptable.insert(d->second);
        if (auto p = expected.pending.find(name); p != expected.pending.end()) acceptable.insert(p->second);
        int result = 0;
        const std::vector<uint8_t> data = loadBlock(archive, name.c_str(), "T", &result);
        if (result == 0) {
            EXPECT_TRUE(acceptable.count(XXH64(data.data(), data.size(), 0))) << name << " round " << round;
        } else {
            EXPECT_FALSE(expected.done.count(name)) << name << " was written but is gone, round " << round;
        }
    }
}

}  // namespace

TEST(CrashSafety, KilledWritersLeaveValidArchives) {
    TempDir dir;
    std::mt19937 random(20240611);
    for (const bool encryptedIndex : {false, true}) {
        const std::string path = dir.path(encryptedIndex ? "encrypted.kdc" : "plain.kdc");
        {
            ArchiveContainer archive;
            ASSERT_EQ(archive.create(path.c_str(), 0), 0);
            ASSERT_EQ(archive.setKey(keyBytes(), sizeof kKey - 1), 0);
            if (encryptedIndex) {
                ASSERT_EQ(archive.encryptIndex(), 0);
            }
        }
        Expected expected;
        for (int round = 0; round < 25; ++round) {
            ChildProcess child = spawnTestChild("ArchiveChildProcess.DISABLED_KeepWriting",
                                                {{"KESTROVA_ARCHIVE", path}, {"KESTROVA_SEED", std::to_string(random())}});
            std::string line, current;
            const int returnedWrites = int(random() % 5);
            for (int done = 0; done < returnedWrites && readLine(child.messages, line);) {
                applyLine(line, expected, current);
                done += line == "done";
            }
            usleep(useconds_t(random() % 6000));
            kill(child.pid, SIGKILL);
            while (readLine(child.messages, line)) applyLine(line, expected, current);
            ASSERT_EQ(waitChild(child), 128 + SIGKILL);

            // The killed writer leaves its lock file behind; removing it is the user's call.
            fs::remove(path + ".lock");
            {
                ArchiveContainer reader;
                ASSERT_EQ(reader.open(path.c_str(), 0, keyBytes(), sizeof kKey - 1), 0) << "round " << round;
                checkArchive(reader, expected, round);
            }
            {
                ArchiveContainer writer;
                ASSERT_EQ(writer.open(path.c_str(), 1, keyBytes(), sizeof kKey - 1), 0) << "round " << round;
                checkArchive(writer, expected, round);
            }
            if (!encryptedIndex) {
                kdcref::File file;
                EXPECT_EQ(kdcref::read(path, file), "") << "a read-write open repairs the file, round " << round;
            }
            // What was pending is now whatever the archive holds.
            ArchiveContainer settled;
            ASSERT_EQ(settled.open(path.c_str(), 0, keyBytes(), sizeof kKey - 1), 0);
            for (const auto& [name, hash] : expected.pending) {
                int result = 0;
                const auto data = loadBlock(settled, name.c_str(), "T", &result);
                if (result == 0) expected.done[name] = XXH64(data.data(), data.size(), 0);
            }
            expected.pending.clear();
        }
    }
}

TEST(ArchiveChildProcess, DISABLED_KeepWriting) {
    const char* path = std::getenv("KESTROVA_ARCHIVE");
    ASSERT_NE(path, nullptr);
    std::mt19937 random(uint32_t(std::stoul(std::getenv("KESTROVA_SEED"))));
    ArchiveContainer archive;
    const int opened = archive.open(path, 1, keyBytes(), sizeof kKey - 1);
    if (opened != 0) tellParent("error open " + std::to_string(opened));
    for (;;) {
        const std::string name = "block" + std::to_string(random() % kNames);
        const size_t size = 1 + random() % 150000;
        const std::vector<uint8_t> data = random() % 2 ? textBytes(size) : noiseBytes(size, random());
        const BlockStore store = BlockStore(1 + random() % 3);
        tellParent("begin " + name + " " + std::to_string(XXH64(data.data(), data.size(), 0)));
        const int result = addBlock(archive, name.c_str(), "T", data, store);
        tellParent(result == 0 ? "done" : "error write " + std::to_string(result));
    }
}
