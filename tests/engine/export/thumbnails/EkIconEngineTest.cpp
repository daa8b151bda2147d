#include "engine/export/thumbnails/EkIconEngine.h"
#include "engine/export/thumbnails/EkCountedPtr.h"
#include "tests/engine/export/thumbnails/EkThumbnailTestSupport.h"
#include "tests/engine/media/EkMediaTestSupport.h"
#include "tests/support/EkLogCapture.h"

#include <cstdlib>
#include <memory>

namespace {

using IconGetter = EkCountedPtr<EkRecordingIconGetter>;

IconGetter newGetter()
{
    return IconGetter(new EkRecordingIconGetter);
}

// testsrc2 tagged BT.709 (so that ffmpeg's references convert as the engine
// does), H.264 with a key frame every two seconds.
std::string videoOptions()
{
    return "-c:v libx264 -preset ultrafast -pix_fmt yuv420p -g 50 -keyint_min 50 "
           "-sc_threshold 0 -colorspace bt709 -color_primaries bt709 -color_trc bt709";
}

std::string makeVideo(const std::string& name, const std::string& size, double seconds,
                      const std::string& extra = {})
{
    return EkMakeVideos(size, seconds, 25, {{name, videoOptions() + " " + extra}})[0];
}

class EkIconEngineTest : public testing::Test {
protected:
    void SetUp() override { EkPrepareThumbnailTests(); }

    // Requests and spins until the icon is delivered; null when it is not.
    const EkRecordingIconGetter::Delivery* iconOf(CEkIconEngine* engine,
                                                  EkRecordingIconGetter* getter,
                                                  const std::string& path, int64_t time,
                                                  uint32_t flags = 0)
    {
        const int64_t id = engine->getIcon(getter, CEkString(path.c_str()), time, flags);
        EXPECT_GT(id, 0);
        EXPECT_TRUE(EkSpinUntil([&] { return getter->delivered(id); })) << path;
        return getter->find(id);
    }
};

} // namespace

// Frames of a 1080p file (blurred, so that the engine's bilinear scaling and
// ffmpeg's area scaling see the same picture). The reader takes the first
// frame that comes within 100 ms of the time, so 3 s gives the frame at
// 2.92 s, as ffmpeg shows it. A keyframe request gives the key frame ffprobe
// lists before 3 s; a time past the end gives the frame at the duration; a
// file turned by 90 degrees gives the turned picture.
TEST_F(EkIconEngineTest, VideoFramesMatchFfmpeg)
{
    const std::string blurred = videoOptions() + " -vf gblur=sigma=6";
    const std::vector<std::string> paths =
        EkMakeVideos("1920x1080", 4.0, 25, {{"plain.mp4", blurred}, {"turned.mp4", blurred}});
    EkSetMp4Rotation(paths[1], 90);
    const std::string keyframes =
        EkReadCommandOutput("ffprobe -v error -select_streams v -skip_frame nokey -show_entries "
                            "frame=pts_time -of csv=p=0 '" +
                            paths[0] + "'");
    ASSERT_NE(keyframes.find("2.000000"), std::string::npos) << keyframes;
    const auto reference = [&](const std::string& path, const char* time, const char* size) {
        return EkReferenceFrame(path, std::string("-ss ") + time,
                                std::string("scale=") + size + ":flags=area");
    };

    CEkIconEngine engine(160);
    EXPECT_EQ(engine.iconSize(), 160);
    const IconGetter getter = newGetter();

    // The keyframe first: a frame decoded earlier within 100 ms is reused
    // whatever the flags say.
    const auto* key = iconOf(&engine, getter.get(), paths[0], 3000000, EkIconFlagKeyframe);
    ASSERT_NE(key, nullptr);
    EXPECT_EQ(key->timestamp, 3000000);
    EXPECT_GE(EkIconPsnr(key->image, reference(paths[0], "2", "284:160")), 30.0);
    EXPECT_LT(EkIconPsnr(key->image, reference(paths[0], "2.92", "284:160")), 30.0);

    const auto* exact = iconOf(&engine, getter.get(), paths[0], 3000000);
    ASSERT_NE(exact, nullptr);
    EXPECT_EQ(exact->image.size(), QSize(284, 160));
    EXPECT_EQ(exact->timestamp, 3000000);
    EXPECT_GE(EkIconPsnr(exact->image, reference(paths[0], "2.92", "284:160")), 30.0);

    const auto* late = iconOf(&engine, getter.get(), paths[0], 100000000);
    ASSERT_NE(late, nullptr);
    EXPECT_GE(EkIconPsnr(late->image, reference(paths[0], "3.92", "284:160")), 30.0);

    const auto* turned = iconOf(&engine, getter.get(), paths[1], 3000000);
    ASSERT_NE(turned, nullptr);
    EXPECT_EQ(turned->image.size(), QSize(160, 284));
    EXPECT_GE(EkIconPsnr(turned->image, reference(paths[1], "2.92", "160:284")), 30.0);
}

