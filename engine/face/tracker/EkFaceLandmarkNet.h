#pragma once

#include "engine/face/tracker/EkFaceNetworkSession.h"
#include "engine/io/tables/EkFaceModelTables.h"

#include <cstdint>
#include <string>
#include <vector>

// Status codes of the landmark network beyond the shared ones.
enum EkFaceLandmarkStatus : int32_t {
    EkFaceLandmarkNoInterpreter = 9,
    EkFaceLandmarkNoSession = 11,
    EkFaceLandmarkRunFailed = 13,
};

// How the landmark network's outputs are read: 0 scheme "106", 1 scheme
// "240" with its own table row, 2 a "240" network with only the extra points,
// 3 a "240" network with points, confidence and angles.
enum EkFaceLandmarkMode : int32_t {
    EkLandmarkMode106 = 0,
    EkLandmarkMode240 = 1,
    EkLandmarkMode240Extra = 2,
    EkLandmarkMode240Full = 3,
};

// The face alignment network: 106 points (and the 134 extra points of the
// "240" scheme) of a face crop, optionally head-pose angles and a face
// confidence. Model bytes are borrowed from the package. One prediction at a
// time; a prediction allocates nothing.
class CEkFaceLandmarkNet {
public:
    // Always constructed; status 0 when usable. Outputs too small for what
    // the predictions read are refused with 3.
    CEkFaceLandmarkNet(const void* model, uint64_t length, const XSFaceHandleConfig& config,
                       const EkFaceModelVersion& version, EkFaceLandmarkScheme scheme,
                       int32_t* status);

    // 106 points (212 floats) of a crop of the network's input size at
    // (x0, y0) scaled by scale, in picture pixels.
    int32_t predict(const uint8_t* image, int32_t lineSize, int32_t x0, int32_t y0, float scale,
                    float* points, int32_t format);
    // The same, and the 134 extra points (268 floats).
    int32_t predictWithExtra(const uint8_t* image, int32_t lineSize, int32_t x0, int32_t y0,
                             float scale, float* points, float* extraPoints, int32_t format);
    // Networks whose values lie in [-1, 1]: the landmarks output, then the
    // extra-landmarks output, into one array of pointCapacity floats (1 when
    // the outputs need more), and the face confidence (0 without one).
    int32_t predictCentred(const uint8_t* image, int32_t lineSize, int32_t x0, int32_t y0,
                           float scale, float* points, int32_t pointCapacity, int32_t format,
                           float* confidence);
    // The last prediction's angles in degrees (angles output values 2, 1, 0),
    // zeros without an angles output.
    void angles(float* first, float* second, float* third) const;

    int32_t mode() const { return m_mode; }
    const std::string& inputName() const { return m_inputName; }
    const SEkFaceInputNormalisation& normalisation() const { return m_normalisation; }
    int32_t landmarkCount() const { return m_landmarkCount; }
    int32_t extraLandmarkCount() const { return m_extraCount; }
    int32_t angleCount() const { return m_angleCount; }
    int32_t confidenceCount() const { return m_confidenceCount; }
    int32_t inputWidth() const { return m_network.inputWidth(); }
    int32_t inputHeight() const { return m_network.inputHeight(); }
    int32_t inputChannels() const { return m_network.inputChannels(); }

private:
    int32_t construct(const XSFaceHandleConfig& config, const EkFaceModelVersion& version,
                      EkFaceLandmarkScheme scheme);
    int32_t chooseNames(const EkFaceModelVersion& version, EkFaceLandmarkScheme scheme);
    // Converts the crop, runs, then stores the angles.
    int32_t runOn(const uint8_t* image, int32_t lineSize, int32_t format);
    void storeAngles();

    std::string m_inputName;
    std::string m_landmarkName;
    std::string m_extraName;
    std::string m_angleName;
    std::string m_confidenceName;
    SEkFaceInputNormalisation m_normalisation;
    CEkFaceNetworkSession m_network;
    int32_t m_landmarkCount = 0;
    int32_t m_extraCount = 0;
    int32_t m_angleCount = 0;
    int32_t m_confidenceCount = 0;
    std::vector<float> m_reorder;
    float m_angles[3] = {};
    int32_t m_mode = EkLandmarkMode106;
    const void* m_model;
    uint64_t m_length;
};
