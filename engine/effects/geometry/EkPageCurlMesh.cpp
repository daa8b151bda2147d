// The page-curl sheet on the CPU: a flat mesh of strips across the bounds,
// curled around a cylinder whose axis moves with the progress, with smoothed
// normals and its quads ordered back to front.
#include "engine/effects/geometry/EkPageCurl.h"

#include "engine/core/geometry/EkAngles.h"
#include "engine/core/geometry/EkVector3D.h"
#include "engine/effects/framework/EkEffectSettings.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace {

constexpr double kExact = 1e-13;
constexpr float kPiF = 3.1415927f;
constexpr float kHalfPiF = 1.5707964f;
// Samples along the sheet's edges and steps along the sweep path.
constexpr int32_t kEdgeSamples = 101;
constexpr float kEdgeStep = 0.01f;
constexpr float kPathStep = 0.03f;
// From 0, 34 samples end at 0.99, just short of the run's end; 35 samples, or 34 that start at
// 0.03, reach 1.02 and are capped onto it.
constexpr int32_t kPathSamples = 34; // ceil(1 / 0.03)
// How near a sweep line's crossing may lie outside an edge and still count.
constexpr float kEdgeSlack = 0.1f;
constexpr float kDuplicate = 0.001f;
// 16-bit indices reach this many vertices.
constexpr size_t kCurlMaxVertices = 65536;

// In practice this is equality: float angles near 90 lie about 7.6e-6 apart, so 89.99999 does not
// count as 90.
bool at(float theta, float value)
{
    return std::fabs(double(theta) - value) <= kExact;
}

// s is 0 at the sheet's bottom, so in a top-down texture the bottom gets v = 1.
float verticalTexCoord(float s, bool topDown)
{
    return topDown ? 1.0f - s : s;
}

SEkPageCurlVertex flatVertex(float x, float y, float u, float v)
{
    return {{x, y, 0.0f}, {u, v}, {0.0f, 0.0f, 0.0f}};
}

CEkPointF lerp(const CEkPointF& from, const CEkPointF& to, float a)
{
    return {from.x + (to.x - from.x) * a, from.y + (to.y - from.y) * a};
}

// Points from `from` toward `to` at a = start, start + 0.03, ..., a capped at 1.
void appendRun(std::vector<CEkPointF>* points, const CEkPointF& from, const CEkPointF& to,
               int32_t count, float start)
{
    float a = start;
    for (int32_t i = 0; i < count; ++i, a += kPathStep)
        points->push_back(lerp(from, to, std::min(a, 1.0f)));
}

// Near a corner two edges can yield the same point; a repeat would push the lists out of step, and
// they are paired by index alone.
void addDistinct(std::vector<CEkPointF>* list, const CEkPointF& point)
{
    for (const CEkPointF& held : *list)
        if (std::fabs(held.x - point.x) <= kDuplicate && std::fabs(held.y - point.y) <= kDuplicate)
            return;
    list->push_back(point);
}

bool within(float value, float low, float high)
{
    return value >= low - kEdgeSlack && value <= high + kEdgeSlack;
}

// Two rows of strips along edges that lie on the axes' directions.
int32_t axisFlatMesh(const SEkPageCurlBounds& b, float theta, bool topDown,
                     std::vector<SEkPageCurlVertex>* vertices)
{
    // Row B waits here so that it can follow row A as a block. The rows run right to left at 90,
    // left to right at 270 and otherwise bottom to top, with A and B placed so that the quads wind
    // the same way for culling.
    std::vector<SEkPageCurlVertex> rowB;
    float s = 0.0f;
    for (int32_t i = 0; i < kEdgeSamples; ++i, s += kEdgeStep) {
        if (at(theta, 90.0f)) {
            const float x = b.right + (b.left - b.right) * s;
            vertices->push_back(flatVertex(x, b.bottom, 1.0f - s, verticalTexCoord(0.0f, topDown)));
            rowB.push_back(flatVertex(x, b.top, 1.0f - s, verticalTexCoord(1.0f, topDown)));
        }
        else if (at(theta, 270.0f)) {
            const float x = b.left + b.width() * s;
            vertices->push_back(flatVertex(x, b.top, s, verticalTexCoord(1.0f, topDown)));
            rowB.push_back(flatVertex(x, b.bottom, s, verticalTexCoord(0.0f, topDown)));
        }
        else {
            const float y = b.bottom + b.height() * s;
            vertices->push_back(flatVertex(b.left, y, 0.0f, verticalTexCoord(s, topDown)));
            rowB.push_back(flatVertex(b.right, y, 1.0f, verticalTexCoord(s, topDown)));
        }
    }
    vertices->insert(vertices->end(), rowB.begin(), rowB.end());
    return int32_t(vertices->size());
}