// A file without colour tags is read as the players read it: standard
// definition as BT.601, which is also what ffmpeg converts it with.
TEST_F(EkIconEngineTest, UntaggedStandardDefinitionReadsAsBt601)
{
    const std::string path = EkMakeVideos(
        "640x360", 1.0, 25,
        {{"untagged.mp4", "-c:v libx264 -preset ultrafast -pix_fmt yuv420p -vf gblur=sigma=6"}})[0];
    CEkIconEngine engine(160);
    const IconGetter getter = newGetter();
    const auto* icon = iconOf(&engine, getter.get(), path, 0);
    ASSERT_NE(icon, nullptr);
    EXPECT_GE(EkIconPsnr(icon->image, EkReferenceFrame(path, "", "scale=284:160:flags=area")),
              33.0);
}

// The displayed aspect survives: a 4:3 pixel aspect ratio crops the centre
// (from a column rounded down to 16) of what is shown, and a large JPEG is
// decoded with its shorter side at the icon size.
TEST_F(EkIconEngineTest, AspectIsKept)
{
    const std::string anamorphic =
        makeVideo("sar.mp4", "720x576", 1.0, "-vf gblur=sigma=3,setsar=4/3");
    const std::string photo =
        EkMakeFile("photo.jpg", "convert -size 4000x3000 gradient:red-blue -fill white "
                                "-draw 'rectangle 1000,1000 3000,2000'");
    CEkIconEngine engine(160);
    const IconGetter getter = newGetter();

    const auto* wide = iconOf(&engine, getter.get(), anamorphic, 0);
    ASSERT_NE(wide, nullptr);
    EXPECT_EQ(wide->image.size(), QSize(200, 160));
    EXPECT_GE(
        EkIconPsnr(wide->image, EkReferenceFrame(anamorphic, "-ss 0",
                                                 "crop=540:576:80:0,scale=200:160:flags=area")),
        30.0);

    const auto* still = iconOf(&engine, getter.get(), photo, 0);
    ASSERT_NE(still, nullptr);
    EXPECT_EQ(still->image.height(), 160);
    EXPECT_NEAR(still->image.width(), 213, 1);
    // Cached like a video icon.
    CEkIconImage* cached = nullptr;
    EXPECT_TRUE(engine.getIconFromCache(CEkString(photo.c_str()), 0, &cached, 0));
    ASSERT_NE(cached, nullptr);
    EXPECT_EQ(cached->size(), still->image.size());
    cached->release();
}

// The icon size is rounded up to even and kept within 64 to 512.
TEST_F(EkIconEngineTest, IconSizeIsEvenAndBounded)
{
    const std::string video = makeVideo("small.mp4", "320x180", 1.0);
    const struct {
        int32_t requested;
        QSize icon;
    } cases[] = {{63, {114, 64}}, {161, {288, 162}}, {1000, {910, 512}}};
    for (const auto& c : cases) {
        CEkIconEngine engine(c.requested);
        const IconGetter getter = newGetter();
        const auto* icon = iconOf(&engine, getter.get(), video, 0);
        ASSERT_NE(icon, nullptr) << c.requested;
        EXPECT_EQ(icon->image.size(), c.icon) << c.requested;
    }
}

// "EK_MAX_ICON_READER" takes 1 to 127; anything else keeps 64.
TEST_F(EkIconEngineTest, ReaderLimitFromEnvironment)
{
    const struct {
        const char* value;
        const char* logged;
    } cases[] = {{"127", "max file reader in icon Engine:127"},
                 {"128", "max file reader in icon Engine:64"},
                 {"0", "max file reader in icon Engine:64"}};
    for (const auto& c : cases) {
        EkLogCapture log;
        EkSetLogFilterLevel(3);
        setenv("EK_MAX_ICON_READER", c.value, 1);
        {
            CEkIconEngine engine(160);
        }
        unsetenv("EK_MAX_ICON_READER");
        EXPECT_TRUE(log.contains(c.logged)) << c.value << "\n" << log.text();
    }
}

