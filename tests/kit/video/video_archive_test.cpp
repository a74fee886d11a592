// Videos in archives: the ZOV_VIDEO record, streaming in place, writing back to files, and
// the archive manager closing streaming videos before their archives.
#include "video_fixture.h"
#include "media/video/video_record.h"

#include "graphics/resource/record_bytes.h"

using namespace Kestrova;

namespace {

// Stores videos in archives as ZOV_VIDEO blocks and reads them back. A block is a header of 1024
// bytes followed by the unchanged bytes of the video file, and the tests rely on that layout when
// they read fields at fixed offsets or build damaged records by hand. The usual path is to load
// clip.mp4, save it as the block "movie", then load that block as a video that streams from the
// open archive. Closing the archives has to take such videos along.
const uint8_t kKey[] = {'v', 'i', 'd', 'e', 'o', 'k', 'e', 'y'};

}  // namespace

// Adds archive helpers to the video fixture. They use what get() returns straight away, so the id
// passed in must belong to an open archive.
class VideoArchiveTest : public VideoKitTest {
protected:
    ArchiveMgr& archives() { return Main::instance().archiveMgr(); }
    // A new archive holding clip.mp4 as the block "movie".
    int archiveWithClip(const std::string& path, bool withKey) {
        const int archiveId = archives().create(k(path));
        EXPECT_GT(archiveId, 0);
        if (withKey) {
            // The key is set before the video is saved, so the block goes into an archive that
            // already has one.
            EXPECT_EQ(archives().get(archiveId)->setKey(kKey, sizeof kKey), 0);
        }
        // The source video stays loaded after the return. A test that counts videos has to close
        // it first.
        Video& source = *videos().get(load("clip.mp4"));
        EXPECT_EQ(source.save(archiveId, "movie"), 0);
        return archiveId;
    }
    // The bytes of a block, loaded whole.
    std::string blockBytes(int archiveId, const char* name) {
        Archive::Block block;
        std::strcpy(block.name, name);
        std::strcpy(block.type, "ZOV_VIDEO");
        // A block that can't be loaded gives an empty string. Callers that go on with substr(1024)
        // then get an exception from it rather than a false match.
        if (archives().get(archiveId)->blockLoad(block) != 0) return {};
        std::string bytes(reinterpret_cast<const char*>(block.data), size_t(block.size));
        // The bytes were copied into the string above, so the block's own buffer can be given back
        // before returning.
        archives().get(archiveId)->blockFree(block);
        return bytes;
    }
    // Adds a raw ZOV_VIDEO block of the given bytes.
    void addBlock(int archiveId, const char* name, const std::string& bytes) {
        Archive::Block block;
        std::strcpy(block.name, name);
        std::strcpy(block.type, "ZOV_VIDEO");
        block.store = ABS_RAW;
        // The cast only fits the text to the type of the field. The bytes still belong to the
        // caller, whose string outlives the call.
        block.data = reinterpret_cast<uint8_t*>(const_cast<char*>(bytes.data()));
        block.size = bytes.size();
        // A failed ASSERT in a helper leaves only the helper; the calling test carries on.
        ASSERT_EQ(archives().get(archiveId)->blockAdd(block), 0);
    }
};

