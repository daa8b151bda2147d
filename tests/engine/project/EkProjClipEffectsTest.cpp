#include "engine/project/EkProjClip.h"

#include "engine/project/EkProjVideoClip.h"
#include "engine/project/effects/EkAppFxInstance.h"
#include "engine/project/effects/EkProjClipFilter.h"
#include "tests/engine/project/EkProjTestCustomFx.h"
#include "tests/engine/project/EkProjTestMedia.h"
#include "tests/engine/project/EkProjTestState.h"
#include "tests/support/EkLogCapture.h"
#include "tests/support/EkTestTimes.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

class EkProjClipEffectsTest : public EkProjTimelineFixture {
protected:
    CEkProjClip* clipOn(CEkProjTrack* track)
    {
        EXPECT_EQ(track->appendClipWithTrim(CEkString(files.video().c_str()), 0, 2 * kSecond), 0);
        context.engineTimelineDrops = 0;
        return track->getClipByIndex(0);
    }
    static std::vector<int64_t> ids(CEkProjClip* clip, bool video)
    {
        std::vector<int64_t> all;
        clip->getFxIds(&all, video);
        return all;
    }
    static std::vector<int> positions(CEkProjClip* clip)
    {
        std::vector<int> all;
        for (int i = 0; i < clip->getAudioFxCount(); ++i)
            all.push_back(clip->getAudioFxByIndex(i)->getIndex());
        return all;
    }

    const EkProjTestMedia& files = EkProjTestMedia::instance();
};

} // namespace

TEST_F(EkProjClipEffectsTest, AudioEffectListsKeepPositionsAndNeverReuseIds)
{
    CEkProjClip* clip = clipOn(videoTrack);
    CEkProjAudioFx* echo = nullptr;
    ASSERT_TRUE(clip->appendAudioFx(CEkString("Echo"), &echo));
    ASSERT_TRUE(clip->insertAudioFx(CEkString("Reverb"), 99));
    ASSERT_TRUE(clip->insertAudioFx(CEkString("Echo"), -4));
    EXPECT_EQ(positions(clip), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(clip->getAudioFxByIndex(1), echo);
    EXPECT_EQ(clip->getAudioFxByIndex(2)->getBuiltinFxName(), CEkByteArray("Reverb"));
    EXPECT_EQ(ids(clip, false), (std::vector<int64_t>{2, 0, 1}));
    EXPECT_EQ(echo->getClip(), clip);
    EXPECT_EQ(echo->getListKind(), CEkProjClipFilter::AudioList);

    ASSERT_TRUE(clip->removeAudioFx(1));
    EXPECT_FALSE(echo->isAttached());
    EXPECT_EQ(echo->getClip(), nullptr);
    EXPECT_EQ(echo->getInstance(), nullptr);
    EXPECT_EQ(positions(clip), (std::vector<int>{0, 1}));
    EXPECT_EQ(ids(clip, false), (std::vector<int64_t>{2, 1}));
    ASSERT_TRUE(clip->appendAudioFx(CEkString("Echo")));
    EXPECT_EQ(ids(clip, false), (std::vector<int64_t>{2, 1, 3}));
    echo->release();

    // Refusals change nothing and, but for an unknown name, say nothing.
    EkLogCapture log;
    EXPECT_FALSE(clip->removeAudioFx(3));
    EXPECT_FALSE(clip->removeAudioFx(-1));
    EXPECT_EQ(clip->getAudioFxByIndex(3), nullptr);
    EXPECT_FALSE(clip->appendAudioFx(CEkString()));
    EXPECT_FALSE(clip->appendAudioFx(CEkString("Flanger")));
    EXPECT_EQ(log.messages(), EkLogLines("Unknown audio AppFx name Flanger"));
    EXPECT_EQ(clip->getAudioFxCount(), 3);
    // A video clip's audio list is read under its lock, live.
    EXPECT_EQ(context.engineTimelineDrops, 0);
}

TEST_F(EkProjClipEffectsTest, AudioClipsRebuildTheEngineTimelineForEveryAudioEffectChange)
{
    CEkProjClip* clip = clipOn(audioTrack);
    ASSERT_TRUE(clip->appendAudioFx(CEkString("Echo")));
    EXPECT_EQ(context.engineTimelineDrops, 1);
    ASSERT_TRUE(clip->removeAudioFx(0));
    EXPECT_EQ(context.engineTimelineDrops, 2);
    EXPECT_TRUE(ids(clip, true).empty());
}

TEST_F(EkProjClipEffectsTest, AudioTuningFollowsSpeedAndKeepPitch)
{
    CEkProjClip* clip = clipOn(audioTrack);
    ASSERT_TRUE(clip->appendAudioFx(CEkString("Echo")));
    struct Case {
        double speed;
        bool keepPitch;
        bool tuned;
        float tempoDelta;
    };
    const Case cases[] = {
        {0.5, true, true, -50.0f}, {2.0, true, true, 100.0f}, {2.0, false, false, 0.0f},
        {1.0, true, false, 0.0f},  {0.3, true, true, -70.0f},
    };
    int64_t lastId = -1;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.speed << " " << c.keepPitch);
        clip->changeSpeed(c.speed, c.keepPitch);
        CEkAppFxInstance* tuning = clip->getAudioTuningFx();
        ASSERT_EQ(tuning != nullptr, c.tuned);
        if (!tuning) {
            EXPECT_EQ(ids(clip, false), (std::vector<int64_t>{0}));
            continue;
        }
        EXPECT_EQ(tuning->getDescriptor()->getName(), CEkByteArray("Audio Basic Tuning"));
        EXPECT_EQ(tuning->getFloatVal("Tempo Delta"), double((float(c.speed) - 1.0f) * 100.0f));
        EXPECT_FALSE(tuning->hasKeyframe("Rate Delta"));
        // The tuning effect comes first, under an id of its own.
        const std::vector<int64_t> all = ids(clip, false);
        ASSERT_EQ(all.size(), 2u);
        EXPECT_EQ(all[0], tuning->getFilterId());
        EXPECT_GE(tuning->getFilterId(), lastId);
        lastId = tuning->getFilterId();
        EXPECT_EQ(all[1], 0);
        // Keyframes of the rate go when the tuning is brought up to date.
        tuning->setKeyframe("Rate Delta", 0, SEkFxParamVal::fromFloat(3.0));
    }
    EXPECT_EQ(lastId, 2); // a new tuning effect after each release
}