// A time within 33333 microseconds of a delivered icon is answered inside
// getIcon, stamped with the asked time; keyframe requests have keys of their
// own; invalid requests are refused with id 0.
TEST_F(EkIconEngineTest, CacheHitsAndRefusals)
{
    const std::string video = makeVideo("hits.mp4", "320x180", 2.0);
    const CEkString path(video.c_str());
    CEkIconEngine engine(160);
    const IconGetter getter = newGetter();
    ASSERT_NE(iconOf(&engine, getter.get(), video, 1000000), nullptr);

    const size_t before = getter->deliveries.size();
    const int64_t hit = engine.getIcon(getter.get(), path, 1030000, 0);
    ASSERT_EQ(getter->deliveries.size(), before + 1);
    EXPECT_EQ(getter->deliveries.back().taskId, hit);
    EXPECT_EQ(getter->deliveries.back().timestamp, 1030000);
    EXPECT_EQ(getter->deliveries.back().image, getter->deliveries.front().image);

    CEkIconImage* cached = nullptr;
    EXPECT_FALSE(engine.getIconFromCache(path, 1040000, &cached, 0));
    EXPECT_FALSE(engine.getIconFromCache(path, 1000000, &cached, EkIconFlagKeyframe));
    EXPECT_EQ(cached, nullptr);
    EXPECT_TRUE(engine.getIconFromCache(path, 966667, &cached, 0));
    EXPECT_EQ(cached->timestamp(), 966667);
    cached->release();
    EXPECT_FALSE(engine.getIconFromCache(path, 1000000, nullptr, 0));

    EXPECT_EQ(engine.getIcon(nullptr, path, 0, 0), 0);
    EXPECT_EQ(engine.getIcon(getter.get(), CEkString(), 0, 0), 0);
    EXPECT_EQ(engine.getIcon(getter.get(), path, -1, 0), 0);
    // Ids go on from the last one taken.
    EXPECT_EQ(engine.getIcon(getter.get(), path, 1000000, 0), hit + 1);
}

// Makes one icon, then parks the worker in the open of a pipe: that icon
// waits undelivered and later requests stay pending until unpark.
class EkParkedIconWorker {
public:
    EkParkedIconWorker(CEkIconEngine* engine, CEkIconGetter* getter, const CEkString& path)
        : m_gate(EkTestFolder() + "/blocker.mp4"), made(engine->getIcon(getter, path, 0, 0))
    {
        engine->getIcon(getter, CEkString(m_gate.path().c_str()), 0, 0);
        m_writer = m_gate.waitForReader();
        EXPECT_GE(m_writer, 0);
    }
    void unpark()
    {
        close(m_writer);
        m_gate.releaseAll();
    }

private:
    EkFifoGate m_gate;
    int m_writer = -1;

public:
    const int64_t made;
};

// Equal pending requests of one getter merge (flags aside); another
// getter's do not. Cancelling by id, by getter and all at once withdraws
// only pending requests: the icon already made is still delivered, and later
// requests are served.
TEST_F(EkIconEngineTest, MergingAndCancellation)
{
    const std::string video = makeVideo("queue.mp4", "320x180", 2.0);
    const CEkString path(video.c_str());
    CEkIconEngine engine(64);
    const IconGetter first = newGetter();
    const IconGetter second = newGetter();

    EkParkedIconWorker parked(&engine, first.get(), path);
    const int64_t merged = engine.getIcon(first.get(), path, 500000, 0);
    EXPECT_EQ(engine.getIcon(first.get(), path, 500000, EkIconFlagKeyframe), merged);
    const int64_t apart = engine.getIcon(second.get(), path, 500000, 0);
    EXPECT_NE(apart, merged);
    const int64_t withdrawn = engine.getIcon(first.get(), path, 1000000, 0);
    engine.getIcon(second.get(), path, 1500000, 0);
    engine.cancelTask(withdrawn);
    engine.cancelGetterTasks(second.get());
    engine.cancelGetterTasks(nullptr);
    const int64_t last = engine.getIcon(first.get(), path, 1200000, 0);
    parked.unpark();

    ASSERT_TRUE(EkSpinUntil([&] { return first->delivered(last); }));
    EXPECT_TRUE(first->delivered(parked.made));
    EXPECT_TRUE(first->delivered(merged));
    EXPECT_FALSE(first->delivered(withdrawn));
    EXPECT_EQ(first->deliveries.size(), 3u);
    EXPECT_TRUE(second->deliveries.empty());
}

