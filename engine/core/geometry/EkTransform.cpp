/*
 * Builds, multiplies, inverts and applies plane transforms, choosing the cheapest arithmetic for
 * the kind of matrix at hand. Every change leaves a note in m_bits of how far the kind may have
 * changed, and type() settles it when the next operation asks. The translate, scale and rotate
 * calls put their step in front of the existing ones, so the call made last acts on a point first.
 * The placement code at the end relies on this: it moves the anchor to the origin in its last
 * call, and gets from placed points back to content through the inverse.
 */
#include "engine/core/geometry/EkTransform.h"

#include <algorithm>
#include <cmath>

namespace {

// Used both to classify a matrix and to reject a singular one: a shift of 0.00001 or less counts
// as no translation, and mapping then ignores it.
constexpr float kNearZero = 1e-5f;
constexpr float kTiltDistance = 1024.0f;
constexpr float kRadiansPerDegree = 0.017453292f;

bool nearZero(float v)
{
    return std::fabs(v) <= kNearZero;
}

float reciprocal(float v)
{
    return float(1.0 / double(v));
}

} // namespace

CEkTransform::CEkTransform(float h11, float h12, float h13, float h21, float h22, float h23,
                           float h31, float h32, float h33)
    : m_11(h11), m_12(h12), m_21(h21), m_22(h22), m_dx(h31), m_dy(h32), m_13(h13), m_23(h23),
      m_33(h33)
{
    // Nothing is known about nine arbitrary values, so the first type() call tests every level.
    setBits(TypeNone, TypeProject);
}

CEkTransform CEkTransform::fromTranslate(float dx, float dy)
{
    CEkTransform t;
    t.m_dx = dx;
    t.m_dy = dy;
    t.setBits(dx == 0.0f && dy == 0.0f ? TypeNone : TypeTranslate, 0);
    return t;
}

CEkTransform::Type CEkTransform::type() const
{
    const uint32_t level = dirty();
    // A change below the cached kind cannot alter it: moving a rotated matrix leaves it rotated,
    // so the pending level needs no look at the entries.
    if (level == 0 || level < cachedType())
        return cachedType();

    // Tested from the most general kind down, starting at the dirty level; entries above that
    // level have not changed since the kind was cached. Among matrices with off-diagonal entries,
    // perpendicular columns mean rotation and others shear.
    Type result = TypeNone;
    if (level >= TypeProject && (!nearZero(m_13) || !nearZero(m_23) || !nearZero(m_33 - 1.0f)))
        result = TypeProject;
    else if (level >= TypeRotate && (!nearZero(m_12) || !nearZero(m_21)))
        result = nearZero(m_11 * m_12 + m_21 * m_22) ? TypeRotate : TypeShear;
    else if (level >= TypeScale && (!nearZero(m_11 - 1.0f) || !nearZero(m_22 - 1.0f)))
        result = TypeScale;
    else if (level >= TypeTranslate && (!nearZero(m_dx) || !nearZero(m_dy)))
        result = TypeTranslate;
    setBits(result, 0);
    return result;
}

CEkTransform& CEkTransform::translate(float tx, float ty)
{
    if (tx == 0.0f && ty == 0.0f)
        return *this;
    // The shift happens before the existing transform and so passes through it: after a scale of
    // 2, a translation by 3 adds 6 to m_dx. type() has to run before the entries change, since it
    // picks the entries that matter.
    switch (type()) {
    case TypeNone:
        m_dx = tx;
        m_dy = ty;
        break;
    case TypeTranslate:
        m_dx += tx;
        m_dy += ty;
        break;
    case TypeScale:
        m_dx += tx * m_11;
        m_dy += ty * m_22;
        break;
    case TypeProject:
        // A shift in front of a perspective also changes the constant part of w; the affine part
        // is then the same as for a rotation.
        m_33 += tx * m_13 + ty * m_23;
        [[fallthrough]];
    case TypeRotate:
    case TypeShear:
        m_dx += tx * m_11 + ty * m_21;
        m_dy += tx * m_12 + ty * m_22;
        break;
    }
    raiseDirty(TypeTranslate);
    return *this;
}

