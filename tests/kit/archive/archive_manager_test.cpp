// Archives through the kit: opening and sharing, creating, closing, keys and reports.
#include <Kestrova/Archive.h>

#include "../core/kit_fixture.h"
#include "archive/archive_errors.h"
#include "archive/archive_pimpl.h"
#include "container_test_support.h"

#include <algorithm>
#include <cstring>
#include <tuple>

using namespace Kestrova;
namespace fs = std::filesystem;

namespace {

const uint8_t* bytes(const char* text) { return reinterpret_cast<const uint8_t*>(text); }

// Each copy stops one byte short of its field, so a longer name is cut and the last byte keeps
// what Block's construction put there. The default type is the one the text blocks of these tests
// are stored and looked up under.
Archive::Block blockNamed(const char* name, const char* type = "ZOV_FILE") {
    Archive::Block block;
    strncpy(block.name, name, sizeof block.name - 1);
    strncpy(block.type, type, sizeof block.type - 1);
    return block;
}

// The block borrows the string's own buffer, so the text has to live until blockAdd returns; a
// temporary passed in the call does. There is nothing to free afterwards, and blockFree is for
// blocks that blockLoad has filled. The result is blockAdd's code, 0 on success.
int addText(Archive& archive, const char* name, const std::string& text, eArchiveBlockStore store = ABS_RAW) {
    Archive::Block block = blockNamed(name);
    block.store = store;
    block.data = reinterpret_cast<uint8_t*>(const_cast<char*>(text.data()));
    block.size = text.size();
    return archive.blockAdd(block);
}

}  // namespace

class ArchiveManager : public KitTest {
protected:
    ArchiveMgr& manager() { return Main::instance().archiveMgr(); }
    // A path in the test's scratch folder, as the kit takes it.
    string at(const std::string& name) const { return string(dir.path(name).c_str()); }
    // Being a member of the derived fixture, the folder is removed before KitTest's own destructor
    // runs.
    TempDir dir;
};

TEST_F(ArchiveManager, PathsAndSharing) {
    const int created = manager().create(at("data/game"), 0);
    ASSERT_GT(created, 0) << "the missing folder is made";
    // The first archive of a fresh manager gets this id.
    EXPECT_EQ(created, 0x02000000);
    // Id 0 needs no lookup by number: with one archive open, it gives that archive.
    EXPECT_EQ(manager().get(0), manager().get(created));
    EXPECT_EQ(manager().get(created)->getName(), at("data/game.kdc").c_str());
    EXPECT_TRUE(fs::exists(at("data/game.kdc")));

    // Read-write again, by another spelling: the same archive and the same lock.
    string backslashed = at("data/game.kdc");
    // Every slash is turned and then the first one restored, so the path still begins at the root:
    // /tmp/t/data/game.kdc becomes /tmp\t\data\game.kdc. The load must reach the archive already
    // open, or the count below would be 2.
    std::replace(backslashed.begin(), backslashed.end(), '/', '\\');
    backslashed[0] = '/';
    EXPECT_EQ(manager().load(backslashed, AOM_READWRITE), created);
    EXPECT_EQ(manager().getCount(), 1);

    // Read-only is another archive; it is shared among readers.
    const int reader = manager().load(at("data/game"), AOM_READONLY);
    ASSERT_GT(reader, 0);
    EXPECT_NE(reader, created);
    EXPECT_EQ(manager().load(at("data/game.kdc"), AOM_READONLY), reader);
    EXPECT_EQ(manager().getCount(), 2);

    // The reader was loaded twice under one id, so it takes two closes to go. A third close meets
    // an id that names nothing, which has another code than the negative id after it.
    EXPECT_EQ(manager().close(reader), 0);
    EXPECT_NE(manager().get(reader), nullptr) << "one use is left";
    EXPECT_EQ(manager().close(reader), 0);
    EXPECT_EQ(manager().get(reader), nullptr);
    EXPECT_EQ(manager().close(reader), -1791);
    EXPECT_EQ(manager().close(-3), -511);
    EXPECT_EQ(manager().setName(created, "x"), -2204);

    // The report counts archives, not calls: one create and four loads so far made two archives,
    // the writer and the reader, and one of them is closed again.
    ASSERT_TRUE(manager().info(-1));
    const std::string log = logText();
    EXPECT_NE(log.find("|  Shared elements: opened 2 and closed 1\n"), std::string::npos) << log;
    EXPECT_NE(log.find("|  Total unique elements opened: 2\n"), std::string::npos) << log;

    // The same address is refused for a different reason in each mode: writing to it is beyond the
    // format, while reading fails as a file that cannot be opened.
    EXPECT_EQ(manager().load(at("kdc://data/game.kdc/x"), AOM_READWRITE), AE_BEYOND_FORMAT);
    EXPECT_EQ(manager().load(at("kdc://data/game.kdc/x"), AOM_READONLY), AE_FILE_OPEN);
    EXPECT_EQ(manager().load("", AOM_READONLY), AE_INVALID);
    // The value 2 is neither of the two modes used here, and it is refused although the archive
    // itself is open and could be shared.
    EXPECT_EQ(manager().load(at("data/game"), eArchiveOpenMode(2)), AE_INVALID);
    EXPECT_EQ(manager().getCount(), 1) << "failed loads leave nothing registered";
    EXPECT_NE(logText().find("[ArchiveMgr] Error: '" + dir.path("kdc://data/game.kdc/x") +
                             "' could not be loaded: EC_FILE_OPEN (code -767)"),
              std::string::npos)
        << "the line names the code";
}

