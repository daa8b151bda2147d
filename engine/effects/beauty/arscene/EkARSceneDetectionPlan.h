#pragma once

#include "engine/face/detector/EkHumanDetection.h"
#include "engine/face/detector/EkHumanDetector.h"

#include <array>
#include <cstdint>

class CEkARSceneDescription;
class CEkString;
struct SEkARSceneFrameState;

// What one detection of an "ar scene" render asks of the human detector,
// worked out from the frame state, the loaded scene (may be null) and the
// effect's settings. The pieces are separate so that each rule stays plain.

// The face count handed to the detector: the passes needing faces ask for 5,
// a tracked avatar for 1 (body fixed) or 5, the scene for its "maxFaces"
// (0 meaning 5) and "Unified Max Faces" for its value (0 meaning 5 only when
// respectMin). Combined by maximum from 1, or by minimum from 5 with respectMin.
int32_t EkARSceneMaxFaces(const SEkARSceneFrameState& state, const CEkARSceneDescription* scene,
                          int32_t unifiedMaxFaces, bool respectMin);

// The six request words of the detection.
SEkHumanDetectionRequest EkARSceneDetectionRequest(const SEkARSceneFrameState& state,
                                                   const CEkARSceneDescription* scene);

// The detector slot of the context's detector mode: 1 with 16, else 2 with 64, else 0.
int32_t EkARSceneDetectorKind(int32_t detectorMode);

// Appends the "left,top,right,bottom;..." pieces of a "Detection ROI" text,
// clamped to the frame's left, top, width and height; pieces without four
// numbers are logged and skipped, empty pieces ignored.
void EkARSceneParseDetectionRegions(const CEkString& text, SEkARSceneFrameState& state);

// How the host picture the detector sees lies against the rendered frame.
struct SEkARSceneHostGeometry {
    int32_t quarterTurns = 0; // display rotation of the host picture
    bool mirrored = false;    // its "fliphorizontally"
    float ratio = 1.0f;       // host pixels per frame pixel
};

// The geometry of a host picture of the size against a frame of the state's size.
SEkARSceneHostGeometry EkARSceneHostGeometry(int32_t hostWidth, int32_t hostHeight,
                                             int32_t quarterTurns, bool mirrored,
                                             const SEkARSceneFrameState& state);

// A region of frame pixels in host pixels, corners ordered, truncated.
SEkDetectionRegion EkARSceneRegionOnHost(const std::array<float, 4>& region,
                                         const SEkARSceneHostGeometry& host, int32_t frameWidth,
                                         int32_t frameHeight);

// Faces and hands found on the proxy-sized picture brought to frame pixels:
// rectangles and 2-D point sets scaled, 3-D data kept. A scale within
// 0.0001 of 1 changes nothing. A face or hand whose rectangle is not made of
// numbers is dropped, so no pass places anything from it.
void EkARSceneScaleDetection(SEkHumanDetectionResult& result, float scale);

// Quarter turns (0 to 3) between a host picture and its upright form, from
// its "phys-orient" degrees, display rotation and mirroring.
int32_t EkARSceneRotationIndex(int32_t physicalOrientation, int32_t displayQuarterTurns,
                               bool mirrored);
