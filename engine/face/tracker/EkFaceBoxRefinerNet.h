#pragma once

#include "engine/face/tracker/EkFaceBoxGeometry.h"
#include "engine/face/tracker/EkFaceImageBuffer.h"
#include "engine/face/tracker/EkFaceNetworkSession.h"
#include "engine/io/tables/EkFaceModelTables.h"
#include "engine/render/image/EkImageConverter.h"

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

// Status codes of the box refiner beyond the shared ones.
enum EkFaceRefinerStatus : int32_t {
    EkFaceRefinerRunFailed = 12,
    EkFaceRefinerNoBuffers = 16,
    EkFaceRefinerNoInterpreter = 17,
    EkFaceRefinerNoSession = 18,
};

// The refined box of a square window (left, top, right, bottom inclusive)
// from four regressions in units of the window's size.
SEkFaceBox EkApplyBoxDeltas(const SEkFaceBox& square, const float deltas[4]);

// Checks and corrects a tracked face box between full detections: cuts a
// square window with a margin around the box, runs a small network that
// gives a face probability and box regressions, and maps the refined box
// back. Each face id keeps a stable crop window while its box moves little,
// so the network sees the same input. One thread at a time; buffers are
// allocated once.
class CEkFaceBoxRefinerNet {
public:
    CEkFaceBoxRefinerNet(const void* model, uint64_t length, int32_t* status,
                         const XSFaceHandleConfig& config, const EkFaceModelVersion& version,
                         float scoreThreshold, float margin, float halfMarginFactor,
                         EkFaceLandmarkScheme scheme);
    ~CEkFaceBoxRefinerNet();
    CEkFaceBoxRefinerNet(const CEkFaceBoxRefinerNet&) = delete;
    CEkFaceBoxRefinerNet& operator=(const CEkFaceBoxRefinerNet&) = delete;

    // 0, or 16 when a buffer cannot be allocated.
    int32_t prepareBuffers(int32_t width, int32_t height);
    // Status 0 with *valid telling whether a refined box was produced; 16,
    // 5 or 12 on failure.
    int32_t refine(const uint8_t* frame, int32_t lineSize, int32_t width, int32_t height,
                   int64_t faceId, const SEkFaceBox& box, bool* valid, SEkFaceBox* refined,
                   int32_t format);
    // Keeps, shifts or renews the face's crop window for its new box.
    void updateCropBox(int32_t width, int32_t height, int64_t faceId, const SEkFaceBox& box);
    // Drops the windows of every face not listed.
    void forgetFaces(const std::vector<uint64_t>& faceIds);

    // The crop window of a face; false when it has none.
    bool cropOf(int64_t faceId, SEkFaceBox* crop) const;
    bool greyInput() const { return m_greyInput; }
    float areaFactor() const { return m_areaFactor; }
    const std::string& inputName() const { return m_inputName; }
    const std::string& landmarkOutputName() const { return m_landmarkName; }
    int32_t inputWidth() const { return m_network.inputWidth(); }
    int32_t inputHeight() const { return m_network.inputHeight(); }
    // The padded crop of the last refine of a window reaching outside the frame.
    const CEkFaceImageBuffer& paddedCrop() const { return m_paddedCrop; }

private:
    int32_t construct(const XSFaceHandleConfig& config, EkFaceLandmarkScheme scheme);
    // The crop image of the window: read in place, or padded with zeros where
    // it reaches outside the frame; false when it would exceed the frame.
    bool cropImage(const uint8_t* frame, int32_t lineSize, int32_t width, int32_t height,
                   const SEkFaceBox& crop, const SEkFaceBox& box, int32_t format,
                   int32_t bytesPerPixel, EkcImageView* image);
    // The network input of the scaled window: 0 or 5.
    int32_t fillNetworkInput(int32_t format);

    float m_scoreThreshold;
    float m_margin;
    float m_halfMarginFactor;
    float m_areaFactor = 1.0f;
    std::string m_inputName;
    std::string m_boxName;
    std::string m_scoreName;
    std::string m_landmarkName;
    CEkFaceNetworkSession m_network;
    int32_t m_boxCount = 0;
    int32_t m_scoreCount = 0;
    int32_t m_landmarkCount = 0;
    EkFaceModelVersion m_version;
    bool m_greyInput = true;
    CEkFaceImageBuffer m_paddedCrop;
    CEkFaceImageBuffer m_square;
    CEkFaceImageBuffer m_networkImage;
    CEkFaceImageBuffer m_networkGrey;
    SEkImageConverter m_converter;
    bool m_buffersReady = false;
    std::map<int64_t, SEkFaceBox> m_crops;
    std::map<int64_t, std::pair<SEkFaceBox, SEkFaceBox>> m_cropsAndBoxes;
    const void* m_model;
    uint64_t m_length;
};
