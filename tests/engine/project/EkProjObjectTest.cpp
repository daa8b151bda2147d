#include "engine/project/EkProjObject.h"

#include "engine/project/effects/EkAppFxInstance.h"
#include "tests/engine/project/EkProjTestState.h"
#include "tests/engine/project/effects/EkFxTestEngine.h"
#include "tests/support/EkLogCapture.h"

#include <gtest/gtest.h>

using EkProjObjectTest = EkProjTimelineFixture;

TEST_F(EkProjObjectTest, TemplateAttachments)
{
    const CEkString key("XSTemplate-FootageCanReplace");
    EXPECT_TRUE(timeline->getTemplateAttachment(key).isEmpty());
    EXPECT_TRUE(timeline->getTemplateAttachments().empty());
    timeline->setTemplateAttachment(key, CEkString("1"));
    timeline->setTemplateAttachment(key, CEkString("2"));
    timeline->setTemplateAttachment(CEkString("B"), CEkString("b"));
    timeline->removeTemplateAttachment(CEkString("absent"));
    ASSERT_EQ(timeline->getTemplateAttachments().size(), 2u);
    EXPECT_EQ(timeline->getTemplateAttachment(key), CEkString("2"));
    // Keys in UTF-16 order.
    EXPECT_EQ(timeline->getTemplateAttachments().begin()->first, CEkString("B"));
    timeline->removeTemplateAttachment(key);
    EXPECT_EQ(timeline->getTemplateAttachments().size(), 1u);
}

TEST_F(EkProjObjectTest, BuiltInEffectsByName)
{
    context.videoFx.clear();
    context.audioFx.clear();
    EkLogCapture log;
    EXPECT_EQ(videoTrack->createVideoFxInstance(CEkString("No Such Effect")), nullptr);
    EXPECT_EQ(log.messages(),
              std::vector<std::string>{"Unknown video AppFx name No Such Effect\n"});
    EXPECT_EQ(audioTrack->createDefaultAudioTransitionFxInstance(), nullptr);
    EXPECT_EQ(videoTrack->createDefaultVideoTransitionFxInstance(), nullptr);
    EXPECT_EQ(context.calls, (std::vector<std::string>{"createVideoAppFxInstance No Such Effect",
                                                       "createAudioAppFxInstance Audio Fading",
                                                       "createVideoAppFxInstance Fade"}));

    // Registered descriptors give instances of their own.
    EkFxTestEngineDescriptor* engine = new EkFxTestEngineDescriptor;
    EkFxTestDesc fade;
    EkFxTestDesc fading({}, false);
    fade.init(engine);
    fading.init(engine);
    context.videoFx["Fade"] = &fade;
    context.audioFx["Audio Fading"] = &fading;
    CEkAppFxInstance* video = videoTrack->createDefaultVideoTransitionFxInstance();
    CEkAppFxInstance* audio = audioTrack->createDefaultAudioTransitionFxInstance();
    ASSERT_NE(video, nullptr);
    ASSERT_NE(audio, nullptr);
    EXPECT_EQ(video->getDescriptor(), &fade);
    EXPECT_EQ(audio->getDescriptor(), &fading);
    for (CEkAppFxInstance* fx : {video, audio}) {
        fx->releaseEngineEffects(&context);
        fx->release();
    }
    engine->Release();
}

TEST_F(EkProjObjectTest, DetachTellsTheContextOnceForEveryObjectAndThenRefuses)
{
    appendClips(videoTrack, {1000000, 1000000});
    CEkProjClip* clip = videoTrack->getClipByIndex(1);
    clip->addRef();
    timeline->addRef();
    timeline->detach(&context);
    EXPECT_EQ(context.detached.size(), 5u); // two clips, two tracks, the timeline
    EXPECT_EQ(context.detached.back(), timeline);
    EXPECT_FALSE(clip->isAttached());
    EXPECT_EQ(clip->getTrack(), nullptr);
    EXPECT_EQ(clip->getOutPoint(), 2000000); // plain values still answer

    context.calls.clear();
    timeline->detach(&context);
    clip->notifyTimelineChanged(timeline);
    EXPECT_EQ(clip->createVideoFxInstance(CEkString("Fade")), nullptr);
    EXPECT_EQ(timeline->appendVideoTrack(), -1);
    EXPECT_FALSE(timeline->changeVideoSize(640, 480, false));
    EXPECT_EQ(context.detached.size(), 5u);
    EXPECT_TRUE(context.calls.empty());
    clip->release();
    timeline->release();
}
