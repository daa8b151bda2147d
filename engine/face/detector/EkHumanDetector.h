#pragma once

#include <cstdint>
#include <vector>

class CEkString;
struct IEkVideoFrame;
struct SEkDetectedFace;
struct SEkHumanDetectionRequest;
struct SEkHumanDetectionResult;

// An integer rectangle (left, top, right, bottom) in the frame's own pixels.
struct SEkDetectionRegion {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

// The engine's one entry point for people in a frame: faces with landmarks,
// pose and 3D sets, face actions, EE values, hands and segmentation masks.
// Not a query-able interface: reference counting follows the detection
// operations, and a new detector starts at count 0 (its creator takes the
// first reference). Used by one thread at a time; only the count is atomic.
class IEkHumanDetector {
public:
    // The first model; true at once when already initialised.
    virtual bool Initialize(const CEkString& modelPath, const CEkString& aux,
                            uint64_t featureRequest) = 0;
    // One more model, its feature bits ORed into the feature word.
    virtual bool RecognizeModel(const CEkString& modelPath, const CEkString& aux,
                                uint64_t featureRequest) = 0;
    virtual uint64_t GetFeatureFlags() = 0;
    // Index -1 stores nothing; each setter stores, then calls its change hook.
    virtual void SetIntParam(int index, int value) = 0;
    virtual void SetFloatParam(int index, float value) = 0;
    virtual void SetBoolParam(int index, bool value) = 0;
    // False when the platform's face step fails (faces and hands cleared).
    virtual bool Detect(SEkHumanDetectionResult& result, IEkVideoFrame* frame,
                        const SEkHumanDetectionRequest& request) = 0;
    // 106 x, y, z triples of the head model's mean shape; empty without it.
    virtual void GetMeanShape(std::vector<float>& shape) = 0;
    virtual void GetShapeScaleAndOffset(float scale[3], float offset[3],
                                        const SEkDetectedFace& face, bool useSubset) = 0;
    virtual uint32_t AddRef() = 0;
    // Destroys the detector at count zero.
    virtual uint32_t Release() = 0;
    virtual ~IEkHumanDetector() = default;

protected:
    // The hooks a concrete detector supplies for the shared behaviour above.
    virtual bool PlatformInitialize(const CEkString& modelPath, const CEkString& aux,
                                    uint64_t modelKind, uint64_t options) = 0;
    virtual bool PlatformLoadModel(const CEkString& modelPath, const CEkString& aux,
                                   uint64_t modelKind) = 0;
    virtual bool PlatformIsModelSupported(uint64_t modelKind) = 0;
    virtual void PlatformSetDefaultParams() = 0;
    virtual bool PlatformDetectFaces(SEkHumanDetectionResult& result, IEkVideoFrame* frame,
                                     const SEkHumanDetectionRequest& request) = 0;
    virtual bool PlatformDetectFacesInRegions(SEkHumanDetectionResult& result, IEkVideoFrame* frame,
                                              const std::vector<SEkDetectionRegion>& regions,
                                              const SEkHumanDetectionRequest& request) = 0;
    virtual bool PlatformRunEEModel(std::vector<SEkDetectedFace>& faces) = 0;
    virtual bool PlatformSegment(SEkHumanDetectionResult& result, IEkVideoFrame* frame,
                                 const SEkHumanDetectionRequest& request) = 0;
    virtual bool PlatformDetectHands(SEkHumanDetectionResult& result, IEkVideoFrame* frame,
                                     const SEkHumanDetectionRequest& request) = 0;
    virtual void OnIntParamChanged(int index, int value) = 0;
    virtual void OnFloatParamChanged(int index, float value) = 0;
    virtual void OnBoolParamChanged(int index, bool value) = 0;
    virtual bool PlatformReserved() = 0;
};
