/*
 * Makes one short clip, packs a copy of it into a registered resource tree, and probes and decodes
 * it under both names. The disk path supplies the expected values, so apart from the keyframe
 * interval nothing about the clip is hard-coded. The tree must stay registered for as long as the
 * resource path is in use.
 */
#include "engine/media/probing/EkMediaProbing.h"

#include "tests/engine/io/resources/EkResourceTestTrees.h"
#include "tests/engine/media/ffmpeg/EkVideoReaderTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>

// Media inside the engine's resource trees read through the engine-file
// FFmpeg I/O decode as the same file on disk.
TEST(EkResourceMediaTest, ResourceMediaDecodeAsTheFileOnDisk)
{
    namespace rt = EkResourceTest;
    const rt::fs::path folder = rt::scratchFolder("media");
    const std::string disk = EkMakeVideos("64x48", 1, 25, {{"clip.mp4", "-c:v libx264 -g 12"}})[0];
    rt::fs::create_directories(folder / "media");
    rt::fs::copy_file(disk, folder / "media" / "clip.mp4");
    const rt::PackedTree tree = rt::packFolder(folder, false);
    ASSERT_TRUE(tree.registerTree());
    const std::string resource = ":/media/clip.mp4";

    SEkAVFileInfo fromDisk;
    SEkAVFileInfo fromResource;
    ASSERT_TRUE(EkGetAVFileInfo(CEkString(disk.c_str()), &fromDisk, false, 0, nullptr));
    ASSERT_TRUE(EkGetAVFileInfo(CEkString(resource.c_str()), &fromResource, false, 0, nullptr));
    // Comparing raw bytes covers the whole struct, so a field added to it later is checked here
    // too.
    EXPECT_EQ(std::memcmp(&fromDisk.videoStreamInfo, &fromResource.videoStreamInfo,
                          sizeof(SEkVideoStreamInfo)),
              0);
    EXPECT_EQ(fromDisk.duration, fromResource.duration);

    IEkAVFileExtraInfo* keyframes = nullptr;
    ASSERT_TRUE(DetectVideoFileKeyframeInterval(CEkString(resource.c_str()), true, &keyframes));
    EXPECT_EQ(keyframes->GetMaxGopSize(), 12);
    keyframes->Release();

    EkReaderMaker maker;
    EkReaderRef diskReader = maker.open(disk);
    EkReaderRef resourceReader = maker.open(resource);
    ASSERT_TRUE(diskReader && resourceReader);
    // The times jump back and forth, for example from 520000 to 120000, so both readers must also
    // return to earlier pictures instead of just decoding onwards.
    for (int64_t time : {0, 520000, 120000, 960000, 40000}) {
        IEkVideoFrame* a = nullptr;
        IEkVideoFrame* b = nullptr;
        ASSERT_EQ(diskReader->GetFrameAtTime(time, 0, nullptr, 0, nullptr, &a), EkOk);
        ASSERT_EQ(resourceReader->GetFrameAtTime(time, 0, nullptr, 0, nullptr, &b), EkOk);
        EXPECT_EQ(a->GetTimestamp(), b->GetTimestamp());
        EXPECT_EQ(EkFrameMd5(a), EkFrameMd5(b)) << time;
        a->Release();
        b->Release();
    }
    // The reader goes first, so that it no longer uses the tree when that is unregistered.
    resourceReader.reset();
    EXPECT_TRUE(tree.unregisterTree());
}