// Strips cut by sweep lines of slope tan(theta), sampled along a base line
// perpendicular to them from a right-hand corner to the far side.
int32_t sweptFlatMesh(const SEkPageCurlBounds& b, float theta, bool topDown,
                      std::vector<SEkPageCurlVertex>* vertices)
{
    const float thetaR = float(double(theta) * kEkPi / 180.0);
    const bool firstCase = (theta > 0.0f && theta < 90.0f) || (theta > 180.0f && theta < 270.0f);
    const float yNear = firstCase ? b.bottom : b.top;
    const float yFar = firstCase ? b.top : b.bottom;
    // Both forms give the slope perpendicular to the sweep lines, -1 / tan(theta): 45 degrees
    // gives beta = 135 and s = -1, while 135 gives beta = 45 and s = 1.
    const float beta = firstCase ? float(kEkPi - (kEkPi / 2.0 - double(thetaR)))
                                 : float(kEkPi / 2.0 - (kEkPi - double(thetaR)));
    const float s = std::tan(beta);
    const CEkPointF corner(b.right, yNear);
    const float lineC = yNear - s * b.right;

    // The x where the base line reaches yFar; if that is left of the sheet, the line leaves
    // through the left edge instead. For a centred 1920 x 1080 sheet at 45 degrees, z = 960 - 1080
    // = -120 and the exit is (-120, 540).
    const float z = (s * b.right + yFar - yNear) / s;
    const CEkPointF exit =
        z >= b.left ? CEkPointF(z, yFar) : CEkPointF(b.left, yNear + s * (b.left - b.right));
    CEkPointF f1, f2;
    // The feet mark where the sweep lines through the two remaining corners cross the base line,
    // here (420, 0) and (0, 420).
    EkFootOfPerpendicular(b.right, yFar, s, -1.0f, lineC, &f1);
    EkFootOfPerpendicular(b.left, yNear, s, -1.0f, lineC, &f2);
    CEkPointF pMax = f1.x > f2.x ? f1 : f2;
    CEkPointF pMin = f1.x > f2.x ? f2 : f1;
    if (f1.x == f2.x) {
        pMax = f1;
        pMin = f2;
    }

    // The second and third runs start exactly on those feet, so strip edges fall on both corners
    // and no strip cuts one off. The last run's extra sample lands on the exit.
    std::vector<CEkPointF> path;
    appendRun(&path, corner, pMax, kPathSamples, 0.0f);
    appendRun(&path, pMax, pMin, kPathSamples, 0.0f);
    appendRun(&path, pMin, exit, kPathSamples + 1, 0.0f);

    std::vector<CEkPointF> listA, listB;
    const float xl = std::ceil(b.left), xr = std::floor(b.right);
    const float yb = std::ceil(b.bottom), yt = std::floor(b.top);
    const float k = std::tan(thetaR);
    for (const CEkPointF& p : path) {
        // The sweep line y = k * x + c is met with all four edge lines, and crossings off the
        // sheet are dropped. The first line in the example has c = -1500 and touches just the
        // corner (960, -540), which opens both lists.
        const float c = p.y - k * p.x;
        const float topX = (b.top - c) / k;
        const float rightY = k * b.right + c;
        const float bottomX = (b.bottom - c) / k;
        const float leftY = k * b.left + c;
        const bool top = within(topX, xl, xr), right = within(rightY, yb, yt);
        const bool bottom = within(bottomX, xl, xr), left = within(leftY, yb, yt);
        if (top)
            addDistinct(&listB, {topX, yt});
        // List B takes a rising line's upper end and list A its lower end. For a falling line B
        // takes the top and left edges, A the right and bottom.
        if (firstCase) {
            if (right)
                addDistinct(&listB, {xr, rightY});
            if (bottom)
                addDistinct(&listA, {bottomX, yb});
            if (left)
                addDistinct(&listA, {xl, leftY});
        }
        else {
            if (left)
                addDistinct(&listB, {xl, leftY});
            if (right)
                addDistinct(&listA, {xr, rightY});
            if (bottom)
                addDistinct(&listA, {bottomX, yb});
        }
    }

    // Both lists close on the far corner.
    const float cExit = exit.y - k * exit.x;
    const CEkPointF farCorner(b.left, yFar);
    CEkPointF q1 = farCorner, q2 = farCorner;
    // The sweep stops at the exit's line, short of the far corner. q1 and q2 are that line's
    // crossings with the yFar and left edges, (-120, 540) and (-960, -300) in the example.
    // Starting at 0.03 avoids listing them twice.
    EkIntersectLines(0.0f, 1.0f, -yFar, k, -1.0f, cExit, &q1.x, &q1.y);
    EkIntersectLines(1.0f, 0.0f, -b.left, k, -1.0f, cExit, &q2.x, &q2.y);
    appendRun(firstCase ? &listB : &listA, q1, farCorner, kPathSamples, kPathStep);
    appendRun(firstCase ? &listA : &listB, q2, farCorner, kPathSamples, kPathStep);

    // A strip needs both ends of a line, so unpaired points at the longer list's end are dropped.
    const size_t n = std::min(listA.size(), listB.size());
    for (const std::vector<CEkPointF>* list : {&listA, &listB})
        for (size_t i = 0; i < n; ++i) {
            const CEkPointF& p = (*list)[i];
            // Adding 0.5 presumes a sheet centred on the origin: x = -960 of 1920 gives 0.
            vertices->push_back(flatVertex(p.x, p.y, p.x / b.width() + 0.5f,
                                           verticalTexCoord(p.y / b.height() + 0.5f, topDown)));
        }
    return int32_t(vertices->size());
}

