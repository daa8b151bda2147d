/*
 * Fits a point model, a mean shape plus weighted basis shapes, to 2D landmarks seen through a
 * pinhole camera. fitFace sets a first pose from the landmarks' bounding box, refines pose and
 * then shape with optimise, and leaves the result in the caller's state as the start for the next
 * frame. Model and target matrices hold all x values, then all y, then any z, whereas the lists
 * passed in and out are interleaved. A model has to be loaded before the first fit.
 */
#include "engine/face/detector/EkLandmarkFittingContext.h"

#include "engine/core/log/EkDebug.h"
#include "engine/core/log/EkMessageLogger.h"
#include "engine/core/thread/EkParallelRunner.h"
#include "engine/face/detector/EkPdmModelFile.h"
#include "engine/face/math/EkFloatMatrixOps.h"
#include "engine/face/math/EkFloatMatrixSolve.h"
#include "engine/io/files/EkFileInfo.h"

#include <algorithm>
#include <cmath>
#include <ctime>

namespace {

// Model files by type: the first path when it exists, else the second.
struct SModelPaths {
    const char* first;
    const char* second;
};

SModelPaths modelPaths(int type)
{
    switch (type) {
    case 0:
        return {":/pe/model/pdm_106.model", ":/pe/model/pdm_106_default.model"};
    case 1:
        return {":/pe/model/pdm_240_eye.model", nullptr};
    case 2:
        return {":/pe/model/pdm_240_eyebrow.model", nullptr};
    case 3:
        return {":/pe/model/pdm_240_mouth.model", nullptr};
    case 4:
        return {":/pe/model/pdm_quad_default.model", ":/pe/model/pdm_quad.model"};
    case 5:
        return {":/pe/model/pdm_eyeball_center_default.model",
                ":/pe/model/pdm_eyeball_center.model"};
    case 6:
        return {":/pe/model/pdm_eyeball_contour_default.model",
                ":/pe/model/pdm_contour_center.model"};
    default:
        return {"", nullptr};
    }
}

// The two sides of the head's contour (points 0..13 and 19..32) fade out as
// the head turns them away: a for the first side, b for the second.
constexpr float kYawFade = 0.2f;

float fadeWeight(float value)
{
    return value > 0.0f ? std::min(value, 1.0f) : 0.0f;
}

// Minimum and maximum of `count` floats.
void minMax(float* values, int count, float& min, float& max)
{
    EkMatMinMax(CEkFloatMatrix(count, 1, 1, values), min, max);
}

bool finiteValues(const CEkFloatMatrix& m)
{
    for (long i = 0; i < m.count(); ++i) {
        if (!std::isfinite(m.data[i]))
            return false;
    }
    return true;
}

bool finitePose(const SEkLandmarkFitState& state)
{
    for (int i = 0; i < 3; ++i) {
        if (!std::isfinite(state.rotation[i]) || !std::isfinite(state.translation[i]))
            return false;
    }
    return finiteValues(state.shape);
}

void poseOf(const SEkLandmarkFitState& state, float pose[6])
{
    // This order, rotation then translation, is also the order of the first six Jacobian columns
    // and of the solver's step.
    std::copy(state.rotation, state.rotation + 3, pose);
    std::copy(state.translation, state.translation + 3, pose + 3);
}

void setPose(SEkLandmarkFitState& state, const float pose[6])
{
    std::copy(pose, pose + 3, state.rotation);
    std::copy(pose + 3, pose + 6, state.translation);
}

// A state copy that owns its shape parameters.
SEkLandmarkFitState deepCopy(const SEkLandmarkFitState& state)
{
    SEkLandmarkFitState copy = state;
    copy.shape = state.shape.clone();
    return copy;
}

} // namespace

// One seed per context: every orthonormalisation in it uses the same one, while contexts made at
// different times may differ.
CEkLandmarkFittingContext::CEkLandmarkFittingContext()
    : svdSeed(static_cast<uint32_t>(std::time(nullptr)))
{
}

