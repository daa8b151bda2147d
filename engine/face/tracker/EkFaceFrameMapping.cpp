/*
 * Converts boxes, points and head angles between the upright picture and the frame as given. The
 * two box templates are inverses of each other for the same frame, and the overloads only choose
 * float or integer arithmetic. The width and height passed in are the given frame's in both
 * directions, never the upright picture's. A rotation other than 90, 180 or 270 leaves boxes and
 * points unchanged.
 */
#include "engine/face/tracker/EkFaceFrameMapping.h"

namespace {

// One table serves float and integer boxes: the same sums in either type.
template <typename Box, typename T>
Box toFrame(const Box& b, T w, T h, int32_t rotation)
{
    // Edges swap roles so that left stays below right: with h = 100 and rotation 90, the upright
    // box (10, 20, 30, 40) becomes (20, 70, 40, 90), and toUpright turns that back into (10, 20,
    // 30, 40).
    switch (rotation) {
    case 90:
        return {b.top, h - b.right, b.bottom, h - b.left};
    case 180:
        return {w - b.right, h - b.bottom, w - b.left, h - b.top};
    case 270:
        return {w - b.bottom, b.left, w - b.top, b.right};
    default:
        return b;
    }
}

template <typename Box, typename T>
Box toUpright(const Box& b, T w, T h, int32_t rotation)
{
    switch (rotation) {
    case 90:
        return {h - b.bottom, b.left, h - b.top, b.right};
    case 180:
        return {w - b.right, h - b.bottom, w - b.left, h - b.top};
    case 270:
        return {b.top, w - b.right, b.bottom, w - b.left};
    default:
        return b;
    }
}

} // namespace

SEkFaceBox EkFaceBoxToFrame(const SEkFaceBox& upright, const SEkFaceFrame& frame)
{
    return toFrame(upright, float(frame.width), float(frame.height), frame.rotation);
}

SEkFaceIntBox EkFaceBoxToFrame(const SEkFaceIntBox& upright, const SEkFaceFrame& frame)
{
    return toFrame(upright, frame.width, frame.height, frame.rotation);
}

SEkFaceBox EkFaceBoxToUpright(const SEkFaceBox& box, const SEkFaceFrame& frame)
{
    return toUpright(box, float(frame.width), float(frame.height), frame.rotation);
}

SEkFaceIntBox EkFaceBoxToUpright(const SEkFaceIntBox& box, const SEkFaceFrame& frame)
{
    return toUpright(box, frame.width, frame.height, frame.rotation);
}

void EkFacePointsToFrame(float* points, int32_t count, const SEkFaceFrame& frame)
{
    const float w = float(frame.width);
    const float h = float(frame.height);
    for (int32_t i = 0; i < count; ++i) {
        float& x = points[2 * i];
        float& y = points[2 * i + 1];
        // Copies are needed because x and y refer into the array; without them the second
        // assignment would read the coordinate just overwritten.
        const float ux = x;
        const float uy = y;
        switch (frame.rotation) {
        case 90:
            x = uy;
            y = h - ux;
            break;
        case 180:
            x = w - ux;
            y = h - uy;
            break;
        case 270:
            x = w - uy;
            y = ux;
            break;
        default:
            break;
        }
    }
}

void EkFacePoseFromNetworkAngles(const float angles[3], int32_t rotation, float pose[3])
{
    // One correction is enough for network angles within [-180, 180] and rotations up to 270: 10 -
    // 270 = -260 becomes 100.
    float roll = angles[0] - float(rotation);
    if (roll < -180.0f)
        roll += 360.0f;
    if (roll > 180.0f)
        roll -= 360.0f;
    pose[0] = angles[2];
    pose[1] = 1.2f * angles[1];
    pose[2] = roll;
}