TEST_F(VideoArchiveTest, ASavedVideoIsStoredRawWithItsHeaderFieldsAtTheirOffsets) {
    const int archiveId = archiveWithClip(dir + "store.kdc", true);
    Archive::Block block;
    std::strcpy(block.name, "movie");
    std::strcpy(block.type, "ZOV_VIDEO");
    ASSERT_GE(archives().get(archiveId)->blockSearch(block), 0);
    EXPECT_EQ(block.store, ABS_RAW);

    const std::string bytes = blockBytes(archiveId, "movie");
    const std::string file = readWholeFile(video("clip.mp4"));
    // Header and file account for the whole block, with no padding or trailer behind them.
    ASSERT_EQ(bytes.size(), 1024 + file.size());
    const auto* b = reinterpret_cast<const uint8_t*>(bytes.data());
    // The first field is the record version; DamagedRecordsAreRefused shows that 9 in its place is
    // refused.
    EXPECT_EQ(RecordBytes::getUInt32(b + 0), 10u);
    // Text fields end at their first zero byte, which is where building a string from the pointer
    // stops.
    EXPECT_EQ(std::string(bytes.data() + 32), video("clip.mp4"));
    EXPECT_EQ(std::string(bytes.data() + 288), "movie");
    EXPECT_EQ(RecordBytes::getInt32(b + 352), 160);
    EXPECT_EQ(RecordBytes::getInt32(b + 356), 120);
    EXPECT_EQ(RecordBytes::getFloat(b + 360), 25.0f);
    // The clip's 2000 ms at 25 frames a second make 50 pictures.
    EXPECT_EQ(RecordBytes::getUInt32(b + 368), 50u);
    EXPECT_EQ(std::string(bytes.data() + 392), "h264");
    EXPECT_EQ(std::string(bytes.data() + 424), "aac");
    EXPECT_EQ(std::string(bytes.data() + 488), "yuv420p");
    EXPECT_EQ(RecordBytes::getInt32(b + 520), int(ATT_MUSIC));
    // Samples of bytes that belong to none of the fields checked above: right after the version,
    // right before the source text, right after the audio tag and at the very end of the header.
    // They must be written as zero.
    for (size_t at : {4u, 31u, 524u, 1023u}) EXPECT_EQ(b[at], 0) << at;
    EXPECT_EQ(bytes.substr(1024), file);
}

TEST_F(VideoArchiveTest, SaveToFileWritesTheOriginalBackByteForByte) {
    const int archiveId = archiveWithClip(dir + "back.kdc", true);
    const int id = videos().load(archiveId, "movie");
    ASSERT_GT(id, 0);
    Video& streamed = *videos().get(id);
    // The target is given without an extension, and the copy is found with ".mp4" added.
    EXPECT_EQ(streamed.saveToFile(k(dir + "out/copy")), 0);
    EXPECT_EQ(sha256(dir + "out/copy.mp4"), sha256(video("clip.mp4")));
    // A copy into the same archive comes from the block itself; its own name is refused.
    EXPECT_EQ(streamed.save(archiveId, "movie"), -2046);
    EXPECT_EQ(streamed.save(archiveId, "movie2"), 0);
    // The comparison starts behind the header, as the two records differ in their block names but
    // must hold the same file.
    EXPECT_EQ(blockBytes(archiveId, "movie2").substr(1024), readWholeFile(video("clip.mp4")));
    // A file video saved onto its own source writes nothing.
    Video& file = *videos().get(videos().loadFromFile(k(video("clip.mp4"))));
    EXPECT_EQ(file.saveToFile(k(video("clip.mp4"))), 0);
    // Matroska has no extension of its own: mp4 is appended.
    Video& mkv = *videos().get(load("flat_full.mkv"));
    EXPECT_EQ(mkv.saveToFile(k(dir + "flat")), 0);
    EXPECT_EQ(sha256(dir + "flat.mp4"), sha256(video("flat_full.mkv")));
    EXPECT_EQ(mkv.saveToFile(""), -511);
}