bool CEkLandmarkFittingContext::loadModel(int type)
{
    const SModelPaths paths = modelPaths(type);
    // Types 1 to 3 have no second path and use the first whether or not it exists.
    const char* path =
        paths.second && !CEkFileInfo(paths.first).exists() ? paths.second : paths.first;
    return loadModelFile(type, path);
}

bool CEkLandmarkFittingContext::loadModelFile(int modelType, const char* path)
{
    type = modelType;
    if (!EkReadModelMatrices(meanShape, basis, eigenValues, path)) {
        CEkMessageLogger().critical() << "Failed to Read PE model with type " << modelType;
        return false;
    }
    // Computed here, before any fit can run, so that fits on several threads
    // only read the context.
    computeExtents();
    return true;
}

void CEkLandmarkFittingContext::computeExtents()
{
    const int K = pointCount();
    float minX = 0.0f, maxX = 0.0f, minY = 0.0f, maxY = 0.0f;
    // The first K values are x and the next K are y. Slots 0 and 1 keep the minimum, 2 and 3 the
    // size, by which initPose divides the landmark box.
    minMax(meanShape.data, K, minX, maxX);
    minMax(meanShape.data + K, K, minY, maxY);
    extents[0] = minX;
    extents[1] = minY;
    extents[2] = std::fabs(minX - maxX);
    extents[3] = std::fabs(minY - maxY);
    extentsValid = true;
}

CEkFloatMatrix CEkLandmarkFittingContext::calcShape3D(const CEkFloatMatrix& parameters) const
{
    // Works on a clone so the shared mean stays as loaded; without parameters the mean itself
    // comes back.
    CEkFloatMatrix shape = meanShape.clone();
    if (basis.empty() || parameters.empty())
        return shape;
    // The smaller of the two counts is used, so neither is read past its end. A mean of 10 with
    // basis (2, -1) and parameters (3, 4) gives 10 + 6 - 4 = 12.
    const int f = std::min(basis.cols, parameters.rows);
    for (int row = 0; row < basis.rows; ++row) {
        const float* b = basis.ptr(row, 0);
        float sum = 0.0f;
        for (int j = 0; j < f; ++j)
            sum += b[j] * parameters.data[j];
        shape.data[row] += sum;
    }
    return shape;
}

CEkFloatMatrix CEkLandmarkFittingContext::calcShape2D(const CEkFloatMatrix& parameters,
                                                      const float pose[6],
                                                      const SEkCameraIntrinsics& camera) const
{
    const int K = pointCount();
    const CEkFloatMatrix shape = calcShape3D(parameters);
    const CEkFloatMatrix R = EkEulerToRotationMatrix(pose[0], pose[1], pose[2]);
    const float* r = R.data;
    CEkFloatMatrix projected;
    projected.create(2 * K, 1, 1);
    for (int i = 0; i < K; ++i) {
        const float X = shape.data[i], Y = shape.data[K + i], Z = shape.data[2 * K + i];
        // Rotation first, then translation, so pose[3..5] is in camera axes. With u = 2, w = 10,
        // fx = 500 and cx = 320 the point lands at 2 / 10 * 500 + 320 = 420.
        const float u = r[0] * X + r[1] * Y + r[2] * Z + pose[3];
        const float v = r[3] * X + r[4] * Y + r[5] * Z + pose[4];
        const float w = r[6] * X + r[7] * Y + r[8] * Z + pose[5];
        projected.data[i] = u / w * camera.fx + camera.cx;
        projected.data[K + i] = v / w * camera.fy + camera.cy;
    }
    return projected;
}

