// The warp mesh of a frame: every (entry, control point, face) combination
// becomes one warp point placed on the face.
#include "engine/effects/beauty/face/EkBaseWarpEffect.h"

#include "engine/core/geometry/EkMatrix4x4.h"
#include "engine/core/log/EkDebug.h"
#include "engine/core/log/EkMessageLogger.h"
#include "engine/effects/beauty/face/EkEllipseProjection.h"
#include "engine/effects/beauty/face/EkFaceReferencePoints.h"
#include "engine/effects/beauty/face/EkWarpEffectContext.h"
#include "engine/face/detector/EkLandmarkFittingContext.h"
#include "engine/project/effects/EkFxArbitraryDataFaceModel2DSet.h"

#include <algorithm>
#include <cmath>

// Turns control points that hang on face landmarks into device-space warp points. Each face is
// first reduced to a matrix, its 3D points and its eye distance, either by fitting face models or
// by reading ready arrays from the settings; bit 0 of the context's warpFlags picks the route.
// computeWarpMesh then anchors each point, projects it and its ellipse through the face matrix,
// works out the values its operation needs and appends the result. Offsets and radii are given in
// eye distances, so one control point suits faces of different sizes. A combination that cannot be
// placed is skipped and the rest go on.
struct CEkBaseWarpEffect::SFace {
    CEkMatrix4x4 matrix;
    std::vector<float> points;
    float eyeDistance = 0.0f;
};