// The quadrant tells where the curl starts: 1 bottom right, 2 top right, 3 top left, 4 bottom
// left. Border angles fall to the lower quadrant, so 90 is in 1 and 270 in 3.
int32_t curlQuadrant(float theta)
{
    if (theta >= 0.0f && theta <= 90.0f)
        return 1;
    if (theta > 90.0f && theta <= 180.0f)
        return 2;
    if (theta > 180.0f && theta <= 270.0f)
        return 3;
    return 4;
}

CEkVector3D positionOf(const SEkPageCurlVertex& v)
{
    return {v.position[0], v.position[1], v.position[2]};
}

void setNormal(SEkPageCurlVertex* v, const CEkVector3D& n)
{
    v->normal[0] = n.x();
    v->normal[1] = n.y();
    v->normal[2] = n.z();
}

// A quad of no area (strips meeting in a corner) has no normal of its own:
// it takes the flat sheet's, so that lighting never divides by zero.
CEkVector3D faceNormal(const SEkPageCurlVertex* quad)
{
    const CEkVector3D n = CEkVector3D::normal(positionOf(quad[0]) - positionOf(quad[2]),
                                              positionOf(quad[3]) - positionOf(quad[2]));
    return n.lengthSquared() > 0.5f ? n : CEkVector3D(0.0f, 0.0f, 1.0f);
}

// Opposite normals have no mean: the second stands for both.
CEkVector3D meanNormal(const CEkVector3D& a, const CEkVector3D& b)
{
    const CEkVector3D mean = (a - (-b)).normalized();
    return mean.lengthSquared() > 0.5f ? mean : b;
}

bool finite(const SEkPageCurlVertex& v)
{
    for (float value : {v.position[0], v.position[1], v.position[2], v.texCoord[0], v.texCoord[1],
                        v.normal[0], v.normal[1], v.normal[2]})
        if (!std::isfinite(value))
            return false;
    return true;
}

