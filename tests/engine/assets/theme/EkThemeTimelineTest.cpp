// An installed theme dressing a timeline of the project: the package is
// installed through the context's manager, the timeline lives on the real
// streaming context, and what the engine would build is read from the
// project's engine description.

#include "engine/project/EkClipCallback.h"
#include "engine/project/EkProjTimeline.h"
#include "engine/project/EkProjVideoClip.h"
#include "engine/project/EkProjVideoTrack.h"
#include "engine/project/captions/EkProjTimelineCaption.h"
#include "engine/project/effects/EkAppFxDesc.h"
#include "engine/project/effects/EkAppFxInstance.h"
#include "tests/engine/assets/theme/EkThemeTestSupport.h"
#include "tests/engine/project/EkRecordingEngineTimeline.h"
#include "tests/support/EkTestTimes.h"

namespace {

const char* const kTimelineBody = R"(
<title file="title.mp4"><filterList><filter name="Vignette"/></filterList></title>
<trailer file="trailer.mp4"/>
<clips><filterList>
  <filter name="Mosaic" occurrence="indices" indices="0,2,-1"/>
  <filter name="Vignette" occurrence="period" firstIndex="1" period="2"/>
</filterList></clips>
<transitionList>
  <transition name="Fade" occurrence="all"/>
  <transition name="Storyboard Wipe" occurrence="period" firstIndex="1" period="2"/>
</transitionList>
<musicTrack repeatLast="true"><music file="a.m4a"/><music file="b.m4a"/></musicTrack>
)";

// The effect names a clip hands the engine, in order.
std::vector<std::string> effectsOf(SEkClipCallback* clip)
{
    std::vector<int64_t> ids;
    clip->getFxIds(&ids, true);
    std::vector<std::string> names;
    for (int64_t id : ids) {
        SEkClipFxInfo info;
        if (clip->getFxInfo(id, &info, true) && info.instance)
            names.emplace_back(info.instance->getDescriptor()->getName().constData());
    }
    return names;
}

class EkThemeTimelineTest : public EkThemeTestBase {
protected:
    // A media file made by ffmpeg in the test's folder.
    std::string media(const std::string& name, const std::string& input, int seconds)
    {
        const std::string path = folder + "/src/" + name;
        EkAssetRun("ffmpeg -v error -y " + input + " -t " + std::to_string(seconds) + " '" + path +
                   "'");
        return path;
    }
    std::string video(const std::string& name, int seconds)
    {
        return media(name, "-f lavfi -i testsrc2=size=320x180:rate=25 -pix_fmt yuv420p", seconds);
    }
    std::string music(const std::string& name, int seconds)
    {
        return media(name, "-f lavfi -i sine=frequency=440:sample_rate=48000", seconds);
    }
};

} // namespace

// Three clips of 2 s: the title and trailer clips frame them with their
// captions in the theme's texts, the clips carry the effects of their
// positions (0,-1 the first and last, period 2 from 1 the middle one), the
// period transition wins over "all" at the cuts it names, and the music
// fills the main content, repeating its last file.
TEST_F(EkThemeTimelineTest, AThreeClipTimelineIsDressedInTheEngineBuild)
{
    const std::map<std::string, std::string> files = {
        {"head-caption-style.xml", EkThemeCaptionStyle("Welcome")},
        {"tail-caption-style.xml", EkThemeCaptionStyle("Goodbye")},
        {"title.mp4", EkReadWhole(video("title.mp4", 2))},
        {"trailer.mp4", EkReadWhole(video("trailer.mp4", 2))},
        {"a.m4a", EkReadWhole(music("a.m4a", 3))},
        {"b.m4a", EkReadWhole(music("b.m4a", 4))}};
    ASSERT_NE(installTheme(31, kTimelineBody, files), nullptr);
    const std::string clip = video("clip.mp4", 2);

    SEkVideoResolution resolution;
    resolution.imageWidth = 1280;
    resolution.imageHeight = 720;
    auto* timeline = new CEkProjTimeline(context.get(), resolution, SEkRational{25, 1},
                                         SEkAudioResolution{48000, 1, 2}, 0);
    CEkProjVideoTrack* track = nullptr;
    ASSERT_EQ(timeline->appendVideoTrack(&track), 0);
    ASSERT_EQ(timeline->appendAudioTrack(), 0);
    for (int i = 0; i < 3; ++i)
        ASSERT_EQ(track->appendClip(EkStr(clip)), i);
    // The timeline holds the track; the reference handed out is the test's.
    track->release();
    ASSERT_TRUE(timeline->applyThemeInternal(EkStr(EkTestPackageId(31)), false));

    EkRecordingEngineTimeline engine;
    ASSERT_TRUE(timeline->createEngineTimeline(&engine, {{timeline, 1}}));
    // The music goes on an audio track of its own after the video track's.
    // clang-format off
    EXPECT_EQ(engine.calls, (std::vector<std::string>{
        "video track 0",
        "audio track 0",
        "video 0 [0, 2000000) trim [0, 2000000) repeat 0 title.mp4",
        "video 0 [2000000, 4000000) trim [0, 2000000) repeat 0 clip.mp4",
        "video 0 [4000000, 6000000) trim [0, 2000000) repeat 0 clip.mp4",
        "video 0 [6000000, 8000000) trim [0, 2000000) repeat 0 clip.mp4",
        "video 0 [8000000, 10000000) trim [0, 2000000) repeat 0 trailer.mp4",
        "video transition 0 after 0 [1500000, 2500000) video fade",
        "video transition 0 after 2000000 [3500000, 4500000) storyboard wipe",
        "video transition 0 after 4000000 [5500000, 6500000) video fade",
        "video transition 0 after 6000000 [7500000, 8500000) storyboard wipe",
        "audio track 1",
        "audio track 2",
        "audio 2 [0, 3000000) trim [0, 3000000) stream -1 a.m4a",
        "audio 2 [3000000, 7000000) trim [0, 4000000) stream -1 b.m4a",
        "audio 2 [7000000, 10000000) trim [0, 3000000) stream -1 b.m4a"}));
    // clang-format on

    // Title and trailer count as positions 0 and 4 of five and take their
    // own effects; the clips between are positions 1 to 3.
    using Names = std::vector<std::string>;
    const std::vector<Names> perClip = {{"Vignette"}, {"Vignette"}, {"Mosaic"}, {"Vignette"}, {}};
    ASSERT_GE(engine.clipCallbacks.size(), perClip.size());
    for (size_t i = 0; i < perClip.size(); ++i)
        EXPECT_EQ(effectsOf(engine.clipCallbacks[i]), perClip[i]) << "clip " << i;

    std::vector<std::string> captionSpans;
    const CEkProjTimelineFilterList* captions = timeline->filterList(CEkProjTimeline::CaptionList);
    for (CEkProjTimelineFilter* f = captions->first(); f; f = captions->next(f)) {
        auto* caption = static_cast<CEkProjTimelineCaption*>(f);
        captionSpans.push_back(EkU8(caption->getText()) + " " +
                               std::to_string(caption->getInPoint()) + " " +
                               std::to_string(caption->getOutPoint()));
    }
    EXPECT_EQ(captionSpans,
              (std::vector<std::string>{"Welcome 0 2000000", "Goodbye 8000000 10000000"}));
    timeline->detach(context.get());
    timeline->release();
}
