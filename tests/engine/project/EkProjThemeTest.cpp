#include "engine/project/EkProjTheme.h"
#include "engine/project/EkProjTimeline.h"
#include "engine/project/EkProjVideoClip.h"
#include "engine/project/captions/EkProjTimelineCaption.h"
#include "tests/engine/project/EkProjTestTheme.h"
#include "tests/engine/project/captions/EkCaptionTestSupport.h"
#include "tests/support/EkLogCapture.h"
#include "tests/support/EkTestTimes.h"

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
                   {{CEkString("Sharpen"), {}, {}, {}}}};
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

TEST_F(EkProjThemeTest, MusicLoopsItsLastFileToTheEndOfTheMainContent)
{
    // Title 2 s, clips of 66 s, trailer 2 s: 70 s of main content.
    appendClips(videoTrack, {10 * kSecond, 10 * kSecond, 10 * kSecond, 10 * kSecond, 10 * kSecond,
                             10 * kSecond, 6 * kSecond});
    ASSERT_TRUE(apply());
    ASSERT_EQ(timeline->getMainContentDuration(), 70 * kSecond);
    // The music goes to an engine audio track of its own after the tracks'.
    const std::vector<std::string> looping{
        "audio 2 [0, 30000000) trim [0, 30000000) stream -1 music30.wav",
        "audio 2 [30000000, 50000000) trim [0, 20000000) stream -1 music20.wav",
        "audio 2 [50000000, 70000000) trim [0, 20000000) stream -1 music20.wav"};
    EXPECT_EQ(musicClips(), looping);

    // Without the flag the first file comes again, cut at the end.
    theme->description.loopLastMusicFile = false;
    timeline->notifyTimelineChanged(timeline);
    EXPECT_EQ(musicClips().back(),
              "audio 2 [50000000, 70000000) trim [0, 20000000) stream -1 music30.wav");

    // The music callback plays the file through the context at the
    // timeline's music gains.
    SEkClipCallback* callback = context.engineTimelines.begin()->second->clipCallbacks.back();
    SEkAVFileInfo info;
    ASSERT_TRUE(callback->getAVFileInfo(&info));
    EXPECT_EQ(info.duration, 30 * kSecond);
    timeline->setMusicVolumeGain(0.5f, 2.0f);
    float left = 0.0f;
    float right = 0.0f;
    callback->getAudioGains(&left, &right, 60 * kSecond);
    EXPECT_FLOAT_EQ(left, 0.5f);
    EXPECT_FLOAT_EQ(right, 2.0f);

    // Files without sound or that cannot be read do not play.
    theme->description.musicFiles = {theme->clip("title", 2), CEkString("missing.wav")};
    timeline->notifyTimelineChanged(timeline);
    EXPECT_TRUE(musicClips().empty());
}

TEST_F(EkProjThemeTest, TransitionsByPriorityKeepTheUsersOwn)
{
    appendClips(videoTrack, {2 * kSecond, 2 * kSecond, 2 * kSecond, 2 * kSecond});
    // A gap before the last clip: no cut there.
    ASSERT_TRUE(videoTrack->changeClipInPoint(3, 7 * kSecond, false, true));
    ASSERT_TRUE(videoTrack->setBuiltinTransition(1, CEkString("Storyboard Wipe")));
    ASSERT_TRUE(apply());
    // Title, four clips and the trailer: cuts 0 to 4, the one before the gap
    // (3) without a transition. Listed position -1 takes the last cut only;
    // every second cut from 1 takes the periodic entry; the user's transition
    // (now after clip 2) stays.
    EXPECT_EQ(cuts(videoTrack), (std::vector<std::string>{"2 Mosaic", "2 Sharpen",
                                                          "1 Storyboard Wipe", "-", "2 Lut"}));

    // "None" removes a transition where it wins; the theme's transition by
    // the "theme" package id is the theme's for that cut.
    theme->description.transitions.push_back(
        EkThemeEntry("none", SEkThemeEntry::ListedPositions, {0}));
    CEkProjVideoTransition* chosen = nullptr;
    ASSERT_TRUE(videoTrack->setPackagedTransition(4, CEkString("theme"), &chosen));
    CEkProjRef<CEkProjVideoTransition> held(chosen);
    ASSERT_NE(chosen, nullptr);
    EXPECT_EQ(chosen->getVariant(), CEkProjVideoTransition::ThemeRole);
    EXPECT_EQ(effectOf(chosen), "Lut");
    ASSERT_TRUE(apply());
    EXPECT_EQ(cuts(videoTrack).front(), "-");

    // Editing the clips dresses the cuts after the change again by their new
    // positions; nothing goes after the trailer.
    EXPECT_EQ(videoTrack->appendClip(CEkString(media().c_str())), -1);
    ASSERT_EQ(videoTrack->insertClip(CEkString(media().c_str()), 2), 2);
    EXPECT_EQ(cuts(videoTrack), (std::vector<std::string>{"-", "2 Sharpen", "2 Mosaic",
                                                          "1 Storyboard Wipe", "-", "2 Lut"}));
}