// The fold: where the cylinder's axis lies for the progress, and the
// direction across it, in the working space shifted by half the size.
struct SFold {
    CEkPointF point;
    float dx = 1.0f;
    float dy = 0.0f;
};

// The fold point slides along the line through corner e0 at right angles to the fold, from end at
// progress 0 to start at progress 1. The opposite corner's foot on that line marks the other end
// of the sheet.
SFold foldOf(const SEkPageCurlBounds& b, float theta, int32_t quadrant, float progress, float r)
{
    const float thetaR = float(double(theta) * kEkPi / 180.0);
    const float hw = b.width() * 0.5f, hh = b.height() * 0.5f;
    const bool oddQuadrant = quadrant == 1 || quadrant == 3;
    const float a1 = oddQuadrant ? kHalfPiF : kPiF;
    const float a2 = oddQuadrant ? kPiF : kHalfPiF;
    const float yA = oddQuadrant ? b.top : b.bottom;
    const float yB = oddQuadrant ? b.bottom : b.top;
    const float alpha = a1 - thetaR;
    const float s = std::tan(a2 - alpha);
    const CEkPointF e0(b.right + hw, yB + hh);
    CEkPointF foot = e0;
    EkFootOfPerpendicular(b.left + hw, yA + hh, s, -1.0f, e0.y - e0.x * s, &foot);
    const float rc = r * std::cos(alpha), rs = r * std::sin(alpha);
    CEkPointF start = foot, end = e0;
    // One end moves out past the sheet so that the curl can run off the page; the other stays at
    // its corner, where nothing is curled yet. At 90 degrees with width 1920 and r = 288 the path
    // runs from x = 1920 to -576, and halfway is 672.
    switch (quadrant) {
    case 1:
        start = {foot.x - 2.0f * rc, foot.y + 2.0f * rs};
        break;
    case 2:
        start = {foot.x - (rc + r), foot.y - (rs + r)};
        break;
    case 3:
        end = {e0.x + rc + 2.0f * r, e0.y - (rs + 2.0f * r)};
        break;
    default:
        end = {e0.x + rc + 2.0f * r, e0.y + rs + 2.0f * r};
        break;
    }
    SFold fold;
    fold.point = lerp(end, start, progress);
    // At 90 and 270 the tangent is huge and rounding decides its sign, which could swap the curled
    // side, so the defaults (1, 0) stay.
    if (!at(theta, 90.0f) && !at(theta, 270.0f)) {
        const float t = std::tan(thetaR);
        // The direction (t, -1) is perpendicular to a fold of slope t. The branches scale its
        // larger component to 1, so steep angles give no huge numbers, and their signs must agree
        // with `forward` in curlMesh.
        if (t >= -1.0f && t <= 1.0f) {
            fold.dx = t;
            fold.dy = -1.0f;
        }
        else if (t > 1.0f) {
            fold.dx = 1.0f;
            fold.dy = -1.0f / t;
        }
        else {
            fold.dx = -1.0f;
            fold.dy = 1.0f / t;
        }
    }
    return fold;
}

} // namespace

// Works on the line a * x + b * y + c = 0. With a and b both near 0 there is no line, and the foot
// is left untouched. From (960, 540) to -x - y + 420 = 0 it is (420, 0).
bool EkFootOfPerpendicular(float x0, float y0, float a, float b, float c, CEkPointF* foot)
{
    const float f = a * a + b * b;
    if (std::fabs(f) < kExact)
        return false;
    if (std::fabs(a * x0 + b * y0 + c) >= kExact)
        *foot = {(b * b * x0 - a * b * y0 - a * c) / f, (a * a * y0 - a * b * x0 - b * c) / f};
    else
        *foot = {x0, y0};
    return true;
}

