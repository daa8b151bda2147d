/*
 * Builds the pose records that are later looked up by face or hand id. For faces, the mean anchors
 * are prepared first, then each face gets the scene's placement on the mean face and its own head
 * pose; hands get a pose matrix only. The anchors belong to the caller and outlive a frame,
 * carrying both the computed points and the flag that keeps the scale warning from repeating.
 */
#include "engine/effects/beauty/arscene/EkARSceneFacePoses.h"

#include "engine/core/log/EkDebug.h"
#include "engine/core/log/EkMessageLogger.h"
#include "engine/effects/beauty/arscene/EkARSceneDescription.h"
#include "engine/effects/beauty/arscene/EkARSceneFrameState.h"
#include "engine/face/detector/EkHumanDetector.h"

#include <cmath>

namespace {

constexpr float kDegreesPerRadian = 57.29578f;

// Points lie as flat x, y, z triples, and the caller must have checked that the shape reaches this
// index.
CEkVector3D point(const std::vector<float>& shape, size_t index)
{
    return {shape[3 * index], shape[3 * index + 1], shape[3 * index + 2]};
}

CEkVector3D vector(const float (&p)[3])
{
    return {p[0], p[1], p[2]};
}

CEkVector3D midpoint(const CEkVector3D& a, const CEkVector3D& b)
{
    return {(a.x() + b.x()) / 2, (a.y() + b.y()) / 2, (a.z() + b.z()) / 2};
}

} // namespace

bool EkARSceneComputeMeanAnchors(const std::vector<float>& meanShape,
                                 SEkARSceneMeanAnchors& anchors)
{
    // The highest point read is 61, whose z is element 185, so 186 numbers are enough.
    if (meanShape.size() < 3 * 62)
        return false;
    anchors.leftEye = midpoint(point(meanShape, 52), point(meanShape, 55));
    anchors.rightEye = midpoint(point(meanShape, 58), point(meanShape, 61));
    anchors.eyes = midpoint(anchors.leftEye, anchors.rightEye);
    anchors.nose = point(meanShape, 46);
    anchors.centre = midpoint(anchors.eyes, anchors.nose);
    anchors.computed = true;
    return true;
}

CEkMatrix4x4 EkARSceneModelMatrix(const CEkARSceneDescription& scene,
                                  SEkARSceneMeanAnchors& anchors, const float* shapeRatio)
{
    const CEkVector3D left = vector(scene.leftEyeCenter), right = vector(scene.rightEyeCenter);
    const CEkVector3D nose = vector(scene.noseTip);
    const CEkVector3D eyes = midpoint(left, right);
    const CEkVector3D centre = midpoint(eyes, nose);
    // The eyes give the horizontal scale and the eye-to-nose drop the vertical one; both are
    // divisors below, hence the zero test.
    const float eyeSpan = right.x() - left.x(), noseSpan = eyes.y() - nose.y();
    if (eyeSpan == 0.0f || noseSpan == 0.0f) {
        if (!anchors.degenerateSceneLogged)
            ekWarning() << "AR scene anchors give no scale: eye centres share an x or the eyes and "
                           "nose tip share a y; the model is not placed";
        // The function runs for each face of each frame, so without this flag one bad scene would
        // flood the log.
        anchors.degenerateSceneLogged = true;
        return {};
    }
    const float sx = (anchors.rightEye.x() - anchors.leftEye.x()) / eyeSpan;
    const float sy = (anchors.eyes.y() - anchors.nose.y()) / noseSpan;
    // The root mean square joins the two scales into one: 1 and 7 give the root of 25, which is 5.
    // Squaring also drops the sign, so mirrored anchors do not flip the model.
    const float s = std::sqrt((sx * sx + sy * sy) / 2.0f);
    CEkMatrix4x4 model;
    // Read from the last call back: the scene's centre goes to the origin, is scaled there and
    // then moves to the mean centre, so scaling does not shift it.
    model.translate(anchors.centre);
    if (shapeRatio)
        model.scale(s * shapeRatio[0], s * shapeRatio[1], s * shapeRatio[2]);
    else
        model.scale(s);
    model.translate(-centre);
    return model;
}

CEkMatrix4x4 EkARScenePoseMatrix(const float (&translation)[3], const float (&rotation)[3])
{
    CEkMatrix4x4 pose;
    pose.translate(translation[0], translation[1], translation[2]);
    // The matrix takes degrees while the detector's angles are radians: 1.5708 becomes about 90.
    pose.rotate(rotation[0] * kDegreesPerRadian, 1.0f, 0.0f, 0.0f);
    pose.rotate(rotation[1] * kDegreesPerRadian, 0.0f, 1.0f, 0.0f);
    pose.rotate(rotation[2] * kDegreesPerRadian, 0.0f, 0.0f, 1.0f);
    return pose;
}

void EkARSceneComputeFacePoses(IEkHumanDetector* detector, const CEkARSceneDescription* scene,
                               SEkARSceneMeanAnchors& anchors, SEkARSceneFrameState& state)
{
    if (state.detection.faces.empty())
        return;
    // If the mean shape comes back too short, the anchors stay uncomputed and the next call with a
    // face asks again.
    if (!anchors.computed && detector && (scene || state.customAvatarActive)) {
        std::vector<float> meanShape;
        detector->GetMeanShape(meanShape);
        EkARSceneComputeMeanAnchors(meanShape, anchors);
    }
    for (const SEkDetectedFace& face : state.detection.faces) {
        auto pose = std::make_unique<SEkARSceneFacePose>();
        if (scene) {
            pose->modelMatrix = EkARSceneModelMatrix(*scene, anchors, nullptr);
            if (scene->accurateFaceMatching && detector) {
                // Starting from ones means that a ratio left untouched gives the same matrix as
                // the plain model matrix.
                float ratio[3] = {1, 1, 1}, offset[3] = {0, 0, 0};
                detector->GetShapeScaleAndOffset(ratio, offset, face, false);
                pose->matchedModelMatrix = EkARSceneModelMatrix(*scene, anchors, ratio);
            }
        }
        pose->translationMatrix.translate(face.headTranslation[0], face.headTranslation[1],
                                          face.headTranslation[2]);
        pose->poseMatrix = EkARScenePoseMatrix(face.headTranslation, face.headRotation);
        // The point lists are copied only on request, which spares the copying for frames whose
        // passes do not need a mesh.
        if (state.needsFakeFaceMesh) {
            pose->fakeFaceMesh = face.landmarks3D;
            if (state.useFaceExtraInfo)
                pose->extraInfo = face.extraLandmarks3D;
        }
        // Assignment replaces an earlier record, so a repeated face id keeps its last one, unlike
        // hands below.
        state.facePoses[face.id] = std::move(pose);
    }
}

void EkARSceneComputeHandPoses(SEkARSceneFrameState& state)
{
    for (const SEkDetectedHand& hand : state.detection.hands) {
        // Indexing inserts an empty pointer for a new id, so a null here marks the first time the
        // id is seen.
        std::unique_ptr<SEkARSceneHandPose>& pose = state.handPoses[hand.id];
        if (pose)
            continue; // a repeated id keeps its first record
        pose = std::make_unique<SEkARSceneHandPose>();
        pose->poseMatrix = EkARScenePoseMatrix(hand.translation, hand.rotation);
    }
}
