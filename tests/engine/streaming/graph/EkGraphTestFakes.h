/*
 * Declares two plain records, for effects and filters, and four callback classes whose public
 * fields are their whole state. Getters read these fields at each call, so a test may change an
 * answer between two calls. The records feed the id lists and infos, and the optional fill
 * functions write into the settings objects the graph passes in. Callbacks without a field behind
 * them give fixed neutral answers, such as false, zero or a null pointer.
 */
#pragma once

// Configurable fakes of the project's callbacks for the video graph tests:
// what a test sets is what the graph's builder and nodes read.
#include "engine/effects/framework/EkEffectContext.h"
#include "engine/project/EkClipCallback.h"
#include "engine/project/EkTimelineCallback.h"
#include "engine/project/EkTrackCallback.h"
#include "engine/project/EkTransitionCallback.h"

#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <string>
#include <utility>
#include <vector>

// Fills the settings of an effect, filter or transition by its id.
using EkGraphSettingsFiller = std::function<void(int64_t id, IEkEffectSettings* settings)>;

// One clip effect as getFxInfo reports it. The order in the clip's list is the order in which ids
// are handed out.
struct SGraphFakeFx {
    // Id and name are enough for a simple effect, as in {7, "blur"}; there is no default
    // constructor, so neither can be forgotten.
    SGraphFakeFx(int64_t id, std::string name, bool raw = false,
                 std::vector<std::string> files = {}, IEkEffectContext* engineEffect = nullptr)
        : id(id), name(std::move(name)), raw(raw), files(std::move(files)),
          engineEffect(engineEffect)
    {
    }

    int64_t id = 0;
    std::string name;
    bool raw = false;
    std::vector<std::string> files;
    // Not counted by the fake; handed out with a reference.
    IEkEffectContext* engineEffect = nullptr;
};

// One filter for either a track or a timeline. The constructor does not take engineEffect, so a
// test that needs one assigns it afterwards.
struct SGraphFakeFilter {
    SGraphFakeFilter(int64_t id, std::string name, int64_t in = 0,
                     int64_t out = std::numeric_limits<int64_t>::max(), bool caption = false,
                     bool sticker = false, bool composite = false,
                     std::vector<std::string> files = {})
        : id(id), name(std::move(name)), in(in), out(out), caption(caption), sticker(sticker),
          composite(composite), files(std::move(files))
    {
    }

    int64_t id = 0;
    std::string name;
    // The in and out points are copied unchanged into the info. The defaults run from 0 to the
    // largest int64_t, so a filter without explicit points has no practical end.
    int64_t in = 0;
    int64_t out = std::numeric_limits<int64_t>::max();
    bool caption = false;
    bool sticker = false;
    // Read by the track only, which reports it as secondList; on a timeline filter it has no
    // effect.
    bool composite = false;
    std::vector<std::string> files;
    // Not counted, as in SGraphFakeFx: the test must keep the effect alive for as long as infos
    // are asked for.
    IEkEffectContext* engineEffect = nullptr;
};

class CGraphFakeClip final : public SEkClipCallback {
public:
    // Returns false and leaves the struct as the caller initialised it.
    bool getAVFileInfo(SEkAVFileInfo*) override { return false; }
    int32_t getKeyframeInterval() override { return 0; }
    bool getKeyframeInfo(bool, IEkAVFileExtraInfo**) override { return false; }
    void getFxIds(std::vector<int64_t>* ids, bool video) override;
    bool getFxInfo(int64_t id, SEkClipFxInfo* info, bool video) override;
    bool setupFxSettings(int64_t id, IEkEffectSettings* settings, bool) override;
    // Unity gain on both channels at every time.
    void getAudioGains(float* left, float* right, int64_t) override { *left = *right = 1.0f; }
    int32_t getImageMotionMode() override { return 0; }
    bool isImageMotionAnimationDisabled() override { return false; }
    // Both regions stay untouched, so the caller sees its own initial values.
    void getImageMotionRegions(SEkRect*, SEkRect*) override {}
    void getImageSourceRegion(SEkRect*) override {}
    int32_t getExtraRotation() override { return 0; }
    bool regionsFollowRotation() override { return false; }
    bool getPanAndScan(float*, float*) override { return false; }
    int32_t getSourceBackground(SEkColor*) override { return 0; }
    // The id is written even when the answer is false, so callers must go by the return value.
    // Zero counts as a valid positioner; only negative ids mean none.
    bool getPositionerFxId(int64_t* id) override
    {
        *id = positionerId;
        return positionerId >= 0;
    }
    void getPropertyValue(CEkVariant* value, const CEkString& key) override;
    // Identity mapping: timeline position 5000 gives file position 5000, as for a clip without
    // trim, offset or speed change.
    int64_t getFilePositionForTimelinePosition(int64_t time) override { return time; }