// Lines with equal a and b answer false and leave x and y alone. The two axis-parallel branches
// read the crossing straight from c, which expects the coefficients that are not 0 to be 1.
bool EkIntersectLines(float a1, float b1, float c1, float a2, float b2, float c2, float* x,
                      float* y)
{
    if (std::fabs(a1 - a2) <= kExact && std::fabs(b1 - b2) <= kExact)
        return false;
    if (std::fabs(a1) <= kExact && std::fabs(b2) <= kExact) {
        *x = -c2;
        *y = -c1;
    }
    else if (std::fabs(b1) <= kExact && std::fabs(a2) <= kExact) {
        *x = -c1;
        *y = -c2;
    }
    else {
        const float d = b1 * a2 - a1 * b2;
        *x = (c1 * b2 - b1 * c2) / d;
        *y = (a1 * c2 - c1 * a2) / d;
    }
    return true;
}

// The swept version divides by tan(theta), which is 0 at 0, 180 and 360 and has no value at 90 and
// 270, so these angles need their own mesh.
int32_t CEkPageCurl::buildFlatMesh(const SEkPageCurlBounds& bounds, float theta, bool topDown,
                                   std::vector<SEkPageCurlVertex>* vertices)
{
    vertices->clear();
    if (at(theta, 0.0f) || at(theta, 90.0f) || at(theta, 180.0f) || at(theta, 270.0f) ||
        at(theta, 360.0f))
        return axisFlatMesh(bounds, theta, topDown, vertices);
    return sweptFlatMesh(bounds, theta, topDown, vertices);
}