void CEkLandmarkFittingContext::computeRigidJacobian(const CEkFloatMatrix& parameters,
                                                     const float pose[6],
                                                     const SEkCameraIntrinsics& camera,
                                                     CEkFloatMatrix& J, CEkFloatMatrix& Jt) const
{
    J.create(2 * pointCount(), 6, 1);
    fillJacobian(parameters, pose, camera, J, 0);
    Jt = J.transposed();
}

void CEkLandmarkFittingContext::computeJacobian(const CEkFloatMatrix& parameters,
                                                const float pose[6],
                                                const SEkCameraIntrinsics& camera,
                                                CEkFloatMatrix& J, CEkFloatMatrix& Jt) const
{
    const int f = basis.empty() ? 0 : basis.cols;
    J.create(2 * pointCount(), 6 + f, 1);
    fillJacobian(parameters, pose, camera, J, f);
    Jt = J.transposed();
}

void CEkLandmarkFittingContext::fillJacobian(const CEkFloatMatrix& parameters, const float pose[6],
                                             const SEkCameraIntrinsics& camera, CEkFloatMatrix& J,
                                             int shapeColumns) const
{
    const int K = pointCount();
    const CEkFloatMatrix shape = calcShape3D(parameters);
    const CEkFloatMatrix R = EkEulerToRotationMatrix(pose[0], pose[1], pose[2]);
    const float* r = R.data;
    // Derivatives of u, v and w along a model-side direction d, each turned
    // into the image x and y derivatives of the projection.
    const auto project = [&](const float d[3], float u, float v, float w, float* x, float* y) {
        // Quotient rule on u / w: R turns d into camera axes, and translation drops out as it is
        // constant.
        const float du = r[0] * d[0] + r[1] * d[1] + r[2] * d[2];
        const float dv = r[3] * d[0] + r[4] * d[1] + r[5] * d[2];
        const float dw = r[6] * d[0] + r[7] * d[1] + r[8] * d[2];
        *x = camera.fx * (du * w - u * dw) / (w * w);
        *y = camera.fy * (dv * w - v * dw) / (w * w);
    };
    for (int i = 0; i < K; ++i) {
        const float P[3] = {shape.data[i], shape.data[K + i], shape.data[2 * K + i]};
        const float u = r[0] * P[0] + r[1] * P[1] + r[2] * P[2] + pose[3];
        const float v = r[3] * P[0] + r[4] * P[1] + r[5] * P[2] + pose[4];
        const float w = r[6] * P[0] + r[7] * P[1] + r[8] * P[2] + pose[5];
        float* rowX = J.ptr(i, 0);
        float* rowY = J.ptr(K + i, 0);
        // A small rotation about each axis, applied on the model side.
        const float axes[3][3] = {{0.0f, -P[2], P[1]}, {P[2], 0.0f, -P[0]}, {-P[1], P[0], 0.0f}};
        // These directions assume the small rotation sits to the right of R, as updateParameters
        // applies it; both must use the same side.
        for (int a = 0; a < 3; ++a)
            project(axes[a], u, v, w, rowX + a, rowY + a);
        // Translation already acts in camera axes, so its derivatives are written directly: moving
        // along x changes only u, moving along z only w.
        rowX[3] = camera.fx / w;
        rowX[4] = 0.0f;
        rowX[5] = -camera.fx * u / (w * w);
        rowY[3] = 0.0f;
        rowY[4] = camera.fy / w;
        rowY[5] = -camera.fy * v / (w * w);
        for (int j = 0; j < shapeColumns; ++j) {
            const float b[3] = {*basis.ptr(i, j), *basis.ptr(K + i, j), *basis.ptr(2 * K + i, j)};
            project(b, u, v, w, rowX + 6 + j, rowY + 6 + j);
        }
    }
}