TEST_F(ArchiveManager, CreateRefusals) {
    const string path = at("a.kdc");
    const int id = manager().create(path, 100);
    ASSERT_GT(id, 0);
    // The limit asked for is raised: 100 becomes 512. A limit of 0 gives 512 as well, as the index
    // line in the Reports test shows.
    EXPECT_EQ(manager().get(id)->getBlockLimit(), 512u);
    // The bytes are kept to prove that a refused create leaves the existing file as it was, rather
    // than emptying it first.
    const auto before = fileBytes(path.c_str());
    EXPECT_EQ(manager().create(path, 0), -568);
    EXPECT_EQ(fileBytes(path.c_str()), before);
    EXPECT_EQ(manager().create("", 0), AE_INVALID);
    EXPECT_EQ(manager().create(at("kdc://x"), 0), AE_BEYOND_FORMAT);
    fs::create_directory(dir.path("file"));
    // A plain file stands where the path needs a folder, so the missing folders cannot be made and
    // create has to fail. The temporary stream closes at the end of the statement.
    std::ofstream(dir.path("file/blocker")) << "x";
    EXPECT_EQ(manager().create(at("file/blocker/a.kdc"), 0), -668);
    EXPECT_EQ(manager().getCount(), 1);
    EXPECT_EQ(manager().validate(id, true), 0);
    // Id 0 passes here as it does in get, while the id after the one in use is refused.
    EXPECT_EQ(manager().validate(0, false), 0);
    EXPECT_EQ(manager().validate(id + 1, false), -1782);
}

TEST_F(ArchiveManager, KeysWhenLoadingAndSharing) {
    const string path = at("secret.kdc");
    {
        const int id = manager().create(path, 0);
        Archive& archive = *manager().get(id);
        ASSERT_EQ(archive.setKey(bytes("right"), 5), 0);
        ASSERT_EQ(addText(archive, "doc", "classified", ABS_ENCRYPTED), 0);
        // setKey and an encrypted block leave the index plain; encrypt() is the step that covers
        // the index too. That is why the keyless load below answers AE_INVALID, where the tests
        // with a plain index get EC_KEY_NEEDED.
        ASSERT_EQ(archive.encrypt(), 0);
        ASSERT_EQ(manager().close(id), 0);
    }
    // The archive was closed above, so no open one can lend its key and the file itself has to
    // answer.
    EXPECT_EQ(manager().load(path, AOM_READONLY), AE_INVALID);
    EXPECT_EQ(manager().load(path, AOM_READONLY, bytes("wrong"), 5), AE_WRONG_KEY);
    const int id = manager().load(path, AOM_READONLY, bytes("right"), 5);
    ASSERT_GT(id, 0);
    EXPECT_EQ(manager().load(path, AOM_READONLY), id) << "shared without a key, as the open archive holds it";
    // This gives back the use taken by the keyless load; the first load still holds the archive
    // open for the checks that follow.
    EXPECT_EQ(manager().close(id), 0);
    // Open already under its key, the archive answers another key as the file does, and says so.
    const size_t logged = logText().size();
    // The search in the log starts at the size noted before this call, so an earlier message
    // cannot satisfy it.
    EXPECT_EQ(manager().load(path, AOM_READONLY, bytes("wrong"), 5), AE_WRONG_KEY);
    EXPECT_NE(logText().find("could not be loaded: it is open already under another key", logged), std::string::npos);
    // A key and its length must come together. A length of 0 with a key, or a length of 5 without
    // one, is refused even though a plain keyless load of this open archive would be shared.
    EXPECT_EQ(manager().load(path, AOM_READONLY, bytes("right"), 0), AE_INVALID);
    EXPECT_EQ(manager().load(path, AOM_READONLY, nullptr, 5), AE_INVALID);
    EXPECT_EQ(manager().load(path, AOM_READONLY, bytes("right"), 5), id);

    Archive::Block block = blockNamed("doc");
    ASSERT_EQ(manager().get(id)->blockLoad(block), 0);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(block.data), block.size), "classified");
    // blockNamed sets no store, so this value was filled in by blockLoad from the archive.
    EXPECT_EQ(block.store, ABS_ENCRYPTED);
    manager().get(id)->blockFree(block);
}

