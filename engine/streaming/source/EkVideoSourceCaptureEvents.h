#pragma once

#include "engine/core/kernel/EkEvent.h"
#include "engine/core/geometry/EkRational.h"
#include "engine/core/kernel/EkReplyEvent.h"
#include "engine/core/text/EkString.h"
#include "engine/core/kernel/EkVariantMap.h"
#include "engine/project/EkVideoResolution.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

class CEkStreamingCaptureFxDesc;

// Events of the video source's capture paths. Nothing in the system posts
// them: capture is started by whoever drives the source.
enum EkVideoSourceCaptureEventType : uint16_t {
    EkVideoSourceStartCaptureEventType = 1001,
    EkVideoSourceStartRecordingEventType = 1002,
    EkVideoSourceStopRecordingEventType = 1003,
    EkVideoSourceChangeCaptureFxDescEventType = 1017,
    EkVideoSourceStartBufferCaptureEventType = 1018,
    EkVideoSourceCaptureAssetsEventType = 1020,
};

// Capture flags the source reads.
enum EkCaptureFlags : uint32_t {
    // The device delivers on its own schedule.
    EkCaptureSelfScheduled = 0x10,
    // Frames go out only once a capture description is in force.
    EkCaptureFirstFrameNeedsFx = 0x400,
};

// Holds a reference to the description, when given.
class CEkCaptureFxDescHolder {
public:
    explicit CEkCaptureFxDescHolder(CEkStreamingCaptureFxDesc* desc);
    ~CEkCaptureFxDescHolder();
    CEkCaptureFxDescHolder(const CEkCaptureFxDescHolder&) = delete;
    CEkCaptureFxDescHolder& operator=(const CEkCaptureFxDescHolder&) = delete;
    CEkStreamingCaptureFxDesc* desc() const { return m_desc; }

private:
    CEkStreamingCaptureFxDesc* m_desc;
};

// 1001: open the emulated device at the index and start its preview.
class CEkVideoSourceStartCaptureEvent : public CEkEvent {
public:
    CEkVideoSourceStartCaptureEvent(int32_t deviceIndex, int32_t resolutionGrade,
                                    uint32_t captureFlags, CEkStreamingCaptureFxDesc* desc,
                                    int32_t aspectNum = 0, int32_t aspectDen = 0)
        : CEkEvent(EkVideoSourceStartCaptureEventType), deviceIndex(deviceIndex),
          resolutionGrade(resolutionGrade), captureFlags(captureFlags), fxDesc(desc),
          aspectNum(aspectNum), aspectDen(aspectDen)
    {
    }
    const int32_t deviceIndex;
    const int32_t resolutionGrade;
    const uint32_t captureFlags;
    const CEkCaptureFxDescHolder fxDesc;
    // A pair given only when the second is not 0.
    const int32_t aspectNum;
    const int32_t aspectDen;
};

// 1002: record the capture to a file.
class CEkVideoSourceStartRecordingEvent : public CEkEvent {
public:
    CEkVideoSourceStartRecordingEvent(const CEkString& path, float bitrateMultiplier,
                                      const EkVariantMap& configuration, uint32_t flags)
        : CEkEvent(EkVideoSourceStartRecordingEventType), path(path),
          bitrateMultiplier(bitrateMultiplier), configuration(configuration), flags(flags)
    {
    }
    const CEkString path;
    const float bitrateMultiplier;
    const EkVariantMap configuration;
    const uint32_t flags;
};

// 1003: end the recording. With a reply handle the sender is answered once
// the file is finished; without one the source does not wait for the file.
class CEkVideoSourceStopRecordingEvent : public CEkReplyEvent {
public:
    explicit CEkVideoSourceStopRecordingEvent(CEkSyncEvent* answered = nullptr)
        : CEkReplyEvent(EkVideoSourceStopRecordingEventType, answered),
          waitsForFile(answered != nullptr)
    {
    }
    const bool waitsForFile;
};

// 1017: a new capture description (or none).
class CEkVideoSourceChangeCaptureFxDescEvent : public CEkEvent {
public:
    explicit CEkVideoSourceChangeCaptureFxDescEvent(CEkStreamingCaptureFxDesc* desc)
        : CEkEvent(EkVideoSourceChangeCaptureFxDescEventType), fxDesc(desc)
    {
    }
    const CEkCaptureFxDescHolder fxDesc;
};

// 1018: capture frames fed from outside through a buffer capture device.
class CEkVideoSourceStartBufferCaptureEvent : public CEkEvent {
public:
    CEkVideoSourceStartBufferCaptureEvent(int32_t deviceIndex, uint32_t width, uint32_t height,
                                          const SEkRational& frameRate, int32_t sensorRotation,
                                          uint8_t flipHorizontally, uint32_t captureFlags)
        : CEkEvent(EkVideoSourceStartBufferCaptureEventType), deviceIndex(deviceIndex),
          width(width), height(height), frameRate(frameRate), sensorRotation(sensorRotation),
          flipHorizontally(flipHorizontally), captureFlags(captureFlags)
    {
    }
    const int32_t deviceIndex;
    const uint32_t width;
    const uint32_t height;
    const SEkRational frameRate;
    const int32_t sensorRotation;
    const uint8_t flipHorizontally;
    const uint32_t captureFlags;
};

// Turns one of an asset's files on or off as the device's orientation asks.
struct IEkCaptureAssetSwitch {
    virtual void switchAsset(const CEkString& fileName, bool enabled) = 0;

protected:
    ~IEkCaptureAssetSwitch() = default;
};

// An asset whose files come in orientation variants ("_90", "_180", "_270").
struct SEkCaptureAssetRecord {
    std::shared_ptr<IEkCaptureAssetSwitch> object;
    std::deque<CEkString> fileNames;
};

// 1020: the orientation-dependent assets of the capture.
class CEkVideoSourceCaptureAssetsEvent : public CEkEvent {
public:
    explicit CEkVideoSourceCaptureAssetsEvent(std::vector<SEkCaptureAssetRecord> assets)
        : CEkEvent(EkVideoSourceCaptureAssetsEventType), assets(std::move(assets))
    {
    }
    const std::vector<SEkCaptureAssetRecord> assets;
};