CEkTransform& CEkTransform::scale(float sx, float sy)
{
    if (sx == 1.0f && sy == 1.0f)
        return *this;
    // Scaling in front multiplies the first row by sx and the second by sy. The translation stays
    // as it is, because it is added after the scaled point has gone through the matrix.
    switch (type()) {
    case TypeNone:
    case TypeTranslate:
        m_11 = sx;
        m_22 = sy;
        break;
    case TypeProject:
        m_13 *= sx;
        m_23 *= sy;
        [[fallthrough]];
    case TypeRotate:
    case TypeShear:
        m_12 *= sx;
        m_21 *= sy;
        [[fallthrough]];
    case TypeScale:
        m_11 *= sx;
        m_22 *= sy;
        break;
    }
    raiseDirty(TypeScale);
    return *this;
}

CEkTransform& CEkTransform::rotate(float degrees, int axis)
{
    if (degrees == 0.0f)
        return *this;
    // Quarter turns are exact, so that rotated content stays on the pixel grid.
    float s;
    float c;
    if (degrees == 90.0f || degrees == -270.0f) {
        s = 1.0f;
        c = 0.0f;
    }
    else if (degrees == 270.0f || degrees == -90.0f) {
        s = -1.0f;
        c = 0.0f;
    }
    else if (degrees == 180.0f) {
        s = 0.0f;
        c = -1.0f;
    }
    else {
        const float radians = degrees * kRadiansPerDegree;
        s = std::sin(radians);
        c = std::cos(radians);
    }

    if (axis != 2) {
        // A tilt goes in front of the existing transform as a full matrix product. Turned by 30
        // degrees about y, a point at x = 512 gets x' = 512 x 0.866 = 443.4 and w = 1 - 0.5 x 512
        // / 1024 = 0.75, which puts it at 591.2.
        CEkTransform tilt;
        if (axis == 1) {
            tilt.m_11 = c;
            tilt.m_13 = -s / kTiltDistance;
        }
        else {
            tilt.m_22 = c;
            tilt.m_23 = -s / kTiltDistance;
        }
        // The entries were written directly, so the kind must be set by hand; otherwise the
        // product would take the tilt for an identity and drop it.
        tilt.setBits(TypeProject, 0);
        *this = tilt * *this;
        return *this;
    }

    switch (type()) {
    case TypeNone:
    case TypeTranslate:
        m_11 = c;
        m_12 = s;
        m_21 = -s;
        m_22 = c;
        break;
    case TypeScale: {
        // The new entries are held in locals until all are computed, because each old entry feeds
        // two of them.
        const float h11 = m_11 * c;
        const float h12 = m_22 * s;
        const float h21 = -s * m_11;
        const float h22 = m_22 * c;
        m_11 = h11;
        m_12 = h12;
        m_21 = h21;
        m_22 = h22;
        break;
    }
    case TypeProject: {
        const float h13 = m_13 * c + m_23 * s;
        const float h23 = m_23 * c - m_13 * s;
        m_13 = h13;
        m_23 = h23;
        [[fallthrough]];
    }
    case TypeRotate:
    case TypeShear: {
        const float h11 = m_11 * c + m_21 * s;
        const float h12 = m_12 * c + m_22 * s;
        const float h21 = m_21 * c - m_11 * s;
        const float h22 = m_22 * c - m_12 * s;
        m_11 = h11;
        m_12 = h12;
        m_21 = h21;
        m_22 = h22;
        break;
    }
    }
    // Marks the rotation level even for turns that cancel out: after 90 and then -90 degrees on an
    // identity, type() tests again and finds TypeNone.
    raiseDirty(TypeRotate);
    return *this;
}