// A keyless open of an encrypted archive that this process holds open with its key reads it (a
// map names its blocks by its own archive's address, and a game loads resources by the archive's
// path, both without the key): it shares the open archive of that mode, or reads the file under
// the key held, whatever spelling opened it. A writer brings the key itself, and an archive no
// open holds the key of is refused as before.
TEST_F(ArchiveManager, AKeylessOpenReadsWhatThisProcessHoldsOpenWithItsKey) {
    const string path = at("secret.kdc");
    {
        const int id = manager().create(path, 0);
        ASSERT_EQ(manager().get(id)->setKey(bytes("right"), 5), 0);
        ASSERT_EQ(addText(*manager().get(id), "doc", "classified", ABS_ENCRYPTED), 0);
        // Closing here lets every case below start with nobody holding the key.
        ASSERT_EQ(manager().close(id), 0);
    }
    fs::create_directory(dir.path("link"));
    // The link gives the same file a second path. An archive opened by it is a separate one, yet
    // it must still find the key held under the first path.
    fs::create_symlink(dir.path("secret.kdc"), dir.path("link/secret.kdc"));
    const string linked = at("link/secret.kdc");
    // The three forms of keyOf choose the holder: "right" opens the archive with that key and
    // keeps it, null opens it with the same key and then clears it, and an empty string opens no
    // holder at all. sameArchive is true where both path and mode match the holder's, so the load
    // returns the holder's id instead of a new one.
    const struct {
        const char* held;
        eArchiveOpenMode holderMode;
        const char* keyOf;  // the key the holder opened it with; null: none, or cleared after
        string opened;
        eArchiveOpenMode mode;
        bool reads;
        bool sameArchive;
    } cases[] = {
        {"read by a game with its key", AOM_READONLY, "right", path, AOM_READONLY, true, true},
        {"written by the editor with its key", AOM_READWRITE, "right", path, AOM_READONLY, true, false},
        {"written by the editor, shared by a writer", AOM_READWRITE, "right", path, AOM_READWRITE, true, true},
        {"by another name of the file", AOM_READONLY, "right", linked, AOM_READONLY, true, false},
        {"read by a game, then a writer", AOM_READONLY, "right", path, AOM_READWRITE, false, false},
        {"its key cleared", AOM_READONLY, nullptr, path, AOM_READONLY, false, false},
        {"nobody", AOM_READONLY, "", path, AOM_READONLY, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.held);
        int holder = 0;
        if (c.keyOf && *c.keyOf) holder = manager().load(path, c.holderMode, bytes(c.keyOf), 5);
        if (!c.keyOf) {
            holder = manager().load(path, c.holderMode, bytes("right"), 5);
            ASSERT_GT(holder, 0);
            ASSERT_EQ(manager().get(holder)->clearKey(), 0);
        }
        // A holder id of 0 is allowed just for the case with an empty key; in the others it would
        // mean that the setup failed and the case tests nothing.
        ASSERT_TRUE(holder > 0 || (c.keyOf && !*c.keyOf));
        const int id = manager().load(c.opened, c.mode);
        if (c.reads) {
            ASSERT_GT(id, 0);
            // With the editor holding the archive for writing, a reader gets an id of its own and
            // reads under the key held; a second writer gets the editor's id.
            EXPECT_EQ(id == holder, c.sameArchive);
            Archive::Block block = blockNamed("doc");
            ASSERT_EQ(manager().get(id)->blockLoad(block), 0);
            EXPECT_EQ(std::string(reinterpret_cast<char*>(block.data), block.size), "classified");
            manager().get(id)->blockFree(block);
            // A shared archive now has two uses, one for the holder and one for this load. Each is
            // closed separately, and the count of 0 below shows that neither is left.
            EXPECT_EQ(manager().close(id), 0);
        } else {
            EXPECT_EQ(id, EC_KEY_NEEDED);
        }
        if (holder > 0) {
            EXPECT_EQ(manager().close(holder), 0);
        }
        EXPECT_EQ(manager().getCount(), 0);
        // The key goes with its holder: the same keyless load that may have worked a moment ago is
        // refused now.
        EXPECT_EQ(manager().load(path, AOM_READONLY), EC_KEY_NEEDED) << "once the holder is closed";
    }
}