TEST_F(EkProjClipEffectsTest, AudioTuningFollowsTheSpeedCurve)
{
    // From speed 1 to speed 2 along straight handles.
    const CEkString ramp("(0,1)(0,1)(0.3333333333,1.3333333333)"
                         "(1,2)(0.6666666667,1.6666666667)(1,2)");
    CEkProjClip* clip = clipOn(audioTrack);
    const auto keyframesOf = [](CEkAppFxInstance* tuning, const char* name) {
        EkFxKeyframeList keyframes;
        tuning->getKeyframes(name, &keyframes);
        return keyframes;
    };
    const auto sameKeyframes = [](const EkFxKeyframeList& a, const EkFxKeyframeList& b) {
        return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const auto& x, const auto& y) {
            return x.first == y.first && x.second.floatValue() == y.second.floatValue();
        });
    };
    for (bool keepPitch : {true, false}) {
        SCOPED_TRACE(keepPitch);
        ASSERT_TRUE(clip->changeCurvesVariableSpeed(ramp, keepPitch));
        CEkAppFxInstance* tuning = clip->getAudioTuningFx();
        ASSERT_NE(tuning, nullptr);
        const EkFxKeyframeList expected = clip->buildTuningKeyframes();
        ASSERT_GT(expected.size(), 1u);
        const char* tuned = keepPitch ? "Tempo Delta" : "Rate Delta";
        const char* untouched = keepPitch ? "Rate Delta" : "Tempo Delta";
        EXPECT_TRUE(sameKeyframes(keyframesOf(tuning, tuned), expected));
        EXPECT_FALSE(tuning->hasKeyframe(untouched));
    }
    // A trim under the curve re-times the keyframes to the new duration.
    clip->changeTrimOutPoint(kSecond, false);
    const EkFxKeyframeList retimed = keyframesOf(clip->getAudioTuningFx(), "Rate Delta");
    EXPECT_TRUE(sameKeyframes(retimed, clip->buildTuningKeyframes()));
    EXPECT_EQ(retimed.rbegin()->first, clip->getOutPoint() - clip->getInPoint());
    // The engine reads file positions along the curve.
    SEkClipCallback* callback = clip;
    EXPECT_EQ(callback->getFilePositionForTimelinePosition(clip->getInPoint() + kSecond / 4),
              clip->getClipPosByTimelinePosForEngine(clip->getInPoint() + kSecond / 4));
    // Back to speed 1 without keep pitch: no tuning.
    ASSERT_TRUE(clip->changeCurvesVariableSpeed(CEkString(), false));
    EXPECT_EQ(clip->getAudioTuningFx(), nullptr);
}

