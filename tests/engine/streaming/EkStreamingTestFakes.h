/*
 * Plays the project's side of the engine callbacks from public fields that a test fills in
 * beforehand. Clip questions are answered from the clip fake's own lists, maps and optional
 * functions, while the track and timeline fakes share two free helpers that list filter ids and
 * look one up by id. The transition fake hands out a borrowed effect context and adds a reference
 * for the receiver, so the context's count shows what is still held. Questions without a matching
 * field get a fixed, neutral answer.
 */
#pragma once

#include "engine/effects/framework/EkEffectContext.h"
#include "engine/project/EkClipCallback.h"
#include "engine/project/EkTimelineCallback.h"
#include "engine/project/EkTrackCallback.h"
#include "engine/project/EkTransitionCallback.h"

#include <atomic>
#include <functional>
#include <map>
#include <string>
#include <vector>

// Recording fakes of the project's callbacks: what a test sets is what the
// engine timeline reads, and every call it makes is counted.

// A counted engine effect whose references a test can watch.
class CFakeEffectContext final : public IEkEffectContext {
public:
    // Fails with a fixed code and leaves the out pointer unwritten, so a caller has to look at the
    // result first.
    EkResult QueryInterface(const SEkGuid&, void**) override { return EkResult(0x86666ffe); }
    // Returns the count after the increase: the first AddRef on a fresh object gives 2.
    uint32_t AddRef() override { return uint32_t(++references); }
    // Only counts down. Reaching 0 frees nothing, which lets the object be a plain member of its
    // owner.
    uint32_t Release() override { return uint32_t(--references); }
    EkResult GetDescriptor(IEkEffectDescriptor**) override { return EkResult(0x86666009); }
    bool IsShared() override { return false; }
    void ResetState() override {}
    void ReleaseResources() override {}
    void ClearCachedResources() override {}

    // Held by the test itself: 1; the effect is never deleted by a release.
    std::atomic<int> references{1};
};

// One effect on a fake clip. The JSON timeline fills it by position as {id, files, follow}, so
// reordering the fields changes what it reads.
struct SFakeClipFx {
    int64_t id = 0;
    std::vector<std::string> files;
    bool followClipTiming = false;
};

// Clip callback whose id field is not part of the engine interface: EkClipName casts a clip's
// callback back to this class to read it, so clips named that way must carry this type and no
// other.
class CFakeClipCallback final : public SEkClipCallback {
public:
    // The function is tested before the call because calling an empty std::function throws; unset
    // means the answer is false.
    bool getAVFileInfo(SEkAVFileInfo* info) override { return fileInfo && fileInfo(info); }
    int32_t getKeyframeInterval() override { return 0; }
    bool getKeyframeInfo(bool collectKeyframeTimes, IEkAVFileExtraInfo** info) override
    {
        return keyframeInfo && keyframeInfo(collectKeyframeTimes, info);
    }
    // Counts the call for audio too, but audio always gets an empty list. With effects 3 and 4, a
    // video call yields {3, 4} and an audio call yields {}.
    void getFxIds(std::vector<int64_t>* ids, bool video) override
    {
        ++fxIdCalls;
        ids->clear();
        for (const SFakeClipFx& fx : effects) {
            if (video)
                ids->push_back(fx.id);
        }
    }
    // The first effect with the id wins. Files are appended to what info already holds, and an
    // unknown id returns false with info untouched. The last argument is ignored.
    bool getFxInfo(int64_t id, SEkClipFxInfo* info, bool) override
    {
        for (const SFakeClipFx& fx : effects) {
            if (fx.id != id)
                continue;
            for (const std::string& file : fx.files)
                info->auxiliaryFiles.push_back(CEkString(file.c_str()));
            info->clipTrimUsed = fx.followClipTiming;
            return true;
        }
        return false;
    }
    bool setupFxSettings(int64_t, IEkEffectSettings*, bool) override { return false; }
    void getAudioGains(float* left, float* right, int64_t) override
    {
        *left = leftGain;
        *right = rightGain;
    }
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
    // Uses find instead of operator[], so asking for an unset key gives an empty variant without
    // adding that key to the map.
    void getPropertyValue(CEkVariant* value, const CEkString& key) override
    {
        ++propertyCalls;
        const auto found = properties.find(key.toUtf8().constData());
        *value = found == properties.end() ? CEkVariant() : found->second;
    }
    // Without a curve, time maps to itself: 40 gives 40. The call is counted either way.
    int64_t getFilePositionForTimelinePosition(int64_t time) override
    {
        ++curveCalls;
        return curve ? curve(time) : time;
    }

