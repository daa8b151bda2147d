#pragma once

#include "engine/face/detector/EkBaseHumanDetector.h"
#include "engine/face/tracker/EkFaceTrackerRecords.h"

#include <cstdint>
#include <vector>

class CEkFaceContextImpl;
class CEkXSSegmenter;

// The engine's detector: faces from face tracker handles (one, or two with
// option 0x2000), expression values from the EE model, and person (kind
// 0x100) and sky (kind 0x4000) masks from segmentation handles. It has no
// hand tracker: hands and gestures get one placeholder hand.
class CEkXSHumanDetector : public CEkBaseHumanDetector {
public:
    CEkXSHumanDetector();
    ~CEkXSHumanDetector() override;

    // A new detector with its first reference taken.
    static void create(IEkHumanDetector** out);

    size_t faceHandleCount() const { return m_faceHandles.size(); }
    bool hasSegmentHandle(int kind) const { return m_segmenters[kind] != nullptr; }

protected:
    bool PlatformInitialize(const CEkString& path, const CEkString& aux, uint64_t kind,
                            uint64_t options) override;
    bool PlatformLoadModel(const CEkString& path, const CEkString& aux, uint64_t kind) override;
    bool PlatformIsModelSupported(uint64_t kind) override;
    void PlatformSetDefaultParams() override;
    bool PlatformDetectFaces(SEkHumanDetectionResult& result, IEkVideoFrame* frame,
                             const SEkHumanDetectionRequest& request) override;
    bool PlatformDetectFacesInRegions(SEkHumanDetectionResult& result, IEkVideoFrame* frame,
                                      const std::vector<SEkDetectionRegion>& regions,
                                      const SEkHumanDetectionRequest& request) override;
    bool PlatformRunEEModel(std::vector<SEkDetectedFace>& faces) override;
    bool PlatformSegment(SEkHumanDetectionResult& result, IEkVideoFrame* frame,
                         const SEkHumanDetectionRequest& request) override;
    void OnIntParamChanged(int index, int value) override;

private:
    bool addFaceHandle(const CEkString& path);
    bool loadEEModel(const CEkString& path);
    bool loadSegmenter(int kind, const CEkString& path);
    void convertTrackerFaces(SEkHumanDetectionResult& result, const std::vector<XSFaceInfo>& faces,
                             const SEkHumanDetectionRequest& request);

    std::vector<CEkFaceContextImpl*> m_faceHandles;
    CEkXSSegmenter* m_segmenters[2] = {};
};

// The handle APIs' rotation code of a frame's "phys-orient" property:
// 90 gives 1, 180 gives 2, 270 gives 3, anything else 0.
int32_t EkFrameOrientationCode(IEkVideoFrame* frame);
