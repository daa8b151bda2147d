#include "engine/effects/EkBuiltinEffects.h"
#include "engine/effects/framework/EkBuiltinEffectRegistry.h"
#include "engine/effects/framework/EkEffectDescriptor.h"
#include "engine/effects/framework/EkEffectSettings.h"
#include "engine/project/EkClipCallback.h"
#include "engine/project/EkTimelineCallback.h"
#include "engine/project/EkTrackCallback.h"
#include "engine/project/EkTransitionCallback.h"
#include "engine/streaming/timeline/EkEngineTimeline.h"
#include "engine/streaming/timeline/EkStreamingTimeline.h"
#include "engine/streaming/timeline/EkTimelineEffectInventory.h"
#include "tests/engine/streaming/EkRecordingVideoEffect.h"
#include "tests/support/EkTestTimes.h"

#include <gtest/gtest.h>

#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {
// A descriptor whose effect takes settings, and one whose effect does not.
constexpr char kWithSettings[] = "video fade";
constexpr char kWithoutSettings[] = "gpu_compositor";

// The engine effects of one test, by name, recording what is done to them
// in one journal shared with the visitor.
class EkEffectBank {
public:
    IEkEffectContext* effect(const std::string& name)
    {
        auto& slot = m_effects[name];
        if (!slot)
            slot = std::make_unique<EkRecordingEngineEffect>(name, &journal);
        return slot.get();
    }
    std::vector<std::string> journal;

private:
    std::map<std::string, std::unique_ptr<EkRecordingEngineEffect>> m_effects;
};

// One effect as an owner reports it.
struct SBankFx {
    int64_t id;
    std::string name;
    const char* descriptor;
    bool setupAnswer = true;
    bool audio = false;
};

void fillInfo(EkEffectBank& bank, const SBankFx& fx, SEkEngineFxObjects* info)
{
    info->engineEffectName = CEkString(fx.name.c_str());
    EkCreateVideoEffectDescriptor(fx.descriptor, &info->descriptor);
    info->engineEffect = bank.effect(fx.name);
    info->engineEffect->AddRef();
}

const SBankFx* findFx(const std::vector<SBankFx>& effects, int64_t id)
{
    for (const SBankFx& fx : effects) {
        if (fx.id == id)
            return &fx;
    }
    return nullptr;
}

class EkBankClip final : public SEkClipCallback {
public:
    EkBankClip(EkEffectBank& bank, std::vector<SBankFx> effects)
        : m_bank(bank), m_effects(std::move(effects))
    {
    }
    bool getAVFileInfo(SEkAVFileInfo*) override { return false; }
    int32_t getKeyframeInterval() override { return 0; }
    bool getKeyframeInfo(bool, IEkAVFileExtraInfo**) override { return false; }
    void getFxIds(std::vector<int64_t>* ids, bool video) override
    {
        ids->clear();
        for (const SBankFx& fx : m_effects) {
            if (fx.audio != video)
                ids->push_back(fx.id);
        }
    }
    bool getFxInfo(int64_t id, SEkClipFxInfo* info, bool) override
    {
        const SBankFx* fx = findFx(m_effects, id);
        if (fx)
            fillInfo(m_bank, *fx, info);
        return fx != nullptr;
    }
    bool setupFxSettings(int64_t id, IEkEffectSettings*, bool) override
    {
        return findFx(m_effects, id)->setupAnswer;
    }
    void getAudioGains(float* left, float* right, int64_t) override { *left = *right = 1.0f; }
    int32_t getImageMotionMode() override { return 0; }
    bool isImageMotionAnimationDisabled() override { return false; }
    void getImageMotionRegions(SEkRect*, SEkRect*) override {}
    void getImageSourceRegion(SEkRect*) override {}
    int32_t getExtraRotation() override { return 0; }
    bool regionsFollowRotation() override { return false; }
    bool getPanAndScan(float*, float*) override { return false; }
    int32_t getSourceBackground(SEkColor*) override { return 0; }
    bool getPositionerFxId(int64_t* id) override
    {
        *id = -1;
        return false;
    }
    void getPropertyValue(CEkVariant* value, const CEkString&) override { *value = CEkVariant(); }
    int64_t getFilePositionForTimelinePosition(int64_t time) override { return time; }

private:
    EkEffectBank& m_bank;
    std::vector<SBankFx> m_effects;
};