    std::string id;
    std::map<std::string, CEkVariant> properties;
    std::vector<SFakeClipFx> effects;
    // The clip's audio gains at every time.
    float leftGain = 1.0f;
    float rightGain = 1.0f;
    std::function<int64_t(int64_t)> curve;
    // When set, what a probe of the clip's file answers.
    std::function<bool(SEkAVFileInfo*)> fileInfo;
    std::function<bool(bool, IEkAVFileExtraInfo**)> keyframeInfo;
    // The counters are atomic, so one thread may raise them while the test reads them from
    // another.
    std::atomic<int> propertyCalls{0};
    std::atomic<int> curveCalls{0};
    std::atomic<int> fxIdCalls{0};
};

struct SFakeFilter {
    int64_t id = 0;
    int64_t inPoint = 0;
    int64_t outPoint = 0;
    std::vector<std::string> files;
};

// A template because track and timeline filters are described by two info types that share these
// member names. The first matching id wins, files are appended, and a miss leaves info as it was.
template <typename Info>
bool fillFakeFilterInfo(const std::vector<SFakeFilter>& filters, int64_t id, Info* info)
{
    for (const SFakeFilter& filter : filters) {
        if (filter.id != id)
            continue;
        info->inPoint = filter.inPoint;
        info->outPoint = filter.outPoint;
        for (const std::string& file : filter.files)
            info->auxiliaryFiles.push_back(CEkString(file.c_str()));
        return true;
    }
    return false;
}

// Replaces whatever the list held and keeps the order in which the test added the filters.
inline void fakeFilterIds(const std::vector<SFakeFilter>& filters, std::vector<int64_t>* ids)
{
    ids->clear();
    for (const SFakeFilter& filter : filters)
        ids->push_back(filter.id);
}

class CFakeTrackCallback final : public SEkTrackCallback {
public:
    // Despite its name, this only reports the filter ids; filterIdCalls tells a test how often
    // they were asked for.
    void buildEngineTrack(std::vector<int64_t>* ids) override
    {
        ++filterIdCalls;
        fakeFilterIds(filters, ids);
    }
    bool getTrackFilterInfo(int64_t id, SEkTrackFilterInfo* info) override
    {
        return fillFakeFilterInfo(filters, id, info);
    }
    bool setupTrackFilterSettings(int64_t, IEkEffectSettings*) override { return false; }
    void getPropertyValue(CEkVariant* value, const CEkString&) override { *value = CEkVariant(); }

    std::vector<SFakeFilter> filters;
    int filterIdCalls = 0;
};

class CFakeTimelineCallback final : public SEkTimelineCallback {
public:
    void getTimelineFilterIds(std::vector<int64_t>* ids) override { fakeFilterIds(filters, ids); }
    bool getTimelineFilterInfo(int64_t id, SEkTimelineFilterInfo* info) override
    {
        return fillFakeFilterInfo(filters, id, info);
    }
    bool setupTimelineFilterSettings(int64_t, IEkEffectSettings*) override { return false; }
    // Gives the same empty answer each time, and storeCachedEngineObject drops what it is handed,
    // so nothing stored can come back through a query.
    int64_t queryCachedEngineObject(int64_t* value1, int64_t* value2, IUnknown** object) override
    {
        *value1 = -1;
        *value2 = INT64_MIN;
        *object = nullptr;
        return -1;
    }
    void storeCachedEngineObject(int64_t, IUnknown*) override {}

    std::vector<SFakeFilter> filters;
};

class CFakeTransitionCallback final : public SEkTransitionCallback {
public:
    bool getEngineEffectDescriptor(IEkEffectDescriptor** descriptor) override
    {
        *descriptor = nullptr;
        return false;
    }
    // The reference added here belongs to the receiver, who must release it. From a count of 1,
    // one call leaves 2 until that release; a null engineEffect is passed on as null.
    void getEngineEffect(IEkEffectContext** effect) override
    {
        ++effectCalls;
        *effect = engineEffect;
        if (engineEffect)
            engineEffect->AddRef();
    }
    bool setupEffectSettings(IEkEffectSettings*, int64_t, int64_t) override { return false; }
    float getEngineFactor() override { return 1.0f; }
    int32_t getMatchModeForEngine() override { return 0; }
    bool getEngineFlag() override { return pairMode; }
    bool getSubFxEngineDescriptor(int, IEkEffectDescriptor** descriptor) override
    {
        *descriptor = nullptr;
        return false;
    }
    // Records each index asked for, including odd ones. Indexes 0, 1, 2 give the effect, null and
    // the effect, and raise its count by 2.
    void getSubFxEngineEffect(int index, IEkEffectContext** effect) override
    {
        subEffectIndexes.push_back(index);
        // Odd positions have no engine effect.
        *effect = index % 2 ? nullptr : engineEffect;
        if (*effect)
            (*effect)->AddRef();
    }
    bool setupSubFxSettings(int, IEkEffectSettings*) override { return false; }

    bool pairMode = false;
    // Borrowed: the fake never releases it, so the effect must outlive the fake's use.
    IEkEffectContext* engineEffect = nullptr;
    int effectCalls = 0;
    std::vector<int> subEffectIndexes;
};
