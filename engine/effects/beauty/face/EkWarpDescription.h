#pragma once

#include <cstdint>
#include <vector>

class CEkString;
class CEkXmlStreamReader;

// One control point of a face-shape warp.
struct SEkWarpControlPoint {
    int32_t id = 0;    // landmark index, or a virtual point of the scheme
    uint32_t kind = 0; // face-shape kind bit of the list holding the point
    int32_t op = 0;    // 0 none, 1 zoom, 2 distortion
    float bias[3] = {0.0f, 0.0f, 0.0f};    // offset from the landmark, eye distances
    float trans[3] = {0.0f, 0.0f, 0.0f};   // displacement, or zoom factors in x and y
    float ellipse[3] = {0.0f, 0.0f, 0.0f}; // radius (eye distances), radius ratio, degrees
};

enum : int32_t {
    EkWarpOpNone = 0,
    EkWarpOpZoom = 1,
    EkWarpOpDistortion = 2,
};

// Landmark schemes of the warp lists.
enum : int32_t {
    EkWarpLandmarksNone = 0,
    EkWarpLandmarks68 = 2,
    EkWarpLandmarks106 = 4,
};

struct SEkWarpDescription {
    int32_t landmarksType = EkWarpLandmarksNone;
    std::vector<SEkWarpControlPoint> controlPointList;
};

// One active warp of a frame: a kind, its strength and its control points.
struct SEkWarpEntry {
    uint32_t kind = 0;
    float degree = 0.0f;
    std::vector<SEkWarpControlPoint> controlPointList;
};

// The face-shape kind bit of a name ("general" 0x1 ... "headSizeWarp"
// 0x80000), compared case-sensitively; 0 for any other name.
uint32_t EkWarpKindFromName(const CEkString& name);

// A warp description file as read, before it is applied to a kind: the kind
// named by its "type" attribute, if any, and the points with no kind set.
struct SEkWarpDescriptionFile {
    bool hasType = false;
    uint32_t typeKind = 0;
    SEkWarpDescription description;
};

// Reads up to and through the first "warp" element. The reader never fails:
// unusable points are dropped with a critical log line, and a vector without
// its parentheses ends the reading with the points read before it.
SEkWarpDescriptionFile EkReadWarpDescription(CEkXmlStreamReader& reader);

// The description a file gives a kind: empty for a file typed for another
// kind, else its points stamped with the kind.
SEkWarpDescription EkWarpDescriptionForKind(const SEkWarpDescriptionFile& file, uint32_t kind);