// What reads the stored items of the archives around one opens an archive whose blocks are
// partly encrypted under a key it does not have for its plain blocks alone; no load shares that
// archive, so a keyless load is still refused and a load with the key reads every block.
TEST_F(ArchiveManager, AnArchiveReadForItsPlainBlocksIsSharedByNoLoad) {
    const string path = at("notes.kdc");
    {
        const int id = manager().create(path, 0);
        ASSERT_EQ(manager().get(id)->setKey(bytes("right"), 5), 0);
        ASSERT_EQ(addText(*manager().get(id), "doc", "classified", ABS_ENCRYPTED), 0);
        ASSERT_EQ(addText(*manager().get(id), "map", "plain", ABS_RAW), 0);
        ASSERT_EQ(manager().close(id), 0);
    }
    // The block is freed whether or not the load worked, so the lambda returns just the code and
    // leaves no data behind.
    const auto reads = [&](int id, const char* name) {
        Archive::Block block = blockNamed(name);
        const int loaded = manager().get(id)->blockLoad(block);
        manager().get(id)->blockFree(block);
        return loaded;
    };
    // This opening is not in the manager's public interface, so the test reaches into its private
    // part. The archive stays open during the loads below, which is what gives them the chance to
    // share it wrongly.
    const int plain = partOf<ArchiveMgr::PIMPL>(manager()).loadWithoutBlockKey(path);
    ASSERT_GT(plain, 0);
    EXPECT_EQ(reads(plain, "map"), 0);
    EXPECT_EQ(reads(plain, "doc"), EC_KEY_NEEDED);
    EXPECT_EQ(manager().load(path, AOM_READONLY), EC_KEY_NEEDED);
    const int keyed = manager().load(path, AOM_READONLY, bytes("right"), 5);
    ASSERT_GT(keyed, 0);
    // The load with the key must make a second archive; sharing the first would leave "doc"
    // unreadable.
    EXPECT_NE(keyed, plain);
    EXPECT_EQ(reads(keyed, "doc"), 0);
    EXPECT_EQ(manager().close(keyed), 0);
    EXPECT_EQ(manager().close(plain), 0);
    EXPECT_EQ(manager().getCount(), 0);
}

