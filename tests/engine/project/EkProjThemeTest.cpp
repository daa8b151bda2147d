#include "engine/project/EkProjTheme.h"
#include "engine/project/EkProjTimeline.h"
#include "engine/project/EkProjVideoClip.h"
#include "engine/project/captions/EkProjTimelineCaption.h"
#include "tests/engine/project/EkProjTestTheme.h"
#include "tests/engine/project/captions/EkCaptionTestSupport.h"
#include "tests/support/EkLogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

namespace {

int32_t roleOf(const CEkProjTransition* transition)
{
    return static_cast<const CEkProjVideoTransition*>(transition)->getVariant();
}

std::string effectOf(const CEkProjAppFx* fx)
{
    return fx->getInstance()->getDescriptor()->getName().constData();
}

// Everything a theme may change, as text: tracks with their clips (the
// objects themselves, times, roles, engine effect ids) and transitions (role
// and effect), the timeline captions with their looks, and the timeline's
// filters for the engine.
std::string EkThemeSnapshot(CEkProjTimeline* timeline)
{
    std::ostringstream out;
    out << "timeline " << timeline->getDuration() << "/" << timeline->getMainContentDuration()
        << "\n";
    for (int t = 0; t < timeline->getVideoTrackCount(); ++t) {
        CEkProjVideoTrack* track = timeline->getVideoTrackByIndex(t);
        out << "track " << t << " " << track->getDuration() << " gap " << track->getThemeTitleGap()
            << "\n";
        for (int i = 0; i < track->getClipCount(); ++i) {
            auto* clip = static_cast<CEkProjVideoClip*>(track->getClipByIndex(i));
            std::vector<int64_t> fx;
            clip->getFxIds(&fx, true);
            out << " clip " << clip << " " << clip->getIndex() << " [" << clip->getInPoint() << ", "
                << clip->getOutPoint() << ") trim " << clip->getTrimIn() << ".."
                << clip->getTrimOut() << " role " << clip->getThemeRole() << " fx " << fx.size()
                << "\n";
            if (const CEkProjTransition* transition = track->getTransitionBySourceClipIndex(i))
                out << " cut " << i << " role " << roleOf(transition) << " " << effectOf(transition)
                    << "\n";
        }
    }
    const CEkProjTimelineFilterList* captions = timeline->filterList(CEkProjTimeline::CaptionList);
    for (CEkProjTimelineFilter* f = captions->first(); f; f = captions->next(f)) {
        auto* caption = static_cast<CEkProjTimelineCaption*>(f);
        out << "caption " << EkStd(caption->getText()) << " [" << caption->getInPoint() << ", "
            << caption->getOutPoint() << ") role " << caption->getRole() << " kind "
            << caption->getStyleKind() << " "
            << EkStd(caption->getInstance()->getStringVal("Description String")) << "\n";
    }
    std::vector<int64_t> ids;
    timeline->getTimelineFilterIds(&ids);
    out << "filters " << ids.size() << "\n";
    return out.str();
}

// Whether the engine settings of the timeline filter mark it as the theme's
// title caption.
bool isMarkedTitle(CEkProjTimeline* timeline, int64_t id)
{
    EkFxRecordingSettings* settings = new EkFxRecordingSettings(0, 0, 0);
    EXPECT_TRUE(timeline->setupTimelineFilterSettings(id, settings));
    const bool marked = std::find(settings->calls.begin(), settings->calls.end(),
                                  "SetParamValue 610 type 3 1") != settings->calls.end();
    settings->Release();
    return marked;
}

// A theme with a 2 s title and trailer, each with a caption, effects on
// every clip, transitions of the three kinds, a timeline filter and music of
// 30 s and 20 s that loops its last file; timelines of clips from 0.
class EkProjThemeTest : public EkCaptionFixture {
protected:
    void SetUp() override
    {
        EkCaptionFixture::SetUp();
        ASSERT_TRUE(videoTrack->removeClip(0, false));
        theme = std::make_unique<EkTestThemePackage>(packageFolder("dress"), 2);
        SEkThemeDescription& d = theme->description;
        d.title = {true,
                   theme->clip("title", 2),
                   CEkString(EkCaptionDescription("height=\"90\" color=\"1,1,0,1\"").c_str()),
                   CEkString("Welcome"),
                   {{CEkString("Sharpen"), {}}}};
        d.trailer = {true,
                     theme->clip("trailer", 2),
                     CEkString(EkCaptionDescription("height=\"40\"").c_str()),
                     CEkString("Bye"),
                     {}};
        d.clipEffects = {EkThemeEntry("Mosaic"),
                         EkThemeEntry("Lut", SEkThemeEntry::ListedPositions, {1})};
        d.transitions = {EkThemeEntry("Mosaic"),
                         EkThemeEntry("Lut", SEkThemeEntry::ListedPositions, {-1}),
                         EkThemeEntry("Sharpen", SEkThemeEntry::PeriodicPositions, {}, 1, 2)};
        d.timelineFilters = {EkThemeEntry("Mosaic")};
        d.musicFiles = {theme->music("music30", 30), theme->music("music20", 20)};
        d.loopLastMusicFile = true;
        theme->writeCaptionStyle(EkCaptionDescription("fontFamily=\"DejaVu Serif\" height=\"60\""));
        context.themePackages["dress"] = theme.get();
    }

