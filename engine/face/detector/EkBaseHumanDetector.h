#pragma once

#include "engine/face/detector/EkHumanDetector.h"
#include "engine/face/detector/EkHumanDetectorParameters.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

class CEkEEModelContext;
class CEkFaceActionTracker;
class CEkLandmarkFittingContext;
class CEkLandmarkSmoother;
struct SEkDetectedHand;
struct SEkLandmarkFittingOptions;

// The platform-independent half of every human detector: the feature word,
// the parameters, reference counting, the fitting models, face actions and
// the post-processing that turns a platform's raw faces and hands (frame
// space, proxy resolution) into finished records (display space, full
// resolution, 3D pose and landmarks). A concrete detector supplies the
// Platform* steps.
class CEkBaseHumanDetector : public IEkHumanDetector {
public:
    // Indices of the platform switches.
    enum Switch : int {
        SwitchFaceActions = 0,     // mouth-open ratios from the 3D landmarks
        SwitchEEModel = 1,         // PlatformRunEEModel
        SwitchHandsInFaceStep = 2, // the face step also produces hands
        SwitchVideoMode = 3,
    };
    // The fitting model of each fitting context slot.
    enum ModelSlot : int {
        HeadSlot,
        EyeSlot,
        EyebrowSlot,
        MouthSlot,
        EyeballCentreSlot,
        EyeballContourSlot,
        QuadSlot,
        SlotCount
    };

    explicit CEkBaseHumanDetector(int detectorType);
    ~CEkBaseHumanDetector() override;

    bool Initialize(const CEkString& modelPath, const CEkString& aux,
                    uint64_t featureRequest) override;
    bool RecognizeModel(const CEkString& modelPath, const CEkString& aux,
                        uint64_t featureRequest) override;
    uint64_t GetFeatureFlags() override { return m_featureWord; }
    void SetIntParam(int index, int value) override;
    void SetFloatParam(int index, float value) override;
    void SetBoolParam(int index, bool value) override;
    bool Detect(SEkHumanDetectionResult& result, IEkVideoFrame* frame,
                const SEkHumanDetectionRequest& request) override;
    void GetMeanShape(std::vector<float>& shape) override;
    void GetShapeScaleAndOffset(float scale[3], float offset[3], const SEkDetectedFace& face,
                                bool useSubset) override;
    uint32_t AddRef() override;
    uint32_t Release() override;

    // Regions are rectangles of the frame's own pixels.
    bool detectInRegions(SEkHumanDetectionResult& result, IEkVideoFrame* frame,
                         const std::vector<SEkDetectionRegion>& regions,
                         const SEkHumanDetectionRequest& request);

    // Index -1 (and any other outside 0..3) sets nothing.
    void setPlatformSwitch(int index, bool on);
    bool platformSwitch(int index) const;
    bool videoMode() const { return m_switches[SwitchVideoMode]; }
    bool initialised() const { return m_initialised; }
    const CEkHumanDetectorParameters& parameters() const { return m_parameters; }

