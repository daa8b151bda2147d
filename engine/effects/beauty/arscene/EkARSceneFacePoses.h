#pragma once

#include "engine/core/geometry/EkMatrix4x4.h"
#include "engine/core/geometry/EkVector3D.h"

#include <vector>

class CEkARSceneDescription;
class IEkHumanDetector;
struct SEkARSceneFrameState;

// The eye and nose anchors of the detector's mean face, computed once per
// effect instance from its mean shape (points 52/55 and 58/61 are the eye
// corners, 46 the nose tip).
struct SEkARSceneMeanAnchors {
    bool computed = false;
    CEkVector3D leftEye, rightEye, eyes, nose, centre;
    // A scene whose anchors give no scale is reported once per instance.
    bool degenerateSceneLogged = false;
};

// False, leaving the anchors as they were, when the shape lacks the points.
bool EkARSceneComputeMeanAnchors(const std::vector<float>& meanShape,
                                 SEkARSceneMeanAnchors& anchors);

// Places the scene's model on the mean face: translate to the mean centre,
// scale uniformly (per axis by shapeRatio when given), translate by minus
// the scene's anchor centre. Identity when the scene's eyes share an x or its
// eye midpoint and nose tip share a y, which leave the scale undefined.
CEkMatrix4x4 EkARSceneModelMatrix(const CEkARSceneDescription& scene,
                                  SEkARSceneMeanAnchors& anchors, const float* shapeRatio);

// Translation, then rotations (radians) about x, y and z.
CEkMatrix4x4 EkARScenePoseMatrix(const float (&translation)[3], const float (&rotation)[3]);

// One pose record per detected face and hand of the state. Mean anchors are
// fetched from the detector on the first call with a scene or an active
// custom avatar.
void EkARSceneComputeFacePoses(IEkHumanDetector* detector, const CEkARSceneDescription* scene,
                               SEkARSceneMeanAnchors& anchors, SEkARSceneFrameState& state);
void EkARSceneComputeHandPoses(SEkARSceneFrameState& state);
