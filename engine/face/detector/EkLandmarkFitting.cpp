/*
 * Converts between Euler angles and rotation matrices, brings near-rotations back to true ones,
 * derives the camera and flips fitted results to the output axes. The two angle functions share
 * one axis order and sign scheme, so a change to one has to be made in the other. Nothing is kept
 * between calls.
 */
#include "engine/face/detector/EkLandmarkFitting.h"

#include "engine/core/geometry/EkAngles.h"
#include "engine/face/math/EkFloatMatrixOps.h"
#include "engine/face/math/EkFloatMatrixSolve.h"

#include <algorithm>
#include <cmath>

namespace {

// Negates y and z of every point triple and of the two vectors.
void flipAxes(std::vector<float>& points, float translation[3], float rotation[3])
{
    for (size_t i = 0; i + 2 < points.size(); i += 3) {
        points[i + 1] = -points[i + 1];
        points[i + 2] = -points[i + 2];
    }
    // Flipping both the model and the camera axes keeps rx and negates ry and rz, so the same pose
    // is described; a second flip restores the input.
    for (float* v : {translation, rotation}) {
        v[1] = -v[1];
        v[2] = -v[2];
    }
}

} // namespace

CEkFloatMatrix EkEulerToRotationMatrix(float rx, float ry, float rz)
{
    const float sa = std::sin(rx), ca = std::cos(rx);
    const float sb = std::sin(ry), cb = std::cos(ry);
    const float sc = std::sin(rz), cc = std::cos(rz);
    CEkFloatMatrix R;
    R.create(3, 3, 1);
    float* r = R.data;
    r[0] = cc * cb;
    r[1] = -cb * sc;
    r[2] = sb;
    r[3] = cc * sa * sb + ca * sc;
    r[4] = cc * ca - sb * sa * sc;
    r[5] = -cb * sa;
    r[6] = sc * sa - cc * ca * sb;
    r[7] = ca * sb * sc + cc * sa;
    r[8] = cb * ca;
    return R;
}

void EkRotationMatrixToEuler(const CEkFloatMatrix& R, float angles[3])
{
    const float* r = R.data;
    // The floor keeps the divisions below finite near a half turn, where the trace nears -1 and q0
    // nears 0; fabs guards the root against a sum rounded below zero.
    const float q0 = std::max(0.001f, std::sqrt(std::fabs(1.0f + r[0] + r[4] + r[8])) * 0.5f);
    const float q1 = (r[7] - r[5]) / (4.0f * q0);
    const float q2 = (r[2] - r[6]) / (4.0f * q0);
    const float q3 = (r[3] - r[1]) / (4.0f * q0);
    angles[0] = std::atan2(2.0f * (q0 * q1 - q2 * q3), q0 * q0 - q1 * q1 - q2 * q2 + q3 * q3);
    // Rounding can push the sine a hair past 1 near a quarter turn.
    angles[1] = std::asin(std::clamp(2.0f * (q0 * q2 + q1 * q3), -1.0f, 1.0f));
    angles[2] = std::atan2(2.0f * (q0 * q3 - q1 * q2), q0 * q0 + q1 * q1 - q2 * q2 - q3 * q3);
}

void EkOrthonormaliseRotation(CEkFloatMatrix& R, uint32_t seed)
{
    CEkFloatMatrix W, U, Vt;
    EkMatSvd(R, W, U, Vt, seed);
    // Close to 1 or -1. At -1 the product is a reflection, which three angles cannot express, so
    // U's third column is negated.
    const float determinant = EkMatDeterminant3x3(EkMatMultiply(U, Vt));
    // U D with D = diag(1, 1, det(U Vt)) keeps a proper rotation.
    for (int row = 0; row < 3; ++row)
        *U.ptr(row, 2) *= determinant;
    R = EkMatMultiply(U, Vt);
}

SEkCameraIntrinsics EkCameraFromFieldOfView(const uint32_t imageSize[2], float fieldOfView)
{
    SEkCameraIntrinsics camera;
    const float width = static_cast<float>(imageSize[0]);
    const float height = static_cast<float>(imageSize[1]);
    camera.cx = width * 0.5f;
    camera.cy = height * 0.5f;
    // Height 1000 with a field of view of 90 degrees gives 500 / tan(45) = 500 pixels. A field of
    // view of 0 gives infinity, which initPose rejects through its depth test.
    camera.fx = height * 0.5f / std::tan(fieldOfView * 0.5f * kEkPiF / 180.0f);
    camera.fy = camera.fx;
    return camera;
}

void EkConvertFittingRequestToGL(SEkFittingRequest& target, const SEkFittingRequest& source)
{
    if (&target != &source)
        target = source;
    flipAxes(target.points3D, target.translation, target.rotation);
}

void EkConvertFittedFaceToGL(SEkFittedFace& target, const SEkFittedFace& source)
{
    if (&target != &source)
        target = source;
    flipAxes(target.points3D, target.translation, target.rotation);
}