    // The fitting drivers of the post-processing: each fits its model to
    // every record of the result and writes the 3D outputs back; a model
    // that cannot be loaded, or a record without the points the model needs,
    // leaves the result as it was.
    void fitHeadPose(SEkHumanDetectionResult& result, const uint32_t displaySize[2],
                     const SEkLandmarkFittingOptions& options);
    void fitExtraLandmarks3D(SEkHumanDetectionResult& result, const uint32_t displaySize[2],
                             const SEkLandmarkFittingOptions& options);
    void fitEyeballCenters3D(SEkHumanDetectionResult& result, const uint32_t displaySize[2],
                             const SEkLandmarkFittingOptions& options);
    void fitEyeballContours3D(SEkHumanDetectionResult& result, const uint32_t displaySize[2],
                              const SEkLandmarkFittingOptions& options);
    void fitHandPose(SEkHumanDetectionResult& result, const uint32_t displaySize[2],
                     const SEkLandmarkFittingOptions& options);

protected:
    bool PlatformInitialize(const CEkString&, const CEkString&, uint64_t, uint64_t) override
    {
        return true;
    }
    bool PlatformLoadModel(const CEkString&, const CEkString&, uint64_t) override { return true; }
    bool PlatformIsModelSupported(uint64_t) override { return true; }
    bool PlatformDetectFacesInRegions(SEkHumanDetectionResult&, IEkVideoFrame*,
                                      const std::vector<SEkDetectionRegion>&,
                                      const SEkHumanDetectionRequest&) override
    {
        return false;
    }
    bool PlatformRunEEModel(std::vector<SEkDetectedFace>&) override { return false; }
    bool PlatformSegment(SEkHumanDetectionResult&, IEkVideoFrame*,
                         const SEkHumanDetectionRequest&) override
    {
        return false;
    }
    bool PlatformDetectHands(SEkHumanDetectionResult&, IEkVideoFrame*,
                             const SEkHumanDetectionRequest&) override
    {
        return false;
    }
    void OnIntParamChanged(int, int) override {}
    void OnFloatParamChanged(int, float) override {}
    void OnBoolParamChanged(int, bool) override {}
    bool PlatformReserved() override { return false; }

    // Called by the platform while it builds faces (landmarks in frame space).
    void updateFaceActions(std::vector<SEkDetectedFace>& faces);
    // The EE model context, created and loaded by the platform.
    std::unique_ptr<CEkEEModelContext>& eeModelContext() { return m_eeModel; }

    void postProcess(SEkHumanDetectionResult& result, IEkVideoFrame* frame,
                     const SEkHumanDetectionRequest& request, bool recordsAreNew);

private:
    // What post-processing reads of the frame.
    struct FrameGeometry {
        int width = 0;
        int height = 0;
        int quarterTurns = 0;
        bool mirror = false;
        float proxyFactor = 1.0f; // full resolution over frame resolution
        uint32_t displaySize[2] = {0, 0};
    };
    static FrameGeometry frameGeometry(IEkVideoFrame* frame);

    // The context of a slot with its model loaded, or null when the model
    // cannot be read (tried again on the next call).
    CEkLandmarkFittingContext* fittingContext(ModelSlot slot);
    CEkLandmarkFittingContext* ensureHeadModel() { return fittingContext(HeadSlot); }
    bool runDetection(SEkHumanDetectionResult& result, IEkVideoFrame* frame,
                      const SEkHumanDetectionRequest& request,
                      const std::vector<SEkDetectionRegion>* regions);
    void postProcessFaces(SEkHumanDetectionResult& result, const SEkHumanDetectionRequest& request,
                          const FrameGeometry& geometry, const SEkLandmarkFittingOptions& options);
    void postProcessHands(SEkHumanDetectionResult& result, const SEkHumanDetectionRequest& request,
                          const FrameGeometry& geometry, const SEkLandmarkFittingOptions& options);

    CEkHumanDetectorParameters m_parameters;
    int m_detectorType = 0;
    std::unique_ptr<CEkLandmarkFittingContext> m_contexts[SlotCount];
    bool m_switches[4] = {false, false, false, true};
    uint64_t m_featureWord = 0;
    std::unique_ptr<CEkEEModelContext> m_eeModel;
    std::unique_ptr<CEkFaceActionTracker> m_faceActions;
    std::unique_ptr<CEkLandmarkSmoother> m_smoother;
    std::vector<float> m_meanShape;
    // Mean-shape centroid and spread, by useSubset (0 all points, 1 subset).
    float m_meanCentroid[2][3] = {};
    float m_meanSpread[2][3] = {};
    bool m_meanStatisticsReady[2] = {false, false};
    bool m_initialised = false;
    std::atomic<uint32_t> m_refCount{0};
};

// The square of a hand rectangle's area around its centre, as four corners
// (x, y pairs, clockwise from the top left): the points its quad model fits.
std::vector<float> EkHandSquare(const float rect[4]);
