#pragma once

#include <cstdint>

class CEkMatrix4x4;
struct SEkRect;

// A virtual camera looking into an equirectangular (360-degree) image:
// longitude across the width, latitude up the height. Angles in radians.
struct SEkPanoramicCamera {
    float polarAngle = 0.0f; // 0 straight up, pi/2 at the horizon, pi straight down
    float azimuth = 0.0f;
    float verticalAngle = 0.0f;
    float horizontalSpan = 0.0f; // field of view x aspect / cos(field of view / 2)
    float horizontalSpanCopy = 0.0f;
    float verticalAngleCopy = 0.0f;
    float horizontalAngle = 0.0f; // field of view x aspect
    float fieldOfView = 0.0f;

    // The field of view is clamped to at most 120 degrees.
    static void setFieldOfView(float polarAngle, float azimuth, float fieldOfView, float aspect,
                               SEkPanoramicCamera* camera);
    // The view's size in pixels on an image of the given size.
    void viewSizeInPixels(uint32_t imageWidth, uint32_t imageHeight, uint32_t* width,
                          uint32_t* height) const;
};

// The part of the image (normalised, y up) the camera sees, scaled by the
// factors; the full image when full is non-zero.
void EkPanoramicCameraRect(SEkRect* rect, const SEkPanoramicCamera& camera, float horizontalFactor,
                           float verticalFactor, float full);
// The part of the image covered by a view of the given vertical and
// horizontal extents around the camera's direction.
void EkPanoramicViewRect(SEkRect* rect, const SEkPanoramicCamera& camera, float verticalExtent,
                         float horizontalExtent);
// The camera's view matrix for the direction (polar angle, azimuth).
void EkPanoramicViewMatrix(CEkMatrix4x4* matrix, float polarAngle, float azimuth);