class EkBankTrack final : public SEkTrackCallback {
public:
    EkBankTrack(EkEffectBank& bank, std::vector<SBankFx> filters)
        : m_bank(bank), m_filters(std::move(filters))
    {
    }
    void buildEngineTrack(std::vector<int64_t>* ids) override
    {
        ids->clear();
        for (const SBankFx& fx : m_filters)
            ids->push_back(fx.id);
    }
    bool getTrackFilterInfo(int64_t id, SEkTrackFilterInfo* info) override
    {
        const SBankFx* fx = findFx(m_filters, id);
        if (fx)
            fillInfo(m_bank, *fx, info);
        return fx != nullptr;
    }
    bool setupTrackFilterSettings(int64_t id, IEkEffectSettings*) override
    {
        return findFx(m_filters, id)->setupAnswer;
    }
    void getPropertyValue(CEkVariant* value, const CEkString&) override { *value = CEkVariant(); }

private:
    EkEffectBank& m_bank;
    std::vector<SBankFx> m_filters;
};

class EkBankTimeline final : public SEkTimelineCallback {
public:
    EkBankTimeline(EkEffectBank& bank, std::vector<SBankFx> filters)
        : m_bank(bank), m_filters(std::move(filters))
    {
    }
    void getTimelineFilterIds(std::vector<int64_t>* ids) override
    {
        ids->clear();
        for (const SBankFx& fx : m_filters)
            ids->push_back(fx.id);
    }
    bool getTimelineFilterInfo(int64_t id, SEkTimelineFilterInfo* info) override
    {
        const SBankFx* fx = findFx(m_filters, id);
        if (fx)
            fillInfo(m_bank, *fx, info);
        return fx != nullptr;
    }
    bool setupTimelineFilterSettings(int64_t id, IEkEffectSettings*) override
    {
        return findFx(m_filters, id)->setupAnswer;
    }
    int64_t queryCachedEngineObject(int64_t* first, int64_t* second, IUnknown** object) override
    {
        *first = -1;
        *second = INT64_MIN;
        *object = nullptr;
        return -1;
    }
    void storeCachedEngineObject(int64_t, IUnknown*) override {}

private:
    EkEffectBank& m_bank;
    std::vector<SBankFx> m_filters;
};

// A transition "t" without settings and two sub-effects, "s0" with an
// engine effect and "s1" without.
class EkBankTransition final : public SEkTransitionCallback {
public:
    explicit EkBankTransition(EkEffectBank& bank) : m_bank(bank) {}
    bool getEngineEffectDescriptor(IEkEffectDescriptor** descriptor) override
    {
        return EkSucceeded(EkCreateVideoEffectDescriptor(kWithoutSettings, descriptor));
    }
    void getEngineEffect(IEkEffectContext** effect) override
    {
        *effect = m_bank.effect("t");
        (*effect)->AddRef();
    }
    bool setupEffectSettings(IEkEffectSettings*, int64_t, int64_t) override { return false; }
    float getEngineFactor() override { return 1.0f; }
    int32_t getMatchModeForEngine() override { return 0; }
    bool getEngineFlag() override { return false; }
    bool getSubFxEngineDescriptor(int, IEkEffectDescriptor** descriptor) override
    {
        return EkSucceeded(EkCreateVideoEffectDescriptor(kWithSettings, descriptor));
    }
    void getSubFxEngineEffect(int index, IEkEffectContext** effect) override
    {
        *effect = index == 0 ? m_bank.effect("s0") : nullptr;
        if (*effect)
            (*effect)->AddRef();
    }
    bool setupSubFxSettings(int, IEkEffectSettings*) override { return false; }

private:
    EkEffectBank& m_bank;
};

std::string describe(const SEkTimelineEffectEntry& entry)
{
    std::string text(entry.name.constData(), size_t(entry.name.size()));
    if (entry.transition)
        text += " transition";
    if (!entry.settings)
        return text + " no settings";
    int64_t time = 0, start = 0, end = 0;
    entry.settings->GetTimes(&time, &start, &end);
    return text + " " + std::to_string(time / kSecond) + "," + std::to_string(start / kSecond) +
           "," + std::to_string(end / kSecond) + " ratio " +
           std::to_string(entry.settings->GetAspectRatio());
}

