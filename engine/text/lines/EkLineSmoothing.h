#pragma once

#include <cstdint>
#include <vector>

class CEkLineInfo;

// A point of a line with the Bezier controls on either side of it.
struct SEkLineControlPoint {
    float x = 0.0f, y = 0.0f, z = 0.0f;
    float nextX = 0.0f, nextY = 0.0f, nextZ = 0.0f;
    float previousX = 0.0f, previousY = 0.0f, previousZ = 0.0f;
    float width = 0.0f;
    float red = 0.0f, green = 0.0f, blue = 0.0f, alpha = 0.0f;
};

struct SEkLineControls {
    int32_t id = -1;
    std::vector<SEkLineControlPoint> points;
};

// A point of a densified line.
struct SEkLineMeshPoint {
    float x = 0.0f, y = 0.0f, z = 0.0f;
    float width = 0.0f;
    float red = 0.0f, green = 0.0f, blue = 0.0f, alpha = 0.0f;
};
static_assert(sizeof(SEkLineMeshPoint) == 32, "SEkLineMeshPoint is eight floats");

// A segment is sampled at two points per unit of its length, at most this
// many: a document with absurdly long segments must not allocate billions
// of points.
constexpr int32_t EkMaxLineSegmentSamples = 16384;

// The controls of every line with at least two points, in line order.
std::vector<SEkLineControls> EkComputeLineControls(const CEkLineInfo& lineInfo);

// Appends the samples of the cubic from a to b (b itself excluded): none for
// a segment shorter than half a unit or of no finite length. Returns false
// when the sample count had to be capped.
bool EkSampleLineSegment(const SEkLineControlPoint& a, const SEkLineControlPoint& b,
                         std::vector<SEkLineMeshPoint>* out);

// Replaces *out with the densified points of one line; the first and last
// segments stay straight, the inner ones follow their cubics. Returns the
// number of segments whose sampling was capped.
int EkDensifyLine(const std::vector<SEkLineControlPoint>& controls,
                  std::vector<SEkLineMeshPoint>* out);