    bool apply(bool refresh = false)
    {
        return timeline->applyThemeInternal(CEkString("dress"), refresh);
    }
    CEkProjVideoClip* clipOf(CEkProjVideoTrack* track, int index) const
    {
        return static_cast<CEkProjVideoClip*>(track->getClipByIndex(index));
    }
    CEkProjTimelineCaption* captionWithRole(int32_t role) const
    {
        const CEkProjTimelineFilterList* list = timeline->filterList(CEkProjTimeline::CaptionList);
        for (CEkProjTimelineFilter* f = list->first(); f; f = list->next(f))
            if (static_cast<CEkProjTimelineCaption*>(f)->getRole() == role)
                return static_cast<CEkProjTimelineCaption*>(f);
        return nullptr;
    }
    // "role effect" of every cut of the track, "-" where there is none.
    static std::vector<std::string> cuts(const CEkProjVideoTrack* track)
    {
        std::vector<std::string> all;
        for (int i = 0; i + 1 < track->getClipCount(); ++i) {
            const CEkProjTransition* t = track->getTransitionBySourceClipIndex(i);
            all.push_back(t ? std::to_string(roleOf(t)) + " " + effectOf(t) : "-");
        }
        return all;
    }
    // The engine build's music clips.
    std::vector<std::string> musicClips()
    {
        const int32_t id = context.ensureEngineTimeline(timeline);
        std::vector<std::string> music;
        for (const std::string& call : context.engineTimelines[id]->calls)
            if (call.find(".wav") != std::string::npos)
                music.push_back(call);
        return music;
    }

    std::unique_ptr<EkTestThemePackage> theme;
};

constexpr int64_t kSecond = 1000000;

} // namespace

TEST_F(EkProjThemeTest, ApplyingThenRemovingRestoresTheTimeline)
{
    // Two tracks: the second starts earlier and ends later, so it takes the
    // title and the trailer; the first keeps a gap of the title's length.
    // Their cuts carry default transitions, which is what removing a theme
    // leaves where the theme put its own.
    CEkProjVideoTrack* second = nullptr;
    ASSERT_EQ(timeline->appendVideoTrack(&second), 1);
    CEkProjRef<CEkProjVideoTrack> held(second);
    ASSERT_GE(videoTrack->addClip(CEkString(media().c_str()), kSecond, 0, 3 * kSecond), 0);
    appendClips(videoTrack, {2 * kSecond});
    appendClips(second, {2 * kSecond, 2 * kSecond, 3 * kSecond});
    for (CEkProjVideoTrack* track : {videoTrack, second})
        for (int cut = 0; cut + 1 < track->getClipCount(); ++cut)
            ASSERT_TRUE(track->setBuiltinTransition(cut, CEkString("Fade")));
    CEkProjTimelineCaption* plain = nullptr;
    ASSERT_TRUE(timeline->addTimelineCaption("Note", 3 * kSecond, kSecond, 0, nullptr, false, false,
                                             &plain));
    CEkProjRef<CEkProjTimelineCaption> heldCaption(plain);
    ASSERT_TRUE(plain->applyCaptionStyle(CEkString(), false));
    const std::string before = EkThemeSnapshot(timeline);

    ASSERT_TRUE(apply());
    EXPECT_EQ(EkStd(timeline->getThemePackageId()), "dress");
    // The title starts the second track; the first track's clips moved by
    // its length and the trailer follows the clip that ends last.
    EXPECT_TRUE(second->hasThemeTitle());
    EXPECT_EQ(spans(second).front(), std::make_pair(int64_t(0), 2 * kSecond));
    EXPECT_FALSE(videoTrack->hasThemeTitle());
    EXPECT_EQ(videoTrack->getThemeTitleGap(), 2 * kSecond);
    EXPECT_EQ(spans(videoTrack).front(), std::make_pair(3 * kSecond, 6 * kSecond));
    EXPECT_TRUE(second->hasThemeTrailer());
    EXPECT_FALSE(videoTrack->hasThemeTrailer());
    EXPECT_EQ(spans(second).back(), std::make_pair(9 * kSecond, 11 * kSecond));
    EXPECT_EQ(timeline->getMainContentDuration(), 11 * kSecond);
    // Title and trailer captions over their clips; the caption in the
    // engine's default look took the theme's.
    CEkProjTimelineCaption* title = captionWithRole(1);
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(EkStd(title->getText()), "Welcome");
    EXPECT_EQ(title->getStyleKind(), CEkProjCaption::ThemeStyle);
    EXPECT_EQ(title->getLayout().fontSize, 90.0f);
    EXPECT_EQ(title->getOutPoint(), 2 * kSecond);
    CEkProjTimelineCaption* trailer = captionWithRole(2);
    ASSERT_NE(trailer, nullptr);
    EXPECT_EQ(trailer->getInPoint(), 9 * kSecond);
    EXPECT_EQ(plain->getStyleKind(), CEkProjCaption::ThemeStyle);
    EXPECT_EQ(EkStd(plain->getFontFamily()), "DejaVu Serif");
    EXPECT_TRUE(plain->getStyleId().isEmpty());
    // The title's own effect; the gap counts as position 0 on the first
    // track, so its first clip is position 1 and takes the listed effect.
    std::vector<int64_t> fx;
    clipOf(second, 0)->getFxIds(&fx, true);
    EXPECT_EQ(fx.size(), 1u);
    fx.clear();
    clipOf(videoTrack, 0)->getFxIds(&fx, true);
    EXPECT_EQ(fx.size(), 2u);
    EXPECT_EQ(cuts(second),
              (std::vector<std::string>{"2 Mosaic", "2 Sharpen", "2 Mosaic", "2 Lut"}));
    std::vector<int64_t> ids;
    timeline->getTimelineFilterIds(&ids);
    EXPECT_EQ(ids.size(), 4u);

    timeline->removeThemeInternal();
    EXPECT_TRUE(timeline->getThemePackageId().isEmpty());
    EXPECT_EQ(EkThemeSnapshot(timeline), before);
}
