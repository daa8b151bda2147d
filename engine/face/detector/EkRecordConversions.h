#pragma once

#include <vector>

struct SEkDetectedFace;
struct SEkDetectedHand;

// Maps a rectangle (left, top, right, bottom) by its two corners, forward or
// inverse, and orders the result.
void EkTransformRect(float out[4], const float rect[4], int width, int height, int quarterTurns,
                     bool mirror, float scale, bool inverse);
// Copies a record (out may be face) and maps its 2-D contents to display space;
// a mirror also exchanges mirror pairs and negates roll and yaw.
void EkTransformFace(SEkDetectedFace& out, const SEkDetectedFace& face, int width, int height,
                     int quarterTurns, bool mirror, float scale);
void EkTransformHand(SEkDetectedHand& out, const SEkDetectedHand& hand, int width, int height,
                     int quarterTurns, bool mirror, float scale);
void EkAssignFace(SEkDetectedFace& out, const SEkDetectedFace& face);

// Inner-lip gap over the eye-centre distance (x 1.2) of every face with 106
// 3-D points; a zero eye distance leaves the ratio as it was.
void EkComputeMouthOpenRatios(std::vector<SEkDetectedFace>& faces);
// Closes a nearly closed 3-D mouth (mean inner-lip gap below threshold).
void EkCorrectLipClosure3D(SEkDetectedFace& face, float threshold);
