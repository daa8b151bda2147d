#pragma once

#include "engine/project/EkClipCallback.h"

class IEkProjectContext;

// The clip callback of a sound the timeline or a track adds to the engine
// build on its own behalf (theme music, sticker audio): a plain audio file
// with no effects, no picture and no properties. Subclasses answer the file
// information through their owner's context and the gains at a time; they
// are owned in vectors and deleted through the virtual destructor when the
// engine timeline is rebuilt or the owner goes away.
class CEkAudioClipCallbackBase : public SEkClipCallback {
public:
    explicit CEkAudioClipCallbackBase(const CEkString& path) : m_path(path) {}
    virtual ~CEkAudioClipCallbackBase() = default;
    CEkAudioClipCallbackBase(const CEkAudioClipCallbackBase&) = delete;
    CEkAudioClipCallbackBase& operator=(const CEkAudioClipCallbackBase&) = delete;

    const CEkString& getFilePath() const { return m_path; }

    // Through the owner's context; a zero-filled record and false once the
    // owner has none.
    bool getAVFileInfo(SEkAVFileInfo* info) override;
    int32_t getKeyframeInterval() override { return 0; }
    bool getKeyframeInfo(bool collectKeyframeTimes, IEkAVFileExtraInfo** info) override;
    void getFxIds(std::vector<int64_t>*, bool) override {}
    bool getFxInfo(int64_t, SEkClipFxInfo*, bool) override { return false; }
    bool setupFxSettings(int64_t, IEkEffectSettings*, bool) override { return false; }
    int32_t getImageMotionMode() override { return 0; }
    bool isImageMotionAnimationDisabled() override { return false; }
    // Both regions and the source region are the full frame.
    void getImageMotionRegions(SEkRect* start, SEkRect* end) override;
    void getImageSourceRegion(SEkRect* region) override;
    int32_t getExtraRotation() override { return 0; }
    bool regionsFollowRotation() override { return true; }
    bool getPanAndScan(float* pan, float* scan) override;
    // Colour fill with opaque black.
    int32_t getSourceBackground(SEkColor* color) override;
    bool getPositionerFxId(int64_t* id) override;
    void getPropertyValue(CEkVariant* value, const CEkString& key) override;
    int64_t getFilePositionForTimelinePosition(int64_t) override { return 0; }

protected:
    // The context of the owner; null once the owner is detached.
    virtual IEkProjectContext* ownerContext() const = 0;

private:
    CEkString m_path;
};