TEST_F(VideoArchiveTest, AStreamedVideoPlaysSeeksAndClosesBeforeItsArchive) {
    const std::string path = dir + "stream.kdc";
    // The helper leaves both the archive and its source video open. Both are closed here, so the
    // load by path below has to open the archive itself, which the count of 1 confirms.
    archives().close(archiveWithClip(path, false));
    videos().close(0);
    const int id = videos().load(k(path), "movie");
    ASSERT_GT(id, 0);
    Video& v = *videos().get(id);
    EXPECT_EQ(archives().getCount(), 1);
    EXPECT_TRUE(v.hasAudio());
    EXPECT_EQ(v.getDuration(), 2000);
    ASSERT_EQ(v.play(0), 0);
    EXPECT_FALSE(v.hasAudioError());
    EXPECT_GT(videoOf(id).audioTrackId, 0);
    tick(5, 0.04f);
    EXPECT_TRUE(v.seek(1500));
    const AVStream* stream = videoOf(id).demuxer->streams[videoOf(id).videoStream];
    // Pictures are 40 ms apart at 25 frames a second, so 1500 falls within picture 37, which
    // starts at 37 * 40 = 1480.
    EXPECT_EQ(streamTimeMs(stream, videoOf(id).currentPts), 1480);
    // Stills are refused with -2047 while a video plays, so the pause has to come before
    // decodeFrameAt.
    EXPECT_TRUE(v.pause());
    SDL_Surface* still = nullptr;
    ASSERT_EQ(v.decodeFrameAt(200, &still), 0);
    SDL_DestroySurface(still);
    EXPECT_TRUE(v.info(1));
    EXPECT_NE(logText().find("Mode: KDC stream"), std::string::npos);

    // The custom I/O answers the size of the container, not of the block.
    EXPECT_EQ(videoBlockSeek(&videoOf(id).pictureStream, 0, AVSEEK_SIZE),
              int64_t(std::filesystem::file_size(video("clip.mp4"))));

    // Id 0 closes all archives. The streaming video and its audio track are never closed by the
    // test itself, so the zero counts below show that they went with the archive.
    EXPECT_EQ(archives().close(0), 0);
    EXPECT_EQ(videos().getCount(), 0);
    EXPECT_EQ(archives().getCount(), 0);
    EXPECT_EQ(tracks().getCount(), 0);
}

TEST_F(VideoArchiveTest, DamagedRecordsAreRefused) {
    const int archiveId = archives().create(k(dir + "damaged.kdc"));
    // The smallest header that still loads: zeros apart from the version at 0 and the audio tag at
    // 520. The "good" block proves it is enough, so each damaged one fails for its own defect.
    std::string header(1024, '\0');
    RecordBytes::putUInt32(reinterpret_cast<uint8_t*>(header.data()), 10);
    RecordBytes::putInt32(reinterpret_cast<uint8_t*>(header.data()) + 520, ATT_SFX);
    const std::string file = readWholeFile(video("silent.mp4"));
    std::string badTag = header + file;
    badTag[520] = 0;
    std::string badVersion = header + file;
    badVersion[0] = 9;
    addBlock(archiveId, "bare", header);
    addBlock(archiveId, "badtag", badTag);
    addBlock(archiveId, "badversion", badVersion);
    addBlock(archiveId, "truncated", header + file.substr(0, file.size() / 3));
    addBlock(archiveId, "garbage", header + std::string(5000, '\x5a'));
    addBlock(archiveId, "good", header + file);
    // Damage of each kind, and a name that was never added, give the same code. Only the log tells
    // the reasons apart.
    for (const char* name : {"bare", "badtag", "badversion", "truncated", "garbage", "nosuch"})
        EXPECT_EQ(videos().load(archiveId, name), -767) << name;
    EXPECT_NE(logText().find("[Video] Error: KDC video 'badtag' has an invalid audio tag 0.\n"), std::string::npos);
    EXPECT_EQ(videos().getCount(), 0);
    // The name exists in the open archive, so this code comes from the archive id, which belongs
    // to none.
    EXPECT_EQ(videos().load(0x02000999, "good"), EC_NOT_OPEN);
    const int good = videos().load(archiveId, "good");
    ASSERT_GT(good, 0);
    EXPECT_EQ(videos().get(good)->getTag(), ATT_SFX);
    // Without a source text the block name stands in.
    EXPECT_EQ(videoOf(good).sourceText, "good");
    EXPECT_TRUE(videos().exists(archiveId, "good"));
    // A block can't be removed while a video loaded from it is still open. "bare" never became a
    // video, so it can go.
    EXPECT_EQ(videos().remove(archiveId, "good"), -2047);
    EXPECT_EQ(videos().remove(archiveId, "bare"), 0);
    EXPECT_FALSE(videos().exists(archiveId, "bare"));
}