// Two video tracks and one audio track on a 1:1 timeline of 4 seconds:
// track 0 holds clip A [0, 2 s) with two effects of the same name and clip
// B [2 s, 4 s), whose setup refuses its effect, entered through transition
// "t" [1.5 s, 2.5 s) with sub-effects "s0" and "s1"; track 0 has filter
// "f0"; track 1 holds clip C [0, 4 s) with effect "c"; the audio track holds
// clip D with audio effect "d"; one timeline filter "g".
class EkStreamingTimelineEffectsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        EkRegisterBuiltinEffectsOnce();
        SEkVideoResolution video;
        video.imageWidth = 64;
        video.imageHeight = 64;
        description =
            std::make_unique<CEkEngineTimeline>(video, SEkRational{25, 1}, 2, 48000, 2, &timeline);
        description->appendVideoTrack(&track0, false);
        description->appendVideoTrack(&track1, false);
        description->appendAudioTrack();
        ASSERT_TRUE(description->addVideoClip(0, CEkString("a.mp4"), 0, 2 * kSecond, 0, 2 * kSecond,
                                              false, &clipA, 0));
        ASSERT_TRUE(description->addVideoClip(0, CEkString("b.mp4"), 2 * kSecond, 4 * kSecond, 0,
                                              2 * kSecond, false, &clipB, 0));
        ASSERT_TRUE(description->addVideoTransition(0, 0, 3 * kSecond / 2, 5 * kSecond / 2,
                                                    CEkByteArray("t"), &transition,
                                                    {CEkByteArray("s0"), CEkByteArray("s1")}));
        ASSERT_TRUE(description->addVideoClip(1, CEkString("c.mp4"), 0, 4 * kSecond, 0, 4 * kSecond,
                                              false, &clipC, 0));
        ASSERT_TRUE(description->addAudioClip(0, CEkString("d.wav"), 0, 4 * kSecond, 0, 4 * kSecond,
                                              -1, false, false, &clipD));
        compiled = CEkStreamingTimeline::create(description.get());
        ASSERT_NE(compiled, nullptr);
    }
    void TearDown() override
    {
        if (compiled)
            compiled->release();
    }

    EkEffectBank bank;
    EkBankTimeline timeline{bank, {{9, "g", kWithSettings}}};
    EkBankTrack track0{bank, {{5, "f0", kWithSettings}}};
    EkBankTrack track1{bank, {}};
    EkBankClip clipA{bank, {{1, "a", kWithSettings}, {2, "a", kWithSettings}}};
    EkBankClip clipB{bank, {{3, "b", kWithSettings, false}}};
    EkBankClip clipC{bank, {{4, "c", kWithoutSettings}}};
    EkBankClip clipD{bank, {{6, "d", kWithSettings, true, true}}};
    EkBankTransition transition{bank};
    std::unique_ptr<CEkEngineTimeline> description;
    CEkStreamingTimeline* compiled = nullptr;
};

} // namespace

// The inventory walks the video tracks (filters, then clips from the last to
// the first, each with its incoming transition and its effects), then the
// timeline filters. Same-named effects give one name and two entries; a
// refused setup drops the entry but keeps the name; the transition without
// a settings flag has no settings; timeline filters and sub-effects keep the
// default ratio, the others get the timeline's 1:1 index.
TEST_F(EkStreamingTimelineEffectsTest, InventoryOrder)
{
    SEkTimelineEffectInventory inventory;
    compiled->collectEffects(&inventory);
    std::vector<std::string> entries;
    for (const SEkTimelineEffectEntry& entry : inventory.entries)
        entries.push_back(describe(entry));
    // Each description track compiles into an A and a B track (index 0 and
    // 1, B holding clip B), which both carry the track's filter.
    EXPECT_EQ(entries,
              std::vector<std::string>({"f0 0,0,4 ratio 1", "a 0,0,2 ratio 1", "a 0,0,2 ratio 1",
                                        "f0 0,0,4 ratio 1", "t transition no settings",
                                        "s0 1,1,2 ratio 0", "c no settings", "g 0,0,4 ratio 0"}));
    EXPECT_EQ(inventory.names, std::set<std::string>({"a", "b", "c", "f0", "g", "s0", "s1", "t"}));
}

// The release visit: timeline filters first, then per video track the
// clips' video and audio effects, the track's filters and the transitions,
// whose main effects clear their caches at once; audio tracks clear every
// effect at once and never reach the visitor.
TEST_F(EkStreamingTimelineEffectsTest, ReleaseVisitOrder)
{
    compiled->visitEffectsForRelease([this](IEkEffectContext* effect) {
        bank.journal.push_back(static_cast<EkRecordingEngineEffect*>(effect)->name + " visited");
    });
    EXPECT_EQ(bank.journal, std::vector<std::string>(
                                {"g visited", "a visited", "a visited", "f0 visited", "t clear",
                                 "s0 visited", "b visited", "f0 visited", "c visited", "d clear"}));
}