TEST_F(EkIconEngineTest, CancelAllKeepsWhatIsMade)
{
    const std::string video = makeVideo("all.mp4", "320x180", 2.0);
    const CEkString path(video.c_str());
    CEkIconEngine engine(64);
    const IconGetter getter = newGetter();

    EkParkedIconWorker parked(&engine, getter.get(), path);
    const int64_t a = engine.getIcon(getter.get(), path, 500000, 0);
    const int64_t b = engine.getIcon(getter.get(), path, 1000000, 0);
    engine.cancelTask(0);
    parked.unpark();

    const int64_t later = engine.getIcon(getter.get(), path, 1500000, 0);
    ASSERT_TRUE(EkSpinUntil([&] { return getter->delivered(later); }));
    EXPECT_TRUE(getter->delivered(parked.made));
    EXPECT_FALSE(getter->delivered(a));
    EXPECT_FALSE(getter->delivered(b));
}

// The 129th icon evicts the least recently used one; a cache lookup makes
// an entry the most recently used.
TEST_F(EkIconEngineTest, CacheKeeps128Icons)
{
    const std::string video = makeVideo("many.mp4", "64x36", 10.5);
    const CEkString path(video.c_str());
    CEkIconEngine engine(64);
    const IconGetter getter = newGetter();
    const auto timeOf = [](int i) { return int64_t(i) * 80000; };
    int64_t lastId = 0;
    for (int i = 0; i < 128; ++i)
        lastId = engine.getIcon(getter.get(), path, timeOf(i), 0);
    ASSERT_TRUE(EkSpinUntil([&] { return getter->delivered(lastId); }));
    ASSERT_EQ(getter->deliveries.size(), 128u);

    CEkIconImage* icon = nullptr;
    ASSERT_TRUE(engine.getIconFromCache(path, timeOf(0), &icon, 0));
    icon->release();
    const int64_t extra = engine.getIcon(getter.get(), path, timeOf(128), 0);
    ASSERT_TRUE(EkSpinUntil([&] { return getter->delivered(extra); }));

    EXPECT_TRUE(engine.getIconFromCache(path, timeOf(0), &icon, 0));
    if (icon)
        icon->release();
    EXPECT_FALSE(engine.getIconFromCache(path, timeOf(1), &icon, 0));
    EXPECT_TRUE(engine.getIconFromCache(path, timeOf(2), &icon, 0));
    if (icon)
        icon->release();
}

// Missing, corrupt, empty and non-media files give no icon and no callback;
// the next request is served.
TEST_F(EkIconEngineTest, BadFilesAreDropped)
{
    const std::string folder = EkTestFolder();
    const std::string video = makeVideo("good.mp4", "320x180", 1.0);
    std::ofstream(folder + "/empty.mp4").close();
    std::ofstream(folder + "/notes.txt") << "not a media file\n";
    std::ofstream(folder + "/broken.jpg") << "not a picture";
    const std::string bytes = EkReadFileBytes(video);
    std::ofstream(folder + "/corrupt.mp4", std::ios::binary) << bytes.substr(0, bytes.size() / 3);
    std::ofstream(folder + "/garbage.mp4", std::ios::binary) << std::string(4096, '\x5a');

    CEkIconEngine engine(64);
    const IconGetter getter = newGetter();
    for (const char* name :
         {"missing.mp4", "empty.mp4", "notes.txt", "broken.jpg", "corrupt.mp4", "garbage.mp4"})
        EXPECT_GT(engine.getIcon(getter.get(), CEkString((folder + "/" + name).c_str()), 0, 0), 0);
    const int64_t good = engine.getIcon(getter.get(), CEkString(video.c_str()), 0, 0);
    ASSERT_TRUE(EkSpinUntil([&] { return getter->delivered(good); }));
    EXPECT_EQ(getter->deliveries.size(), 1u);
}

// An engine destroyed with work queued stops its reads and returns; nothing
// is delivered afterwards.
TEST_F(EkIconEngineTest, DestroyedWhileWorking)
{
    const std::string video = makeVideo("busy.mp4", "1280x720", 4.0);
    const IconGetter getter = newGetter();
    {
        CEkIconEngine engine(160);
        for (int i = 0; i < 20; ++i)
            engine.getIcon(getter.get(), CEkString(video.c_str()), int64_t(i) * 190000, 0);
    }
    QCoreApplication::processEvents();
    EXPECT_TRUE(getter->deliveries.empty());
}