namespace {

constexpr float kPi = 3.14159265358979323846f;
constexpr float kToDegrees = 180.0f / kPi;
// Smaller translations and rotations (degrees) leave the face matrix alone.
constexpr float kPoseThreshold = 0.01f;
// Virtual landmark ids.
constexpr int32_t kLeftEye68 = 68, kRightEye68 = 69, kMouth68 = 70, kMouth106 = 107;
constexpr uint32_t kKindGeneral = 0x1, kKindMouthSize = 0x4000;

// An unlisted type gives 0, which arrayFaces takes as no faces at all.
int32_t schemePointCount(int32_t landmarksType)
{
    return landmarksType == EkWarpLandmarks68 ? 68 : landmarksType == EkWarpLandmarks106 ? 106 : 0;
}

CEkVector4D point4(const CEkVector3D& p) { return CEkVector4D{p.x(), p.y(), p.z(), 1.0f}; }

// The shift is a fixed 2 model units, not scaled by the eye distance as a control point's bias is.
CEkVector3D lowered(const CEkVector3D& p) { return CEkVector3D(p.x(), p.y() - 2.0f, p.z()); }

// The landmark a control point hangs on; false for an id the face lacks.
bool anchorOf(int32_t landmarksType, int32_t id, const std::vector<float>& points,
              CEkVector4D& anchor)
{
    // The virtual ids are tested before the range check below, which would refuse them: a 68-point
    // face has real ids 0 to 67 only.
    if (landmarksType == EkWarpLandmarks68) {
        if (id == kLeftEye68) {
            anchor = point4(EkFaceLeftEyeCentre(points));
            return true;
        }
        if (id == kRightEye68) {
            anchor = point4(EkFaceRightEyeCentre(points));
            return true;
        }
        if (id == kMouth68) {
            anchor = point4(lowered(EkFaceMouthCentre(points)));
            return true;
        }
    } else if (landmarksType == EkWarpLandmarks106) {
        if (id == kMouth106) {
            anchor = point4(lowered(EkFaceMouthCentre(points)));
            return true;
        }
    } else {
        anchor = CEkVector4D{};
        return true;
    }
    // A landmark takes three floats, so 204 floats allow ids 0 to 67; leftover floats that make no
    // whole landmark are not counted.
    if (id < 0 || static_cast<size_t>(id) >= points.size() / 3)
        return false;
    anchor = point4(EkFacePoint(points, id));
    return true;
}

bool projectPoint(const CEkMatrix4x4& matrix, const CEkVector4D& p, float out[2])
{
    // The division by w is what applies the perspective. A w of zero gives an infinity or NaN,
    // which the last line reports as false; `out` has been overwritten by then, so callers must
    // not use it after a failure.
    const CEkVector4D q = matrix * p;
    out[0] = q.x / q.w;
    out[1] = q.y / q.w;
    return std::isfinite(out[0]) && std::isfinite(out[1]);
}

// The ellipse of the mouth from the face: its width over its height, scaled
// to eye distances.
void mouthEllipse(const std::vector<float>& points, float eyeDistance, float ellipse[3])
{
    const size_t floats = points.size();
    int left, right, upper, lower;
    // The float count tells the scheme: 68 * 3 = 204 and 106 * 3 = 318, with up to two spare
    // floats allowed. Any other count leaves the control point's listed ellipse as it was.
    if (floats >= 204 && floats <= 206) {
        left = 48, right = 54, upper = 51, lower = 57;
    } else if (floats >= 318 && floats <= 320) {
        left = 84, right = 90, upper = 87, lower = 93;
    } else {
        return;
    }
    const float width = (EkFacePoint(points, right) - EkFacePoint(points, left)).length();
    const float height = (EkFacePoint(points, upper) - EkFacePoint(points, lower)).length();
    // Both values are divisors below. Returning here also keeps the listed ellipse.
    if (eyeDistance <= 0.0f || height <= 0.0f)
        return;
    // The radius is half the width plus a tenth. With width 60 and eye distance 66 it is 0.5. The
    // ratio later divides the radius to give the height, so the cap of 1 keeps a shut mouth's
    // ellipse round, while a height of 80 gives 0.75 and a taller one.
    ellipse[0] = width / eyeDistance * 1.1f * 0.5f;
    ellipse[1] = std::min(1.0f, width / height);
    ellipse[2] = 0.0f;
}

// Lens coefficients of a zoom point; false when the point zooms nothing.
bool zoomParameters(float degree, const float trans[3], float out[4])
{
    // The degree blends both scales from 1 towards `trans`: degree 0.5 with trans 0.8 and 1.2
    // gives o1 = 0.9 and o2 = 1.1.
    const float s = std::fabs(degree);
    const float o1 = 1.0f - s + s * trans[0];
    float o2 = 1.0f - s + s * trans[1];
    // A negative degree mirrors o2 about o1, which swaps widening and narrowing: 0.9 and 1.1
    // become 0.9 and 0.7.
    if (degree < 0.0f)
        o2 = 2.0f * o1 - o2;
    // Degree 0 ends here, as both scales are then 1.
    if (o1 == o2)
        return false;
    const bool widening = o1 < o2;
    const float u = widening ? 1.0f - o1 : 1.0f - o2;
    const float t = widening ? o2 * o2 : o1 * o1;
    const float o = widening ? o1 : o2;
    // The divisors are not tested here. A scale of exactly 1 can make one of them zero, for
    // example o1 = 1 with o2 = 1.2 gives u = 0; the infinite result is dropped by the allFinite
    // check in computeWarpMesh.
    out[0] = (1.0f - t) / u;
    out[1] = (o - t) / (1.0f - t);
    out[2] = o2 / o1;
    out[3] = o2;
    return true;
}

bool allFinite(const float* values, int count)
{
    return std::all_of(values, values + count, [](float v) { return std::isfinite(v); });
}

} // namespace

