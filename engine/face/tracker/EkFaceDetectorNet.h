#pragma once

#include "engine/face/tracker/EkFaceBoxGeometry.h"
#include "engine/face/tracker/EkFaceDetections.h"
#include "engine/face/tracker/EkFaceNetworkSession.h"
#include "engine/io/tables/EkFaceModelTables.h"

#include <cstdint>
#include <string>
#include <vector>

// Status codes of the face detector network beyond the shared ones.
enum EkFaceDetectorStatus : int32_t {
    EkFaceDetectorNoInterpreter = 8,
    EkFaceDetectorNoSession = 10,
    EkFaceDetectorRunFailed = 12,
};

// The single-shot face detector: a network over a grid of prior boxes that
// gives box regressions and (background, face) scores per prior. Model bytes
// and prior boxes are borrowed from the package, which outlives the detector.
// One detection at a time.
class CEkFaceDetectorNet {
public:
    // Always constructed; status 0 when usable (codes in the shared and the
    // detector's status enumerations).
    CEkFaceDetectorNet(const void* model, uint64_t length, const float* priors,
                       int32_t priorFloatCount, const XSFaceHandleConfig& config,
                       const EkFaceModelVersion& version, EkFaceLandmarkScheme scheme,
                       int32_t* status);

    // Detects faces in an image of the network's input size (first plane and
    // its line size); boxes are mapped to width x height pixels. On failure
    // the outputs are left as they were.
    int32_t detect(const uint8_t* image, int32_t lineSize, int32_t width, int32_t height,
                   std::vector<SEkFaceIntBox>* boxes, std::vector<float>* scores,
                   float scoreThreshold, int32_t format);

    const std::string& inputName() const { return m_inputName; }
    const std::string& boxOutputName() const { return m_boxName; }
    const std::string& scoreOutputName() const { return m_scoreName; }
    int32_t inputWidth() const { return m_network.inputWidth(); }
    int32_t inputHeight() const { return m_network.inputHeight(); }
    int32_t inputChannels() const { return m_network.inputChannels(); }
    int32_t boxValueCount() const { return m_boxCount; }
    int32_t scoreValueCount() const { return m_scoreCount; }
    // The input-size override given to the session (-1: none).
    int32_t overrideWidth() const { return m_overrideWidth; }
    int32_t overrideHeight() const { return m_overrideHeight; }

private:
    int32_t construct(const XSFaceHandleConfig& config, const EkFaceModelVersion& version,
                      EkFaceLandmarkScheme scheme);

    std::string m_inputName;
    std::string m_boxName;
    std::string m_scoreName;
    int32_t m_boxCount = 0;
    int32_t m_scoreCount = 0;
    std::vector<float> m_centreForm;
    std::vector<float> m_cornerForm;
    SEkBoxSelectionScratch m_selection;
    CEkFaceNetworkSession m_network;
    int32_t m_overrideWidth = -1;
    int32_t m_overrideHeight = -1;
    const void* m_model;
    uint64_t m_length;
    const float* m_priors;
    int32_t m_priorFloatCount;
};