TEST_F(EkProjClipEffectsTest, CustomEffectsTellTheApplicationWhenTheirClipGoes)
{
    auto* client = new EkTestCustomEffectClient;
    auto* audioEngine = new EkTestCustomEffectEngine("custom_audio_effect", false, client);
    auto* videoEngine = new EkTestCustomEffectEngine("custom gpu", true, client);
    EkTestCustomFxDesc audio("Custom Audio", false);
    EkTestCustomFxDesc video("Custom Video", true);
    audio.init(audioEngine);
    video.init(videoEngine);
    context.audioFx["Custom Audio"] = &audio;
    context.videoFx["Custom Video"] = &video;

    CEkProjClip* clip = clipOn(videoTrack);
    ASSERT_TRUE(clip->appendAudioFx(CEkString("Custom Audio")));
    SEkClipFxInfo info;
    ASSERT_TRUE(clip->getFxInfo(0, &info, false)); // makes the engine context
    EXPECT_EQ(info.engineEffectName, CEkString("custom_audio_effect"));
    info.reset();
    // A custom video effect tells its renderer; a built-in one of the same
    // engine effect does not.
    CEkProjVideoFx* custom =
        new CEkProjVideoFx(clip, EkCustomFxSource,
                           context.createVideoAppFxInstance(CEkString("Custom Video")), &context);
    CEkProjVideoFx* builtin =
        new CEkProjVideoFx(clip, EkBuiltinFxSource,
                           context.createVideoAppFxInstance(CEkString("Custom Video")), &context);
    for (CEkProjVideoFx* fx : {custom, builtin}) {
        IEkEffectContext* engineEffect = nullptr;
        fx->getInstance()->getEngineEffect(&engineEffect, true);
        engineEffect->Release();
    }
    builtin->detach(&context);
    EXPECT_EQ(client->detachNotices, 0);
    custom->detach(&context);
    EXPECT_EQ(client->detachNotices, 1);
    ASSERT_TRUE(videoTrack->removeClip(0, false));
    EXPECT_EQ(client->detachNotices, 2);

    for (CEkProjVideoFx* fx : {custom, builtin})
        fx->release();
    audioEngine->Release();
    videoEngine->Release();
    client->Release();
}

TEST_F(EkProjClipEffectsTest, DetachReleasesEveryEffectAndItsEngineContext)
{
    CEkProjVideoClip* clip = static_cast<CEkProjVideoClip*>(clipOn(videoTrack));
    clip->changeSpeed(0.5, true);
    ASSERT_TRUE(clip->appendAudioFx(CEkString("Echo")));
    ASSERT_TRUE(clip->appendBuiltinFx(CEkString("Mosaic")));
    ASSERT_TRUE(clip->appendRawBuiltinFx(CEkString("Sharpen")));
    ASSERT_NE(clip->getPositionerFx(), nullptr);
    std::vector<CEkProjObject*> owned = {clip->getAudioFxByIndex(0), clip->getVideoFxByIndex(0),
                                         clip->getRawVideoFxByIndex(0), clip->getPositionerFx()};
    for (bool video : {false, true}) {
        for (int64_t id : ids(clip, video)) {
            SEkClipFxInfo info;
            ASSERT_TRUE(clip->getFxInfo(id, &info, video));
            EXPECT_NE(info.engineEffect, nullptr);
        }
    }
    EXPECT_EQ(owned.front()->refCount(), 1);
    for (CEkProjObject* fx : owned)
        fx->addRef();
    ASSERT_TRUE(videoTrack->removeClip(0, false));
    for (CEkProjObject* fx : owned) {
        EXPECT_FALSE(fx->isAttached());
        EXPECT_EQ(std::count(context.detached.begin(), context.detached.end(), fx), 1);
        fx->release();
    }
    // The contexts of the tuning effect and the three listed effects are gone.
    EXPECT_EQ(effects.engine->createdContexts, 4);
    EXPECT_EQ(effects.engine->aliveContexts, 0);
}