// The order of the steps is part of the result, since matrix products do not commute: projection,
// translation, then the turns about x, y and z. `height` must not be zero, which computeWarpMesh
// has checked.
CEkMatrix4x4 CEkBaseWarpEffect::fittedFaceMatrix(const SEkFittedFace& face, double fieldOfView,
                                                int32_t width, int32_t height)
{
    CEkMatrix4x4 matrix;
    matrix.perspective(static_cast<float>(fieldOfView),
                       static_cast<float>(width) / static_cast<float>(height), 0.1f, 100000.0f);
    if (std::fabs(face.translation[0]) >= kPoseThreshold ||
        std::fabs(face.translation[1]) >= kPoseThreshold ||
        std::fabs(face.translation[2]) >= kPoseThreshold)
        matrix.translate(face.translation[0], face.translation[1], face.translation[2]);
    const float axes[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    for (int i = 0; i < 3; ++i) {
        // The fitted rotation is in radians, while the threshold and rotate work in degrees. Each
        // axis is tested alone, whereas one large enough translation component applies all three.
        const float degrees = face.rotation[i] * kToDegrees;
        if (std::fabs(degrees) >= kPoseThreshold)
            matrix.rotate(degrees, axes[i][0], axes[i][1], axes[i][2]);
    }
    return matrix;
}

bool CEkBaseWarpEffect::fittedFaces(IEkEffectSettings* settings, int32_t landmarksType,
                                    int32_t width, int32_t height, std::vector<SFace>& faces)
{
    // The fitting object is made on first use and kept, so later frames do not load the model
    // again.
    if (!m_fitting) {
        m_fitting = std::make_unique<CEkLandmarkFittingContext>();
        // Only the 106-point scheme has a head model; any other asks for a
        // type that fails, and the fitting stays empty.
        if (!m_fitting->loadModel(landmarksType == EkWarpLandmarks106
                                      ? CEkLandmarkFittingContext::HeadModel
                                      : -1))
            return false;
    }
    CEkFxArbitraryDataFaceModel2DSet* set = nullptr;
    faceModelSet(settings, &set);
    // Having no face models is not a failure: the frame just has no faces to warp.
    if (!set)
        return true;
    // The snapshot has to be taken before the release, as the set must not be touched after it;
    // the fitting below works on the snapshot alone.
    const SEkFaceModel2DList list = set->snapshot();
    set->release();
    const uint32_t frame[2] = {static_cast<uint32_t>(width), static_cast<uint32_t>(height)};
    SEkFittedFaceList fitted;
    m_fitting->fitFaceModels(fitted, list, frame, static_cast<float>(fieldOfView), false);
    for (const SEkFittedFace& face : fitted.faces) {
        SFace f;
        f.matrix = fittedFaceMatrix(face, fieldOfView, width, height);
        f.points = face.points3D;
        f.eyeDistance = EkFaceEyeDistance(f.points);
        faces.push_back(std::move(f));
    }
    return true;
}

void CEkBaseWarpEffect::arrayFaces(IEkEffectSettings* settings, int32_t pointCount,
                                   std::vector<SFace>& faces)
{
    // Both arrays are flat, face after face: 16 matrix values and three values a landmark. Two
    // 68-point faces need 32 and 408 values.
    const int matrixValues = faceMatrixValueCount(settings);
    const int pointValues = facePointValueCount(settings);
    // The zero test must come first, because 3 * pointCount is a divisor further on. Any count
    // that is negative, not whole or at odds with the other array leaves `faces` empty.
    if (pointCount == 0 || matrixValues < 0 || matrixValues % 16 != 0 || pointValues < 0 ||
        pointValues % (3 * pointCount) != 0 || matrixValues / 16 != pointValues / (3 * pointCount))
        return;
    const int faceCount = matrixValues / 16;
    for (int j = 0; j < faceCount; ++j) {
        float rows[16];
        for (int k = 0; k < 16; ++k)
            rows[k] = faceMatrixValue(settings, 16 * j + k);
        SFace f;
        f.matrix = CEkMatrix4x4(rows);
        f.points.resize(static_cast<size_t>(3 * pointCount));
        for (int k = 0; k < 3 * pointCount; ++k)
            f.points[k] = facePointValue(settings, 3 * pointCount * j + k);
        f.eyeDistance = EkFaceEyeDistance(f.points);
        faces.push_back(std::move(f));
    }
}

bool CEkBaseWarpEffect::gatherFaces(IEkEffectSettings* settings, CEkWarpEffectContext* context,
                                    int32_t width, int32_t height, std::vector<SFace>& faces)
{
    if (context->warpFlags & 1)
        return fittedFaces(settings, context->landmarksType, width, height, faces);
    arrayFaces(settings, schemePointCount(context->landmarksType), faces);
    return true;
}

int32_t CEkBaseWarpEffect::computeWarpMesh(IEkEffectSettings* settings,
                                           CEkWarpEffectContext* context, int32_t width,
                                           int32_t height, SEkWarpMesh& mesh)
{
    // Cleared ahead of the early returns, so that a failed frame does not leave the last frame's
    // points in the mesh.
    mesh.clear();
    if (!context || width <= 0 || height <= 0)
        return 0;
    // Held to the end of the method, since gatherFaces and collectWarpEntries are also given the
    // context; gatherFaces reads its flags without locking.
    std::lock_guard<std::mutex> guard(context->lock());
    const int32_t landmarksType = context->landmarksType;
    if (landmarksType == EkWarpLandmarksNone)
        return 0;
    std::vector<SFace> faces;
    if (!gatherFaces(settings, context, width, height, faces))
        return 0;

    std::vector<SEkWarpEntry> entries;
    collectWarpEntries(settings, context, entries);
    // The nesting sets the order of the points in the mesh, and the passes cut their batches from
    // that order: one control point's faces lie next to each other.
    for (const SEkWarpEntry& entry : entries) {
        for (const SEkWarpControlPoint& listed : entry.controlPointList) {
            for (const SFace& face : faces) {
                // The frame's own copy: the mouth ellipse below is the face's.
                SEkWarpControlPoint point = listed;
                const float E = face.eyeDistance;
                CEkVector4D anchor;
                if (!anchorOf(landmarksType, point.id, face.points, anchor)) {
                    ekWarning() << "Warp control point " << point.id << " is beyond the face's "
                                << static_cast<int>(face.points.size() / 3) << " points";
                    continue;
                }
                // The bias is in eye distances: 0.5 on a face with E = 60 moves the anchor 30
                // model units.
                anchor.x += E * point.bias[0];
                anchor.y += E * point.bias[1];
                anchor.z += E * point.bias[2];
                float position[2];
                if (!projectPoint(face.matrix, anchor, position))
                    continue;
                // This has to come before the ellipse is read below, as it replaces the listed
                // values in the copy.
                if ((entry.kind == kKindMouthSize || entry.kind == kKindGeneral) &&
                    point.id == kMouth106)
                    mouthEllipse(face.points, E, point.ellipse);

                SEkEllipse3D ellipse3D;
                // Radius, ratio and degrees become two radii and radians. A radius of 0.5 and
                // ratio of 0.75 at E = 60 give rx = 30 and ry = 40.
                ellipse3D.rx = point.ellipse[0] * E;
                ellipse3D.ry = ellipse3D.rx / point.ellipse[1];
                ellipse3D.roll = point.ellipse[2] * kPi / 180.0f;
                ellipse3D.centre[0] = anchor.x;
                ellipse3D.centre[1] = anchor.y;
                ellipse3D.centre[2] = anchor.z;
                SEkScreenEllipse screen;
                EkProjectEllipse(screen, ellipse3D, face.matrix);
                // Back to radius, ratio and angle, now as seen on screen. A zero screen.b makes
                // the ratio infinite or NaN, and the check before the append drops the point.
                const float ellipse[3] = {screen.a, screen.a / screen.b, screen.angle};

                float parameters[4] = {0.0f, 0.0f, 0.0f, 0.0f};
                if (point.op == EkWarpOpNone)
                    continue;
                if (point.op == EkWarpOpZoom) {
                    if (!zoomParameters(entry.degree, point.trans, parameters))
                        continue;
                } else if (point.op == EkWarpOpDistortion) {
                    const float g = entry.degree;
                    // The target is projected too and the push taken as the difference, so
                    // perspective shortens it as it does the face. The degree scales the push, and
                    // a negative one reverses it.
                    const CEkVector4D target{anchor.x + E * g * point.trans[0],
                                             anchor.y + E * g * point.trans[1],
                                             anchor.z + E * g * point.trans[2], anchor.w};
                    float moved[2];
                    if (!projectPoint(face.matrix, target, moved))
                        continue;
                    float dx = moved[0] - position[0], dy = moved[1] - position[1];
                    // No point pushes further than twice its ellipse's radius
                    // in the direction it pushes.
                    const float phi = std::atan2(dy, dx) - screen.angle;
                    // `phi` is the push direction measured from the ellipse's own axes. With a =
                    // 0.1, b = 0.2 and no turn, a push of (0.3, 0) has a reach of 0.2 and is cut
                    // to (0.2, 0).
                    const float reach =
                        2.0f * CEkVector2D(screen.a * std::cos(phi), screen.b * std::sin(phi)).length();
                    const float length = CEkVector2D(dx, dy).length();
                    // A zero push is not longer than the reach, so the division by `length` is not
                    // met with zero.
                    if (length > reach) {
                        dx *= reach / length;
                        dy *= reach / length;
                    }
                    parameters[0] = dx;
                    parameters[1] = dy;
                }
                // Nothing that is not a number goes to the GPU.
                if (!allFinite(parameters, 4) || !allFinite(ellipse, 3))
                    continue;
                // The position needs no check here: projectPoint has already refused one that is
                // not finite.
                mesh.append(position, point.op, parameters, ellipse);
            }
        }
    }
    return static_cast<int32_t>(mesh.size());
}
