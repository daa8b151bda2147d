/*
 * Works out which rectangle of a 360-degree image a camera sees, and the matrix for looking in its
 * direction. The camera's extents, scaled by the caller's factors, give six directions on the edge
 * of the view; these are turned to where the camera points, converted to longitude and latitude,
 * and bounded. The poles and the seam, where the image's left and right edges meet, are handled
 * apart because plain bounds would be wrong there.
 */
#include "engine/core/geometry/EkPanoramicView.h"

#include "engine/core/geometry/EkMatrix4x4.h"
#include "engine/core/geometry/EkRect.h"

#include <algorithm>
#include <cmath>

namespace {

// At this limit cos(fov / 2) is 0.5 and the span is twice fov x aspect; at 180 degrees the divisor
// in setFieldOfView would reach zero.
constexpr float kMaxFieldOfView = 2.0943952f; // 120 degrees
constexpr float kDegreesPerRadian = 57.29578f;
constexpr float kPanoramicHalfPi = 1.5707964f;
constexpr float kPanoramicTwoPi = 6.2831855f;
constexpr double kPiDouble = 3.141592653589793;
constexpr double kTwoPiDouble = 6.283185307179586;
// Views this large see (nearly) everything: 0.9 pi and 1.8 pi.
constexpr float kFullVerticalExtent = 2.8274333f;
constexpr float kFullHorizontalExtent = 5.6548667f;
constexpr float kSouthPoleReach = 3.1405926f;

const SEkRect kFullImage{0.0f, 1.0f, 1.0f, 0.0f};

// The seam lies on +z: -x gives 0.25, -z 0.5, +x 0.75 and +z 1. Straight up or down has no
// longitude and gets 1.
float longitude(const CEkVector3D& v)
{
    if (v.x() == 0.0f && v.z() == 0.0f)
        return 1.0f;
    const float alpha = float(std::atan2(double(v.x()), double(v.z())));
    return alpha >= 0.0f ? 1.0f - alpha / kPanoramicTwoPi : -alpha / kPanoramicTwoPi;
}

} // namespace

void SEkPanoramicCamera::setFieldOfView(float polarAngle, float azimuth, float fieldOfView,
                                        float aspect, SEkPanoramicCamera* camera)
{
    const float fov = std::min(fieldOfView, kMaxFieldOfView);
    const float span = fov * aspect / std::cos(fov / 2.0f);
    *camera = SEkPanoramicCamera{polarAngle, azimuth, fov, span, span, fov, fov * aspect, fov};
}

// The image height stands for pi and its width for two pi; adding 0.5 rounds to the nearest pixel.
// A vertical angle of pi/2 on a height of 2048 gives 1024.
void SEkPanoramicCamera::viewSizeInPixels(uint32_t imageWidth, uint32_t imageHeight,
                                          uint32_t* width, uint32_t* height) const
{
    *height = uint32_t(double(verticalAngle) / kPiDouble * imageHeight + 0.5);
    *width = uint32_t(double(horizontalSpan) / kTwoPiDouble * imageWidth + 0.5);
}

void EkPanoramicCameraRect(SEkRect* rect, const SEkPanoramicCamera& camera, float horizontalFactor,
                           float verticalFactor, float full)
{
    if (full != 0.0f) {
        *rect = kFullImage;
        return;
    }
    // A negative factor counts like its positive value. The vertical extent is passed first,
    // unlike the order of the factors above.
    EkPanoramicViewRect(rect, camera, std::fabs(verticalFactor) * camera.verticalAngle,
                        std::fabs(horizontalFactor) * camera.horizontalSpan);
}

void EkPanoramicViewRect(SEkRect* rect, const SEkPanoramicCamera& camera, float verticalExtent,
                         float horizontalExtent)
{
    if (verticalExtent >= kFullVerticalExtent || horizontalExtent >= kFullHorizontalExtent) {
        *rect = kFullImage;
        return;
    }
    // These products make all six directions unit vectors. The centres are needed beside the
    // corners: with the view tilted up, the top centre is the highest point and the bottom corners
    // are the lowest.
    const float s = std::sin(verticalExtent / 2.0f);
    const float c = std::cos(verticalExtent / 2.0f);
    const float f = std::sin(horizontalExtent / 2.0f);
    const float g = -std::cos(horizontalExtent / 2.0f) * c;
    // The camera looks along -z: bottom and top centre, then the corners
    // bottom-left, top-left, bottom-right, top-right.
    CEkVector3D directions[6] = {{0.0f, -s, -c}, {0.0f, s, -c},  {-f * c, -s, g},
                                 {-f * c, s, g}, {f * c, -s, g}, {f * c, s, g}};
    CEkMatrix4x4 rotation;
    rotation.rotate(camera.azimuth * kDegreesPerRadian - 180.0f, 0.0f, 1.0f, 0.0f);
    rotation.rotate(90.0f - camera.polarAngle * kDegreesPerRadian, 1.0f, 0.0f, 0.0f);

    float latitudeMin = 1.0f;
    float latitudeMax = 0.0f;
    for (CEkVector3D& v : directions) {
        v = rotation.map(v);
        // Straight up is 1, the horizon 0.5, straight down 0.
        const float latitude = float(1.0 - double(std::acos(v.y() / v.length())) / kPiDouble);
        latitudeMin = std::min(latitudeMin, latitude);
        latitudeMax = std::max(latitudeMax, latitude);
    }

    const float theta = camera.polarAngle;
    // Around a pole all longitudes meet, so the rectangle takes the full width and runs to the
    // image's edge; only the far latitude comes from the directions.
    if (theta < kPanoramicHalfPi && theta - verticalExtent <= 0.001f) {
        *rect = SEkRect{0.0f, 1.0f, 1.0f, latitudeMin}; // reaches the north pole
        return;
    }
    if (theta > kPanoramicHalfPi && verticalExtent + theta >= kSouthPoleReach) {
        *rect = SEkRect{0.0f, latitudeMax, 1.0f, 0.0f}; // reaches the south pole
        return;
    }

    float longitudes[6];
    for (int i = 0; i < 6; ++i)
        longitudes[i] = longitude(directions[i]);
    // Neighbouring edges further apart than half the width cross the seam.
    static const int kNeighbours[7][2] = {{0, 1}, {2, 3}, {4, 5}, {0, 2}, {1, 3}, {0, 4}, {1, 5}};
    bool crossesSeam = false;
    for (const auto& pair : kNeighbours)
        crossesSeam = crossesSeam || std::fabs(longitudes[pair[0]] - longitudes[pair[1]]) > 0.5f;
    // Longitudes 0.95 and 0.05 are close neighbours across the seam, yet their minimum and maximum
    // would enclose the part not seen. One rectangle can't wrap, so it takes the full width.
    if (crossesSeam) {
        *rect = SEkRect{0.0f, latitudeMax, 1.0f, latitudeMin};
        return;
    }
    *rect = SEkRect{*std::min_element(longitudes, longitudes + 6), latitudeMax,
                    *std::max_element(longitudes, longitudes + 6), latitudeMin};
}

void EkPanoramicViewMatrix(CEkMatrix4x4* matrix, float polarAngle, float azimuth)
{
    matrix->setToIdentity();
    // The two turns of EkPanoramicViewRect with opposite signs and in opposite order, which makes
    // this the inverse of that rotation. Change both together.
    matrix->rotate(polarAngle * kDegreesPerRadian - 90.0f, 1.0f, 0.0f, 0.0f);
    matrix->rotate(180.0f - azimuth * kDegreesPerRadian, 0.0f, 1.0f, 0.0f);
}