    std::vector<SGraphFakeFx> effects;
    std::map<std::string, CEkVariant> properties;
    // May stay empty; the settings then keep the values they came with.
    EkGraphSettingsFiller fill;
    // Makes setupFxSettings return false, for testing how the graph copes with a clip that rejects
    // its settings.
    bool refuseSettings = false;
    // For getFxInfo to describe the positioner, effects needs an entry with this id as well;
    // getFxIds then leaves that entry out.
    int64_t positionerId = -1;
};

// Has no switch to refuse settings: setupTrackFilterSettings succeeds even for an id that is not
// in filters.
class CGraphFakeTrack final : public SEkTrackCallback {
public:
    void buildEngineTrack(std::vector<int64_t>* ids) override;
    bool getTrackFilterInfo(int64_t id, SEkTrackFilterInfo* info) override;
    bool setupTrackFilterSettings(int64_t id, IEkEffectSettings* settings) override;
    void getPropertyValue(CEkVariant* value, const CEkString& key) override;

    std::vector<SGraphFakeFilter> filters;
    std::map<std::string, CEkVariant> properties;
    EkGraphSettingsFiller fill;
};

// Adds a cache for a single frame to the filter answers. The test chooses cacheKey, and a store
// replaces the frame only when its key matches.
class CGraphFakeTimeline final : public SEkTimelineCallback {
public:
    ~CGraphFakeTimeline();
    void getTimelineFilterIds(std::vector<int64_t>* ids) override;
    bool getTimelineFilterInfo(int64_t id, SEkTimelineFilterInfo* info) override;
    bool setupTimelineFilterSettings(int64_t id, IEkEffectSettings* settings) override;
    int64_t queryCachedEngineObject(int64_t* value1, int64_t* value2, IUnknown** object) override;
    void storeCachedEngineObject(int64_t key, IUnknown* object) override;

    std::vector<SGraphFakeFilter> filters;
    EkGraphSettingsFiller fill;
    bool refuseSettings = false;
    // The frame cache: key (-1 none), filter id, time and frame (counted).
    int64_t cacheKey = -1;
    // Reported only while cacheKey is not negative; otherwise the query answers -1.
    int64_t cachedFilterId = -1;
    int64_t cachedTime = 0;
    // The destructor releases it, so a test that assigns it directly must hand over a reference of
    // its own.
    IUnknown* cachedObject = nullptr;
    // Every store, as "key frame" or "key none".
    std::vector<std::string> stores;
};

// Offers neither descriptors nor effect contexts, for itself or its sub effects; what it supplies
// is the three values below and the settings.
class CGraphFakeTransition final : public SEkTransitionCallback {
public:
    // The out pointer is cleared as well as returning false, so a caller that tests only the
    // pointer also finds nothing.
    bool getEngineEffectDescriptor(IEkEffectDescriptor** descriptor) override
    {
        *descriptor = nullptr;
        return false;
    }
    void getEngineEffect(IEkEffectContext** effect) override { *effect = nullptr; }
    bool setupEffectSettings(IEkEffectSettings* settings, int64_t, int64_t) override;
    float getEngineFactor() override { return durationRatio; }
    int32_t getMatchModeForEngine() override { return matchMode; }
    bool getEngineFlag() override { return pairMode; }
    bool getSubFxEngineDescriptor(int, IEkEffectDescriptor** descriptor) override
    {
        *descriptor = nullptr;
        return false;
    }
    void getSubFxEngineEffect(int, IEkEffectContext** effect) override { *effect = nullptr; }
    bool setupSubFxSettings(int index, IEkEffectSettings* settings) override;

    // Handed out unchanged by getEngineFactor; matchMode and pairMode likewise answer
    // getMatchModeForEngine and getEngineFlag.
    float durationRatio = 1.0f;
    int32_t matchMode = 0;
    bool pairMode = false;
    // Serves both the transition and its sub effects, told apart by the id: -1 for the transition,
    // otherwise the sub effect's index.
    EkGraphSettingsFiller fill;
};