CEkTransform CEkTransform::operator*(const CEkTransform& b) const
{
    const Type otherType = b.type();
    if (otherType == TypeNone)
        return *this;
    const Type thisType = type();
    if (thisType == TypeNone)
        return b;

    const CEkTransform& a = *this;
    // The kinds are numbered from simple to general, so the larger one names a formula that covers
    // both operands. Entries that its case does not write keep their identity values from the
    // default constructor.
    const Type level = std::max(thisType, otherType);
    CEkTransform t;
    switch (level) {
    case TypeNone:
        break;
    case TypeTranslate:
        t.m_dx = a.m_dx + b.m_dx;
        t.m_dy = a.m_dy + b.m_dy;
        break;
    case TypeScale:
        t.m_11 = a.m_11 * b.m_11;
        t.m_22 = a.m_22 * b.m_22;
        t.m_dx = a.m_dx * b.m_11 + b.m_dx;
        t.m_dy = a.m_dy * b.m_22 + b.m_dy;
        break;
    case TypeRotate:
    case TypeShear:
        t.m_11 = a.m_11 * b.m_11 + a.m_12 * b.m_21;
        t.m_12 = a.m_11 * b.m_12 + a.m_12 * b.m_22;
        t.m_21 = a.m_21 * b.m_11 + a.m_22 * b.m_21;
        t.m_22 = a.m_21 * b.m_12 + a.m_22 * b.m_22;
        t.m_dx = a.m_dx * b.m_11 + a.m_dy * b.m_21 + b.m_dx;
        t.m_dy = a.m_dx * b.m_12 + a.m_dy * b.m_22 + b.m_dy;
        break;
    case TypeProject:
        t.m_11 = a.m_11 * b.m_11 + a.m_12 * b.m_21 + a.m_13 * b.m_dx;
        t.m_12 = a.m_11 * b.m_12 + a.m_12 * b.m_22 + a.m_13 * b.m_dy;
        t.m_13 = a.m_11 * b.m_13 + a.m_12 * b.m_23 + a.m_13 * b.m_33;
        t.m_21 = a.m_21 * b.m_11 + a.m_22 * b.m_21 + a.m_23 * b.m_dx;
        t.m_22 = a.m_21 * b.m_12 + a.m_22 * b.m_22 + a.m_23 * b.m_dy;
        t.m_23 = a.m_21 * b.m_13 + a.m_22 * b.m_23 + a.m_23 * b.m_33;
        t.m_dx = a.m_dx * b.m_11 + a.m_dy * b.m_21 + a.m_33 * b.m_dx;
        t.m_dy = a.m_dx * b.m_12 + a.m_dy * b.m_22 + a.m_33 * b.m_dy;
        t.m_33 = a.m_dx * b.m_13 + a.m_dy * b.m_23 + a.m_33 * b.m_33;
        break;
    }
    // The product can be simpler than its factors, such as a turn by 30 degrees times one by -30,
    // so the level is stored as dirty too and tested on the next type() call.
    t.setBits(level, level);
    return t;
}

CEkTransform& CEkTransform::operator*=(const CEkTransform& other)
{
    // The assignment below replaces m_bits as a whole; the bits above the type and dirty fields
    // are saved here and put back after it.
    const uint32_t unrelatedBits = m_bits & ~((kTypeMask << kDirtyShift) | kTypeMask);
    *this = *this * other;
    m_bits |= unrelatedBits;
    return *this;
}

