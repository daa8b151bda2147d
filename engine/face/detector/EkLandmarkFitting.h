#pragma once

#include "engine/face/math/EkFloatMatrix.h"

#include <cstdint>
#include <vector>

// Pinhole camera: principal point and focal lengths in pixels.
struct SEkCameraIntrinsics {
    float cx = 0.0f;
    float cy = 0.0f;
    float fx = 0.0f;
    float fy = 0.0f;
};

// Temporal state of one face or hand id between frames.
struct SEkLandmarkFitState {
    float rotation[3] = {0.0f, 0.0f, 0.0f};    // rx, ry, rz in radians
    float translation[3] = {0.0f, 0.0f, 0.0f}; // camera units
    CEkFloatMatrix shape;                      // f x 1, empty for a rigid model
    bool initialised = false;
};

struct SEkLandmarkFittingOptions {
    bool videoMode = false; // 2 Gauss-Newton steps per optimisation instead of 10
    bool smoothPose = false;
    bool rigidOnly = false;
    float smoothingThreshold = 0.0f;
    float fieldOfView = 0.0f; // vertical, degrees
};

// One face or hand handed to a fitting context by the detector; the fit
// writes the outputs in place.
struct SEkFittingRequest {
    int32_t faceId = 0;                      // key of the tracking state
    std::vector<float> landmarks;            // x, y pairs in frame pixels
    std::vector<float> weights;              // one weight per point
    float posePrior[3] = {0.0f, 0.0f, 0.0f}; // pitch, yaw, negated roll in radians
    std::vector<float> points3D;             // out: fitted x, y, z triples
    float translation[3] = {0.0f, 0.0f, 0.0f};
    float rotation[3] = {0.0f, 0.0f, 0.0f};
};

// One fitted face of the warp effects.
struct SEkFittedFace {
    int32_t faceId = 0;
    std::vector<float> points3D; // x, y, z triples
    float translation[3] = {0.0f, 0.0f, 0.0f};
    float rotation[3] = {0.0f, 0.0f, 0.0f};
};

struct SEkFittedFaceList {
    int32_t count = 0;
    std::vector<SEkFittedFace> faces;
};

// R = Rx(rx) Ry(ry) Rz(rz), 3 x 3.
CEkFloatMatrix EkEulerToRotationMatrix(float rx, float ry, float rz);
// The angles of R through its quaternion; the inverse of the above.
void EkRotationMatrixToEuler(const CEkFloatMatrix& R, float angles[3]);
// Replaces R by the nearest rotation. `seed` drives the SVD's completion of
// degenerate inputs.
void EkOrthonormaliseRotation(CEkFloatMatrix& R, uint32_t seed);
SEkCameraIntrinsics EkCameraFromFieldOfView(const uint32_t imageSize[2], float fieldOfView);

// The fitting works with y down and the camera looking along +z; these copy a
// result into the output convention (y up, camera along -z) by negating y and
// z of every point and of the translation, and the rotation angles about y
// and z.
void EkConvertFittingRequestToGL(SEkFittingRequest& target, const SEkFittingRequest& source);
void EkConvertFittedFaceToGL(SEkFittedFace& target, const SEkFittedFace& source);