// Blocks encrypted under a plain index: the index opens under any key, so the key is tried on a
// block at the open, and a wrong one is refused there as a wrong key, for reading and writing. A
// damaged block tells nothing of the key and stays damage; a block whose stored bytes are whole
// and still do not decrypt (written under another nonce) is a wrong key, and the log says so.
TEST_F(ArchiveManager, AWrongKeyUnderAPlainIndexIsAnsweredAsAWrongKey) {
    enum Change { Nothing, SmallestDamaged, LargestUnderAnotherNonce };
    // opened is the code expected from load, with 0 standing for any valid id. smallest and
    // largest are the codes expected from reading and verifying those two blocks, and they count
    // just where the load succeeds.
    const struct Case {
        const char* what;
        Change change;
        const char* key;
        eArchiveOpenMode mode;
        int opened;
        int smallest;
        int largest;
    } cases[] = {
        {"wrong key", Nothing, "wrong", AOM_READONLY, AE_WRONG_KEY, 0, 0},
        {"wrong key, to write", Nothing, "wrong", AOM_READWRITE, AE_WRONG_KEY, 0, 0},
        {"right key", Nothing, "right", AOM_READONLY, 0, 0, 0},
        {"wrong key, smallest block damaged", SmallestDamaged, "wrong", AOM_READONLY, AE_WRONG_KEY, 0, 0},
        {"right key, smallest block damaged", SmallestDamaged, "right", AOM_READONLY, 0, AE_CHECKSUM, 0},
        {"right key, largest block under another nonce", LargestUnderAnotherNonce, "right", AOM_READWRITE, 0, 0,
         AE_WRONG_KEY},
    };
    // The sizes lie far apart so that it is clear which encrypted block is the smallest. The block
    // "open" is shorter still, 14 bytes, but it is plain and so can tell nothing about a key.
    const std::string smallText(300, 's'), largeText(3000, 'l');
    int number = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets a file of its own, because the changes made below would spoil it for the
        // next one.
        const string path = at("plain_index_" + std::to_string(number++) + ".kdc");
        {
            const int id = manager().create(path, 0);
            ASSERT_GT(id, 0);
            Archive& archive = *manager().get(id);
            ASSERT_EQ(archive.setKey(bytes("right"), 5), 0);
            ASSERT_EQ(addText(archive, "smallest", smallText, ABS_ENCRYPTED), 0);
            ASSERT_EQ(addText(archive, "largest", largeText, ABS_ENCRYPTED), 0);
            ASSERT_EQ(addText(archive, "open", "in plain sight"), 0);
            // Encrypted blocks alone do not encrypt the index, and the whole test rests on that.
            ASSERT_FALSE(archive.isEncrypted());
            ASSERT_EQ(manager().close(id), 0);
        }
        if (c.change == SmallestDamaged) {
            uint64_t offset = 0;
            // The eight bytes at 512 + 88 = 600 tell where the data of the first block added,
            // "smallest", begins. The byte 7 places into that data is then overwritten, which
            // leaves the index entry untouched.
            std::memcpy(&offset, fileBytes(path.c_str()).data() + 512 + 88, sizeof offset);
            patchFile(path.c_str(), offset + 7, "X", 1);
        } else if (c.change == LargestUnderAnotherNonce) {
            // Entry 1 is "largest", the second block added. Just the 12 bytes of its nonce are
            // replaced; its stored data stays whole, so the failure cannot be taken for damage.
            patchEntry(path.c_str(), 1, 144, "another nonc", 12);
        }
        const int id = manager().load(path, c.mode, bytes(c.key), unsigned(std::strlen(c.key)));
        // An id is positive and the error codes are negative, so the minimum turns each valid id
        // into 0 and leaves a code such as AE_WRONG_KEY as it is.
        EXPECT_EQ(std::min(id, 0), c.opened);
        if (id <= 0) continue;
        for (const auto& [name, text, expected] : {std::tuple{"smallest", smallText, c.smallest},
                                                   std::tuple{"largest", largeText, c.largest}}) {
            Archive::Block block = blockNamed(name);
            EXPECT_EQ(manager().get(id)->blockLoad(block), expected) << name;
            if (expected == 0) {
                EXPECT_TRUE(std::string(reinterpret_cast<char*>(block.data), block.size) == text) << name;
            }
            manager().get(id)->blockFree(block);
            // blockLoad has filled the block in, so it is named afresh and blockVerify has to find
            // the entry from name and type alone.
            block = blockNamed(name);
            EXPECT_EQ(manager().get(id)->blockVerify(block), expected) << name;
        }
        if (c.largest == AE_WRONG_KEY) {
            EXPECT_NE(logText().find("[Archive] Error: block 'largest' (ZOV_FILE) of '" + std::string(path.c_str()) +
                                     "' does not decrypt with the archive's key: the key given is wrong (code -2777)."),
                      std::string::npos)
                << logText();
        }
        manager().close(id);
    }
}

