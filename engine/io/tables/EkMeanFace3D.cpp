#include "engine/io/tables/EkMeanFace3D.h"

#include <iterator>

namespace {

struct SMeanFacePoint {
    int index;
    float xyz[3];
};

const SMeanFacePoint kPoints[] = {
    {0, {-73.2411f, 44.4557f, -35.9534f}},
    {45, {0.0f, 18.8163f, 55.9952f}},
    {EkMeanFace3D106NoseTip, {0.0f, 8.761509895324707f, 61.3218994140625f}},
    {105, {31.1274f, 39.8347f, 29.2838f}},
};

} // namespace

const float* EkMeanFace3D106Point(int index)
{
    for (const SMeanFacePoint& point : kPoints) {
        if (point.index == index)
            return point.xyz;
    }
    return nullptr;
}