bool CEkLandmarkFittingContext::initPose(const CEkFloatMatrix& points, const float initialAngles[3],
                                         const SEkCameraIntrinsics& camera,
                                         SEkLandmarkFitState& state, bool force)
{
    // Without force a tracked face keeps its pose from the last frame. Every path that returns
    // false does so before state is written, which fitFace relies on.
    if (!force && state.initialised)
        return true;
    const int K = pointCount();
    float minX = 0.0f, maxX = 0.0f, minY = 0.0f, maxY = 0.0f;
    minMax(points.data, K, minX, maxX);
    minMax(points.data + K, K, minY, maxY);
    const float boxWidth = std::fabs(minX - maxX);
    const float boxHeight = std::fabs(minY - maxY);
    if (!extentsValid)
        computeExtents();
    // A model flat in one direction (the two eyeball centres share their
    // height) is scaled by the other ratio alone; a box of no size in a
    // direction the model has cannot be fitted.
    float ratioSum = 0.0f;
    int ratios = 0;
    const float boxSides[2] = {boxWidth, boxHeight};
    for (int axis = 0; axis < 2; ++axis) {
        const float modelSide = extents[2 + axis];
        if (!(modelSide > 0.0f))
            continue;
        if (!(boxSides[axis] > 0.0f))
            return false;
        // A 200 by 300 box over a 2 by 3 model gives 100 on both axes, so scale 100 and, with fx =
        // 500, depth 5.
        ratioSum += boxSides[axis] / modelSide;
        ++ratios;
    }
    if (ratios == 0)
        return false;
    const float scale = ratioSum / static_cast<float>(ratios);
    const float depth = camera.fx / scale;
    if (!std::isfinite(depth) || !(depth > 0.0f))
        return false;
    if (force) {
        // The forced call replaces only a depth that is off by a factor of 5 or more: with an
        // estimate of 5, depths between 1 and 25 stay. A NaN ratio fails both tests and the pose
        // is rebuilt.
        const float ratio = std::fabs(state.translation[2] / depth);
        if (ratio > 0.2f && ratio < 5.0f)
            return true;
    }
    std::copy(initialAngles, initialAngles + 3, state.rotation);
    state.translation[2] = depth;
    // Inverse of the projection at the chosen depth: a box centre at 420 with cx = 320, fx = 500
    // and depth 5 gives x = 1. The model's origin lands on the box centre.
    state.translation[0] = ((minX + maxX) * 0.5f - camera.cx) * (1.0f / camera.fx) * depth;
    state.translation[1] = ((minY + maxY) * 0.5f - camera.cy) * (1.0f / camera.fy) * depth;
    if (!basis.empty() && basis.cols > 0)
        state.shape.zeros(basis.cols, 1, 1);
    state.initialised = true;
    return true;
}

void CEkLandmarkFittingContext::optimise(SEkLandmarkFitState& state,
                                         CEkFloatMatrix& shapeParameters,
                                         const CEkFloatMatrix& points,
                                         const std::vector<float>& weights, bool rigid,
                                         int iterations, const SEkCameraIntrinsics& camera) const
{
    const int K = pointCount();
    const int f = rigid || basis.empty() ? 0 : basis.cols;
    const int unknowns = 6 + f;
    float pose[6];
    poseOf(state, pose);
    // Works on a copy, written back at the end; fitFace passes state.shape itself as
    // shapeParameters.
    CEkFloatMatrix p = shapeParameters.clone();

    CEkFloatMatrix regularisation;
    regularisation.zeros(unknowns, unknowns, 1);
    // Assumes one non-zero eigenvalue per basis column. A large eigenvalue holds its parameter
    // loosely to 0, a small one tightly.
    for (int j = 0; j < f; ++j)
        *regularisation.ptr(6 + j, 6 + j) = 1.0f / eigenValues.data[j];

    CEkFloatMatrix previous, J, Jt, residual, delta;
    residual.create(2 * K, 1, 1);
    for (int iteration = 0; iteration < iterations; ++iteration) {
        const CEkFloatMatrix current = calcShape2D(p, pose, camera);
        // Compares projections, so it needs one step first; a change under 2 ends the loop early,
        // before another solve.
        if (iteration > 0 && EkMatDistance(current, previous) < 2.0f)
            break;
        previous = current;
        if (rigid)
            computeRigidJacobian(p, pose, camera, J, Jt);
        else
            computeJacobian(p, pose, camera, J, Jt);
        for (int i = 0; i < K; ++i) {
            // A weight scales the point's pull on the step; 0 removes it from the gradient, while
            // H below is built from the unweighted J.
            residual.data[i] = (points.data[i] - current.data[i]) * weights[i];
            residual.data[K + i] = (points.data[K + i] - current.data[K + i]) * weights[i];
        }
        CEkFloatMatrix g = EkMatMultiply(Jt, residual);
        // Pull towards the mean shape: parameter 2 with eigenvalue 4 takes 0.5 off the gradient,
        // and the regularisation adds 0.25 to the diagonal of H.
        for (int j = 0; j < f; ++j)
            g.data[6 + j] -= p.data[j] / eigenValues.data[j];
        CEkFloatMatrix H = EkMatMultiply(Jt, J);
        EkMatAddInto(H, regularisation, H);
        // A system the factorisation rejects gives no step: the gradient
        // alone, unscaled, would throw the pose far off.
        if (!EkMatSolve(H, g, delta))
            break;
        updateParameters(delta, p, pose);
    }
    setPose(state, pose);
    shapeParameters = p.clone();
}