TEST_F(ArchiveManager, BlockOperations) {
    const int id = manager().create(at("a.kdc"), 0);
    Archive& archive = *manager().get(id);
    const std::string text(5000, 'z');
    ASSERT_EQ(addText(archive, "z", text, ABS_ZLIB), 0);
    ASSERT_EQ(addText(archive, "gone", "bye"), 0);

    Archive::Block block = blockNamed("z");
    ASSERT_EQ(archive.blockLoad(block), 0);
    EXPECT_EQ(block.store, ABS_ZLIB);
    EXPECT_EQ(block.size, 5000u);
    // Five thousand equal letters pack into less than 100 bytes, which proves that the block was
    // really compressed and not stored as it came.
    EXPECT_LT(block.storedSize, 100u);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(block.data), block.size), text);
    // A block that still holds loaded data is refused, since loading over it would lose the
    // pointer to that data. blockFree sets the pointer to null.
    EXPECT_EQ(archive.blockLoad(block), AE_DATA_NOT_FREED);
    EXPECT_EQ(archive.blockFree(block), 0);
    EXPECT_EQ(block.data, nullptr);
    EXPECT_EQ(archive.blockVerify(block), 0);

    // Name and type together identify a block: "z" exists, but not under this type.
    Archive::Block missing = blockNamed("z", "OTHER");
    EXPECT_EQ(archive.blockLoad(missing), AE_BLOCK_NOT_FOUND);
    EXPECT_EQ(archive.blockSearch(missing), AE_BLOCK_NOT_FOUND);
    Archive::Block invalid;
    EXPECT_EQ(archive.blockLoad(invalid), AE_INVALID);
    EXPECT_EQ(archive.blockSearch(invalid), AE_INVALID);

    Archive::Block gone = blockNamed("gone");
    // blockSearch returns the position in the index; "z" was added first and has 0, so "gone" has
    // 1. Deleting it marks the entry without removing it, and position 1 can still be listed.
    EXPECT_EQ(archive.blockSearch(gone), 1);
    ASSERT_EQ(archive.blockDelete(gone), 0);
    Archive::Block listed;
    ASSERT_EQ(archive.blockAt(1, listed), 0);
    EXPECT_STREQ(listed.name, "gone");
    EXPECT_TRUE(listed.deleted);
    EXPECT_EQ(archive.blockAt(2, listed), AE_INVALID);
    // The block count covers the active blocks, here 1, while the index count includes the deleted
    // entry and stays at 2. The space "gone" leaves behind shows as fragmentation.
    EXPECT_EQ(archive.getBlockCount(), 1u);
    EXPECT_EQ(archive.getIndexCount(), 2u);
    EXPECT_GT(archive.getFragmentation(), 0.0f);
    EXPECT_EQ(archive.blockUndelete(1, nullptr), 0);

    // A file comes in under its path, cut to 63 characters, as a plain file.
    const string longName = at(std::string(80, 'f') + ".txt");
    // The temporary stream is closed at the end of this statement, so the content is on disk
    // before blockAddFile reads it.
    std::ofstream(longName.c_str(), std::ios::binary) << "file content";
    ASSERT_EQ(archive.blockAddFile(longName, ABS_ZLIB), 0);
    // The cut keeps the start of the full path, folder included, so the block is looked up by the
    // first 63 characters of what was passed in.
    Archive::Block file = blockNamed(longName.substr(0, 63).c_str());
    ASSERT_EQ(archive.blockLoad(file), 0);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(file.data), file.size), "file content");
    archive.blockFree(file);
    std::ofstream(dir.path("empty.txt")).close();
    EXPECT_EQ(archive.blockAddFile(at("empty.txt"), ABS_RAW), AE_ADD_FILE_EMPTY);
    EXPECT_EQ(archive.blockAddFile(at("missing.txt"), ABS_RAW), AE_ADD_FILE_OPEN);
    EXPECT_NE(archive.getCreationDate().find('-'), std::string::npos);
    EXPECT_GE(archive.getModificationTime(), archive.getCreationTime());
}