// Deleting a clip dresses the cuts from the deleted clip on for their new
// positions at once, as applying the theme to the clips left does.
TEST_F(EkProjThemeTest, DeletingAClipMovesTheThemeTransitionsAtOnce)
{
    appendClips(videoTrack, {2 * kSecond, 2 * kSecond, 2 * kSecond, 2 * kSecond});
    ASSERT_TRUE(apply());
    // Title, four clips and the trailer.
    ASSERT_EQ(cuts(videoTrack), (std::vector<std::string>{"2 Mosaic", "2 Sharpen", "2 Mosaic",
                                                          "2 Sharpen", "2 Lut"}));

    ASSERT_TRUE(videoTrack->removeClip(2, false));
    EXPECT_EQ(cuts(videoTrack),
              (std::vector<std::string>{"2 Mosaic", "2 Sharpen", "2 Mosaic", "2 Lut"}));
    std::vector<size_t> effects;
    for (int i = 0; i < videoTrack->getClipCount(); ++i)
        effects.push_back(size_t(clipOf(videoTrack, i)->getVideoFxCount()));
    ASSERT_TRUE(apply());
    for (int i = 0; i < videoTrack->getClipCount(); ++i)
        EXPECT_EQ(size_t(clipOf(videoTrack, i)->getVideoFxCount()), effects[size_t(i)])
            << "clip " << i;
}

TEST_F(EkProjThemeTest, SizeChangeReappliesTheThemeWithTheSavedCaptionStyles)
{
    appendClips(videoTrack, {4 * kSecond});
    // A caption of filter id 0 that the theme did not make.
    CEkProjTimelineCaption* note = nullptr;
    ASSERT_TRUE(
        timeline->addTimelineCaption("Note", kSecond, kSecond, 0, nullptr, false, false, &note));
    CEkProjRef<CEkProjTimelineCaption> heldNote(note);
    ASSERT_EQ(note->getInstance()->getFilterId(), 0);
    ASSERT_TRUE(apply());
    CEkProjTimelineCaption* title = captionWithRole(1);
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(timeline->getThemeTitleCaptionId(), title->getInstance()->getFilterId());
    EXPECT_TRUE(isMarkedTitle(timeline, title->getInstance()->getFilterId()));
    EXPECT_FALSE(isMarkedTitle(timeline, 0));
    title->setText("My holiday");
    title->setFontFamily("DejaVu Serif");
    title->setTextColor(SEkColor{0.0f, 0.0f, 1.0f, 1.0f});
    title->setFontSize(48.0f);
    const int64_t titleId = title->getInstance()->getFilterId();

    ASSERT_TRUE(timeline->changeVideoSize(1920, 1080, true));
    EXPECT_EQ(EkStd(timeline->getThemePackageId()), "dress");
    EXPECT_TRUE(videoTrack->hasThemeTitle());
    EXPECT_TRUE(videoTrack->hasThemeTrailer());
    CEkProjTimelineCaption* again = captionWithRole(1);
    ASSERT_NE(again, nullptr);
    EXPECT_NE(again->getInstance()->getFilterId(), titleId);
    EXPECT_EQ(EkStd(again->getText()), "My holiday");
    EXPECT_EQ(EkStd(again->getFontFamily()), "DejaVu Serif");
    EXPECT_TRUE(again->getTextColor().fuzzyEquals(SEkColor{0.0f, 0.0f, 1.0f, 1.0f}));
    EXPECT_FLOAT_EQ(again->getFontSize(), 48.0f);
    // The re-applied title keeps its engine mark.
    EXPECT_TRUE(isMarkedTitle(timeline, again->getInstance()->getFilterId()));
    EXPECT_FALSE(isMarkedTitle(timeline, 0));

    // Without refresh the theme's own look and text come back.
    ASSERT_TRUE(timeline->changeVideoSize(1280, 720, false));
    EXPECT_EQ(EkStd(captionWithRole(1)->getText()), "Welcome");

    // Removing the track the theme sits on leaves it on the next one; a
    // new track gets the gap in place of the title.
    CEkProjVideoTrack* added = nullptr;
    ASSERT_EQ(timeline->appendVideoTrack(&added), 1);
    CEkProjRef<CEkProjVideoTrack> heldTrack(added);
    EXPECT_EQ(added->getThemeTitleGap(), 2 * kSecond);
    appendClips(added, {kSecond});
    ASSERT_TRUE(timeline->removeVideoTrack(0));
    EXPECT_TRUE(added->hasThemeTitle());
    EXPECT_EQ(spans(added).front(), std::make_pair(int64_t(0), 2 * kSecond));

    timeline->removeThemeInternal();
    EXPECT_EQ(timeline->getThemeTitleCaptionId(), -1);
    EXPECT_FALSE(isMarkedTitle(timeline, 0));
}