void CEkLandmarkFittingContext::updateParameters(const CEkFloatMatrix& delta,
                                                 CEkFloatMatrix& shapeParameters,
                                                 float pose[6]) const
{
    for (int i = 0; i < 3; ++i)
        pose[3 + i] += delta.data[3 + i];
    const CEkFloatMatrix R1 = EkEulerToRotationMatrix(pose[0], pose[1], pose[2]);
    CEkFloatMatrix R2;
    R2.setIdentity(3, 1);
    *R2.ptr(2, 1) = delta.data[0];
    *R2.ptr(1, 2) = -delta.data[0];
    *R2.ptr(0, 2) = delta.data[1];
    *R2.ptr(2, 0) = -delta.data[1];
    *R2.ptr(1, 0) = delta.data[2];
    *R2.ptr(0, 1) = -delta.data[2];
    // Identity plus the small-angle terms is not quite a rotation; a step of 0.1 about x becomes
    // one of about 0.0997 radians. R1 was built first because the new angles are written back into
    // pose.
    EkOrthonormaliseRotation(R2, svdSeed);
    EkRotationMatrixToEuler(EkMatMultiply(R1, R2), pose);
    const int f = std::min(delta.rows - 6, shapeParameters.rows);
    for (int j = 0; j < f; ++j)
        shapeParameters.data[j] += delta.data[6 + j];
}