CEkPointF CEkTransform::map(const CEkPointF& p) const
{
    const Type current = type();
    switch (current) {
    case TypeNone:
        return p;
    case TypeTranslate:
        return CEkPointF(p.x + m_dx, p.y + m_dy);
    case TypeScale:
        return CEkPointF(p.x * m_11 + m_dx, p.y * m_22 + m_dy);
    case TypeRotate:
    case TypeShear:
    case TypeProject:
        break;
    }
    const float x = m_11 * p.x + m_21 * p.y + m_dx;
    const float y = m_12 * p.x + m_22 * p.y + m_dy;
    if (current != TypeProject)
        return CEkPointF(x, y);
    // A point on the vanishing line has no finite image; its affine image
    // keeps infinities out of the geometry that depends on it.
    const float w = m_13 * p.x + m_23 * p.y + m_33;
    // Only a w of exactly 0 is caught; a tiny one still divides and gives very large coordinates.
    if (w == 0.0f)
        return CEkPointF(x, y);
    const float inverseW = reciprocal(w);
    return CEkPointF(x * inverseW, y * inverseW);
}

CEkTransform CEkTransform::invertedAffine(bool* invertible) const
{
    const float det = m_11 * m_22 - m_12 * m_21;
    if (det == 0.0f) {
        if (invertible)
            *invertible = false;
        return CEkTransform();
    }
    if (invertible)
        *invertible = true;
    // In double, so that every entry is rounded to float once, when stored.
    const double inverseDet = 1.0 / double(det);
    CEkTransform t;
    t.m_11 = float(m_22 * inverseDet);
    t.m_12 = float(-m_12 * inverseDet);
    t.m_21 = float(-m_21 * inverseDet);
    t.m_22 = float(m_11 * inverseDet);
    t.m_dx = float((m_dy * m_21 - m_dx * m_22) * inverseDet);
    t.m_dy = float((m_dx * m_12 - m_dy * m_11) * inverseDet);
    // The projective entries of the result are those of an identity, so testing starts at shear.
    // The perspective of the source is not part of this inverse.
    t.setBits(TypeNone, TypeShear);
    return t;
}

CEkTransform CEkTransform::inverted(bool* invertible) const
{
    CEkTransform t;
    bool ok = true;
    const Type sourceType = type();
    switch (sourceType) {
    case TypeNone:
        break;
    case TypeTranslate:
        t.m_dx = -m_dx;
        t.m_dy = -m_dy;
        break;
    case TypeScale:
        // A scale is refused when either factor is within 0.00001 of zero, whereas the rotation
        // and shear path below refuses only a determinant of exactly 0.
        ok = !nearZero(m_11) && !nearZero(m_22);
        if (ok) {
            t.m_11 = reciprocal(m_11);
            t.m_22 = reciprocal(m_22);
            t.m_dx = -m_dx * t.m_11;
            t.m_dy = -m_dy * t.m_22;
        }
        break;
    case TypeRotate:
    case TypeShear:
        t = invertedAffine(&ok);
        break;
    case TypeProject: {
        const float a = m_11, b = m_12, c = m_13;
        const float d = m_21, e = m_22, f = m_23;
        const float g = m_dx, h = m_dy, i = m_33;
        const float det = a * (e * i - f * h) - b * (d * i - f * g) + c * (d * h - e * g);
        ok = !nearZero(det);
        if (ok) {
            // The transposed cofactors, which are the inverse times the determinant; the loop
            // below divides that factor out unless it is 1.
            t.m_11 = e * i - f * h;
            t.m_12 = c * h - b * i;
            t.m_13 = b * f - c * e;
            t.m_21 = f * g - d * i;
            t.m_22 = a * i - c * g;
            t.m_23 = c * d - a * f;
            t.m_dx = d * h - e * g;
            t.m_dy = b * g - a * h;
            t.m_33 = a * e - b * d;
            const float inverseDet = reciprocal(det);
            if (inverseDet != 1.0f) {
                for (float* v : {&t.m_11, &t.m_12, &t.m_13, &t.m_21, &t.m_22, &t.m_23, &t.m_dx,
                                 &t.m_dy, &t.m_33})
                    *v *= inverseDet;
            }
        }
        break;
    }
    }
    if (invertible)
        *invertible = ok;
    // A failed inversion gives the identity, so only the flag tells it apart from a real result.
    if (!ok)
        return CEkTransform();
    // The inverse takes over the kind of its source and is mapped by the same formula; this also
    // replaces the bits set by invertedAffine.
    t.m_bits = m_bits;
    return t;
}