TEST_F(ArchiveManager, StreamsKeepTheirArchive) {
    const string path = at("video.kdc");
    const int id = manager().create(path, 0);
    Archive& archive = *manager().get(id);
    // Seeded noise makes a read from a wrong offset show up in the comparison, which a repeated
    // pattern could hide.
    const std::vector<uint8_t> data = noiseBytes(100000, 9);
    Archive::Block block = blockNamed("movie", "ZOV_VIDEO");
    block.store = ABS_RAW;
    block.data = const_cast<uint8_t*>(data.data());
    block.size = data.size();
    ASSERT_EQ(archive.blockAdd(block), 0);
    ASSERT_EQ(addText(archive, "packed", std::string(300, 'p'), ABS_ZLIB), 0);

    Archive::BlockStream stream;
    uint8_t buffer[64];
    EXPECT_EQ(stream.read(buffer, 4), AE_STREAM_READ_CLOSED);
    EXPECT_EQ(stream.seek(0), AE_STREAM_SEEK_CLOSED);
    EXPECT_TRUE(stream.eof());
    Archive::Block packed = blockNamed("packed");
    // A stream reads stored bytes in place, so a compressed block is refused; the raw "movie"
    // block below is accepted.
    EXPECT_EQ(archive.blockOpenStream(packed, stream), AE_BEYOND_FORMAT);
    Archive::Block nothing = blockNamed("nothing");
    EXPECT_EQ(archive.blockOpenStream(nothing, stream), AE_BLOCK_NOT_FOUND);

    Archive::Block movie = blockNamed("movie", "ZOV_VIDEO");
    ASSERT_EQ(archive.blockOpenStream(movie, stream), 0);
    EXPECT_EQ(movie.size, data.size());
    EXPECT_TRUE(stream.isOpen());
    EXPECT_EQ(stream.size(), data.size());

    // Closing every archive leaves this one to its stream.
    ASSERT_EQ(manager().close(0), 0);
    EXPECT_EQ(manager().getCount(), 1);
    ASSERT_EQ(stream.seek(50000), 0);
    ASSERT_EQ(stream.read(buffer, sizeof buffer), int64_t(sizeof buffer));
    EXPECT_EQ(0, std::memcmp(buffer, data.data() + 50000, sizeof buffer));
    // Reading moves the position on: 50000 plus the 64 bytes read.
    EXPECT_EQ(stream.tell(), 50064u);
    EXPECT_EQ(stream.read(nullptr, 4), AE_INVALID);
    EXPECT_EQ(stream.read(buffer, 0), 0);
    // One past the size is refused, while the size itself is a valid position, as the last seek
    // shows. At the end a read returns 0, not an error.
    EXPECT_EQ(stream.seek(data.size() + 1), AE_INVALID);
    ASSERT_EQ(stream.seek(data.size() - 10), 0);
    EXPECT_EQ(stream.read(buffer, sizeof buffer), 10) << "a read stops at the end of the block";
    EXPECT_TRUE(stream.eof());
    EXPECT_EQ(stream.read(buffer, sizeof buffer), 0);
    ASSERT_EQ(stream.seek(data.size()), 0);

    ASSERT_EQ(stream.close(), 0);
    EXPECT_EQ(manager().getCount(), 0) << "the last stream takes the archive with it";
    // The lock file lives as long as the archive does, so its absence shows that closing the
    // stream ended the archive completely.
    EXPECT_FALSE(fs::exists(path + ".lock"));
    EXPECT_EQ(stream.size(), 0u);
    EXPECT_FALSE(stream.isOpen());
}

TEST_F(ArchiveManager, Reports) {
    const string path = at("r.kdc");
    const int id = manager().create(path, 0);
    ASSERT_EQ(addText(*manager().get(id), "a", "abc"), 0);
    ASSERT_TRUE(manager().info(0));
    const std::string log = logText();
    char line[128];
    // The id is formatted in the same way as in the report, with its 0x prefix and a minimum width
    // of 6.
    std::snprintf(line, sizeof line, "|  - KDC id %#6x '%s':\n", id, path.c_str());
    EXPECT_NE(log.find(line), std::string::npos) << log;
    EXPECT_NE(log.find("|    OwnerRefs: 1 - StreamRefs: 0 - Read-only mode: 'no' - Encrypted index: 'no' - "
                       "Encrypted blocks: 'no'\n"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("|    Version: KDCv2.0 - File: '" + std::string(path.c_str()) + "'\n"), std::string::npos)
        << log;
    // The data begins at 131584 and the text "abc" adds 3 bytes, which gives the file size of
    // 131587.
    EXPECT_NE(log.find("|    Index: 1/512 - Active/Deleted: 1/0 - File size: 131587 - Data offset: 131584 - "
                       "Fragmentation: 0.00%\n"),
              std::string::npos)
        << log;

    // Left open at shutdown: the manager warns and closes it.
    Main::terminate();
    EXPECT_NE(logText().find("[ArchiveMgr] Warning: your application has left 1 elements opened."), std::string::npos);
    EXPECT_FALSE(fs::exists(path + ".lock"));
}