void CEkLandmarkFittingContext::fitFace(std::vector<float>& points3D, float translation[3],
                                        float rotation[3], SEkLandmarkFitState& state,
                                        const std::vector<float>& points2D,
                                        const std::vector<float>& weights,
                                        const float initialAngles[3], const uint32_t imageSize[2],
                                        const SEkLandmarkFittingOptions& options)
{
    const int K = pointCount();
    // These early returns leave state and outputs as they were, and the caller gets no signal of a
    // skipped fit.
    if (K == 0 || points2D.size() < 2u * K || weights.size() < static_cast<size_t>(K))
        return;
    CEkFloatMatrix target;
    target.create(2 * K, 1, 1);
    for (int i = 0; i < K; ++i) {
        target.data[i] = points2D[2 * i];
        target.data[K + i] = points2D[2 * i + 1];
        if (!std::isfinite(target.data[i]) || !std::isfinite(target.data[K + i]))
            return;
    }

    std::vector<float> w(weights.begin(), weights.begin() + K);
    for (float& weight : w) {
        if (!std::isfinite(weight))
            weight = 0.0f;
    }
    float a = 1.0f, b = 1.0f;
    // Index 19 + 13 = 32 is the highest used. Yaw 0.1 gives a = 0.5 and b = 1; yaw -0.3 gives a =
    // 1 and b = 0.
    if (type == HeadModel && K > 32) {
        const float yaw = initialAngles[1];
        a = fadeWeight(1.0f - yaw / kYawFade);
        b = fadeWeight(1.0f - yaw / -kYawFade);
        for (int i = 0; i <= 13; ++i) {
            w[i] *= a;
            w[19 + i] *= b;
        }
    }

    const SEkCameraIntrinsics camera = EkCameraFromFieldOfView(imageSize, options.fieldOfView);
    // Taken before anything is changed, so a failed fit can hand the next frame the old state,
    // shape included.
    const SEkLandmarkFitState before = deepCopy(state);
    if (!initPose(target, initialAngles, camera, state, false))
        return;
    float oldPose[6];
    // For a known face this is the last frame's pose, for a new one the box estimate, so smoothing
    // measures movement from there.
    poseOf(state, oldPose);
    const int iterations = options.videoMode ? 2 : 10;

    optimise(state, state.shape, target, w, true, iterations, camera);
    const float depth0 = state.translation[2];
    // A known face skipped the box above; one of no size is not fitted.
    if (!initPose(target, initialAngles, camera, state, true)) {
        state = before;
        return;
    }
    // The depth differs only if the forced initPose rebuilt the pose; the rigid fit then has to
    // run again from the new start.
    if (std::fabs(depth0 - state.translation[2]) > 1e-05f)
        optimise(state, state.shape, target, w, true, iterations, camera);

    if (options.smoothPose) {
        float pose[6];
        poseOf(state, pose);
        float squared = 0.0f;
        // Radians and camera units go into one sum, so the threshold covers both. Below it the
        // pose takes 1% of the move: 0.50 to 0.52 becomes 0.5002. Larger moves pass unsmoothed.
        for (int i = 0; i < 6; ++i)
            squared += (pose[i] - oldPose[i]) * (pose[i] - oldPose[i]);
        if (std::sqrt(squared) < options.smoothingThreshold) {
            for (int i = 0; i < 6; ++i)
                pose[i] = pose[i] * 0.0099999905f + oldPose[i] * 0.99f;
            setPose(state, pose);
        }
    }

    // The shape fit starts from the settled pose. It solves pose and shape together, so it can
    // still move the smoothed pose.
    if (!options.rigidOnly && !eigenValues.empty() && !basis.empty()) {
        if (state.shape.rows != basis.cols)
            state.shape.zeros(basis.cols, 1, 1);
        optimise(state, state.shape, target, w, false, iterations, camera);
    }

    // Points that no pose explains (all on one line, behind the camera) can
    // drive the steps to infinity: keep the state the frame began with.
    const CEkFloatMatrix shape = calcShape3D(state.shape);
    if (!finitePose(state) || !finiteValues(shape)) {
        state = before;
        return;
    }

    // Outputs are written only once the fit is accepted. points3D stays in model axes; rotation
    // and translation must be applied to place it before the camera.
    std::copy(state.rotation, state.rotation + 3, rotation);
    std::copy(state.translation, state.translation + 3, translation);
    points3D.resize(3u * K);
    for (int i = 0; i < K; ++i) {
        points3D[3 * i] = shape.data[i];
        points3D[3 * i + 1] = shape.data[K + i];
        points3D[3 * i + 2] = shape.data[2 * K + i];
    }

    // Affects the next frame only, as the outputs are already written. A frontal face (yaw 0, a =
    // b = 1) restarts from the mean shape; yaw 0.1 keeps half of the parameters, and from 0.2
    // either way they are kept whole.
    if (type == HeadModel && !state.shape.empty())
        state.shape = EkMatScale(1.0f - std::min(a, b), state.shape);
}