// Both outputs are emptied first, so an early false leaves nothing of the last frame. The negated
// comparisons below also turn away sizes and radii that are NaN.
bool CEkPageCurl::curlMesh(IEkEffectSettings* settings, bool twoInputs, bool topDown,
                           const SEkPageCurlBounds& bounds, std::vector<uint16_t>* indices,
                           std::vector<SEkPageCurlVertex>* vertices)
{
    indices->clear();
    vertices->clear();
    const float theta = float(settings->GetFloatVal(CEkPageCurlDesc::ParamCurlingAngle));
    const uint32_t mode = settings->GetMenuVal(CEkPageCurlDesc::ParamMode);
    const float radiusFactor = float(settings->GetFloatVal(CEkPageCurlDesc::ParamCurlingRadius));
    const float progress = float(settings->GetFloatVal(
        twoInputs ? CEkPageCurlDesc::ParamTransitionProgress : CEkPageCurlDesc::ParamProgress));
    // Sizes of zero and angles that are no number define no sheet.
    if (!(bounds.width() > 0.0f) || !(bounds.height() > 0.0f) || !std::isfinite(theta) ||
        !std::isfinite(progress) || !(radiusFactor > 0.0f))
        return false;

    std::vector<SEkPageCurlVertex> flat;
    const int32_t count = buildFlatMesh(bounds, theta, topDown, &flat);
    const int32_t n = count / 2;
    // The limit keeps the last vertex number within 16 bits. The axis mesh has n = 101, so 100
    // quads and 400 vertices.
    if (n < 2 || size_t(n - 1) * 4 > kCurlMaxVertices)
        return false;

    const int32_t quadrant = curlQuadrant(theta);
    const bool forward = quadrant == 1 || quadrant == 4; // the curled side has N > 0
    // The fold's path begins at a right-hand corner; angles above 180 curl from the left and
    // travel it backwards.
    const float foldProgress = quadrant <= 2 ? progress : 1.0f - progress;
    const float hw = bounds.width() * 0.5f, hh = bounds.height() * 0.5f;
    const float r = bounds.width() * 0.3f * radiusFactor;
    const SFold fold = foldOf(bounds, theta, quadrant, foldProgress, r);
    const float dx = fold.dx, dy = fold.dy;
    for (SEkPageCurlVertex& v : flat) {
        const float px = v.position[0] + hw, py = v.position[1] + hh;
        // Distance from the fold in lengths of (dx, dy), hence the squared length below. Taking
        // along times the direction off the vertex gives its foot on the fold.
        const float along =
            ((py - fold.point.y) * dy + (px - fold.point.x) * dx) / (dx * dx + dy * dy);
        float x = px, y = py, z = 0.0f;
        if (forward ? along > 0.0f : along < 0.0f) {
            const float fx = px - dx * along, fy = py - dy * along;
            if (std::fabs(along) <= kPiF * r || mode != 0) {
                // When rolling, a vertex past one full turn moves to a smaller circle, 0.75 * r at
                // progress 0.5, so later layers wind inside the first.
                const float radius = mode != 0 && std::fabs(along) > 2.0f * kPiF * r
                                         ? r * (1.0f - 0.5f * progress)
                                         : r;
                const float phi = along * (1.0f / r);
                x = fx + dx * std::sin(phi) * radius;
                y = fy + dy * std::sin(phi) * radius;
                z = (1.0f - std::cos(phi)) * radius;
            }
            else {
                // Past half a turn the folded part lies flat on top.
                const float turned = forward ? kPiF * r : -kPiF * r;
                // With the fold at 672 and r = 288, the right edge at 1920 has along = 1248, past
                // pi * r = 905. It comes back to 672 - 343 = 329 at height 576.
                x = fx - (along - turned) * dx;
                y = fy - (along - turned) * dy;
                z = 2.0f * r;
            }
        }
        v.position[0] = x - hw;
        v.position[1] = y - hh;
        v.position[2] = z;
    }

    // Quad k is (B_k, A_k, B_k+1, A_k+1).
    const int32_t quads = n - 1;
    // Quads share no vertices, so sorting can move each one as a whole.
    std::vector<SEkPageCurlVertex> quadVertices(size_t(quads) * 4);
    std::vector<CEkVector3D> faceNormals(static_cast<size_t>(quads));
    for (int32_t k = 0; k < quads; ++k) {
        SEkPageCurlVertex* q = &quadVertices[size_t(k) * 4];
        q[0] = flat[size_t(n + k)];
        q[1] = flat[size_t(k)];
        q[2] = flat[size_t(n + k + 1)];
        q[3] = flat[size_t(k + 1)];
        faceNormals[size_t(k)] = faceNormal(q);
    }
    // Neighbouring quads share the mean of their face normals along their common edge.
    for (int32_t k = 0; k < quads; ++k) {
        SEkPageCurlVertex* q = &quadVertices[size_t(k) * 4];
        const CEkVector3D& own = faceNormals[size_t(k)];
        // Quad k's far edge and quad k + 1's near edge average the same two normals in the same
        // order, so the shading meets without a seam. The sheet's outer edges keep their own
        // quad's normal.
        const CEkVector3D near = k == 0 ? own : meanNormal(faceNormals[size_t(k - 1)], own);
        const CEkVector3D far = k + 1 == quads ? own : meanNormal(own, faceNormals[size_t(k + 1)]);
        setNormal(&q[0], near);
        setNormal(&q[1], near);
        setNormal(&q[2], far);
        setNormal(&q[3], far);
    }

    // Back to front: the quads whose row-A edge lies lowest come first.
    std::vector<int32_t> order(static_cast<size_t>(quads));
    std::iota(order.begin(), order.end(), 0);
    // Without a depth test the drawing order decides what covers what. Quads still flat tie at 0
    // and may come in any order, as they do not overlap.
    const auto key = [&](int32_t k) {
        return quadVertices[size_t(k) * 4 + 1].position[2] +
               quadVertices[size_t(k) * 4 + 3].position[2];
    };
    std::sort(order.begin(), order.end(), [&](int32_t a, int32_t b) { return key(a) < key(b); });
    for (int32_t k : order)
        for (int32_t corner = 0; corner < 4; ++corner) {
            const SEkPageCurlVertex& v = quadVertices[size_t(k) * 4 + size_t(corner)];
            if (!finite(v)) {
                // One bad number drops the whole sheet, and renderPasses then copies the input.
                indices->clear();
                vertices->clear();
                return false;
            }
            vertices->push_back(v);
        }
    for (int32_t k = 0; k < quads; ++k) {
        const uint16_t base = uint16_t(4 * k);
        // Both triangles of a flat quad wind the same way, so culling treats them alike. The
        // vertices are already sorted, so counting upward keeps the back-to-front order.
        indices->insert(indices->end(),
                        {base, uint16_t(base + 2), uint16_t(base + 1), uint16_t(base + 1),
                         uint16_t(base + 2), uint16_t(base + 3)});
    }
    return true;
}