CEkNormalizedTransform::CEkNormalizedTransform(float aspect, float anchorX, float anchorY,
                                               float scaleX, float scaleY, float rotation,
                                               float translationX, float translationY,
                                               int keepOrientation)
    : m_aspect(aspect), m_keepOrientation(keepOrientation)
{
    if (scaleX == 1.0f && scaleY == 1.0f && rotation == 0.0f && translationX == 0.0f &&
        translationY == 0.0f)
        return;
    // The anchor is measured from the frame centre in units of the frame height, with x stretched
    // by the aspect. Both axes then have the same unit, and a rotation does not distort the
    // content.
    const float bx = (anchorX - 0.5f) * aspect;
    const float by = anchorY - 0.5f;
    CEkTransform placement;
    placement.translate(aspect * translationX + bx, by + translationY);
    // Rotations this small are noise from the user interface.
    if (std::fabs(rotation) > 0.001f)
        placement.rotate(rotation);
    placement.scale(scaleX, scaleY);
    placement.translate(-bx, -by);
    // Points are mapped from the frame back into the content. For a scale of 0 there is no
    // inverse, and m_transform becomes the identity.
    m_transform = placement.inverted();
}

CEkPointF CEkNormalizedTransform::mapPoint(const CEkPointF& point) const
{
    if (m_transform.type() == CEkTransform::TypeNone) {
        if (m_keepOrientation == 1)
            return point;
        return CEkPointF(point.x, 1.0f - point.y);
    }
    // Converts to the centred units of the constructor and back. With aspect 2 and a scale of 2
    // about the centre, (0.75, 0.5) becomes (0.5, 0), the inverse halves it to (0.25, 0), and u =
    // 0.25 / 2 + 0.5 = 0.625.
    const CEkPointF mapped =
        m_transform.map(CEkPointF((point.x - 0.5f) * m_aspect, point.y - 0.5f));
    const float u = mapped.x / m_aspect + 0.5f;
    const float v = mapped.y + 0.5f;
    return m_keepOrientation != 0 ? CEkPointF(u, v) : CEkPointF(u, 1.0f - v);
}

void CEkNormalizedTransform::mapQuad(CEkPointF& p0, CEkPointF& p1, CEkPointF& p2,
                                     CEkPointF& p3) const
{
    for (CEkPointF* p : {&p0, &p1, &p2, &p3})
        *p = mapPoint(*p);
}

namespace {

// The anchor lands on anchor plus translation whatever the scale and rotation, because the last
// call brings it to the origin before they act.
CEkTransform placementTransform(float anchorX, float anchorY, float scaleX, float scaleY,
                                float translationX, float translationY, float rotation)
{
    CEkTransform t = CEkTransform::fromTranslate(anchorX + translationX, anchorY + translationY);
    t.rotate(rotation);
    t.scale(scaleX, scaleY);
    t.translate(-anchorX, -anchorY);
    return t;
}

} // namespace

CEkPointF EkMapPointBetweenPlacements(float anchorX, float anchorY, float scaleX, float scaleY,
                                      float translationX, float translationY, float rotation,
                                      const CEkPointF& point, float scaleFactor,
                                      float extraRotation)
{
    // Undoes the first placement, then applies the changed one to the same content point. With the
    // anchor at 0, a translation of 10, scale 1 and no rotation, x = 12 is local 2; a scale factor
    // of 2 moves it to 2 x 2 + 10 = 14.
    const CEkPointF local =
        placementTransform(anchorX, anchorY, scaleX, scaleY, translationX, translationY, rotation)
            .inverted()
            .map(point);
    return placementTransform(anchorX, anchorY, scaleX * scaleFactor, scaleY * scaleFactor,
                              translationX, translationY, rotation + extraRotation)
        .map(local);
}