TEST_F(EkProjThemeTest, EndingCoversTheLastSecondWithoutTrailer)
{
    theme->description.trailer.present = false;
    context.themeEnding = CEkString("<storyboard/>");
    context.themeEndingImagePath = CEkString("ending.png");
    appendClips(videoTrack, {3 * kSecond});
    ASSERT_TRUE(apply());
    context.ensureEngineTimeline(timeline);
    std::vector<int64_t> ids;
    timeline->getTimelineFilterIds(&ids);
    ASSERT_FALSE(ids.empty());
    SEkTimelineFilterInfo info;
    ASSERT_TRUE(timeline->getTimelineFilterInfo(ids.back(), &info));
    EXPECT_EQ(info.inPoint, 4 * kSecond);
    EXPECT_EQ(info.outPoint, 5 * kSecond);
    EXPECT_EQ(EkStd(info.instance->getStringVal("Description String")), "<storyboard/>");
    // The theme's timeline filter covers the main content.
    ASSERT_TRUE(timeline->getTimelineFilterInfo(ids.front(), &info));
    EXPECT_EQ(info.inPoint, 0);
    EXPECT_EQ(info.outPoint, 5 * kSecond);

    // Switched off, the engine build leaves the ending out.
    context.themeEndingEnabled = false;
    timeline->notifyTimelineChanged(timeline);
    context.ensureEngineTimeline(timeline);
    std::vector<int64_t> without;
    timeline->getTimelineFilterIds(&without);
    EXPECT_EQ(without.size() + 1, ids.size());
}

TEST_F(EkProjThemeTest, UnusablePackagesChangeNothing)
{
    appendClips(videoTrack, {3 * kSecond});
    ASSERT_TRUE(apply());
    const std::string dressed = EkThemeSnapshot(timeline);
    EkTestThemePackage unusable(packageFolder("old"), 1);
    EkTestThemePackage unreadable(packageFolder("broken"), 3);
    unreadable.readable = false;
    context.themePackages["old"] = &unusable;
    context.themePackages["broken"] = &unreadable;
    const struct {
        const char* id;
        std::string message;
    } cases[] = {
        {"missing", "Couldn't find theme package missing"},
        {"old", "Theme package old was not in an usable status!"},
        {"broken", "Failed to load theme from " + EkStd(unreadable.directory())},
    };
    for (const auto& c : cases) {
        EkLogCapture log;
        EXPECT_FALSE(timeline->applyThemeInternal(CEkString(c.id), false)) << c.id;
        EXPECT_EQ(log.messages(), EkLogLines(c.message));
        EXPECT_EQ(EkThemeSnapshot(timeline), dressed) << c.id;
        EXPECT_EQ(EkStd(timeline->getThemePackageId()), "dress");
    }
    // Only an empty id takes the theme off.
    ASSERT_TRUE(timeline->applyThemeInternal(CEkString(), false));
    EXPECT_TRUE(timeline->getThemePackageId().isEmpty());

    for (int track = timeline->getVideoTrackCount() - 1; track >= 0; --track)
        ASSERT_TRUE(timeline->removeVideoTrack(track));
    EkLogCapture log;
    EXPECT_FALSE(apply());
    EXPECT_EQ(log.messages(),
              EkLogLines("To apply theme the timeline must have exactly one video track!"));
}
