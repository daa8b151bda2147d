#pragma once

#include "engine/core/geometry/EkPointF.h"

#include <cstdint>

// A 3x3 projective transform of the plane in single precision. Points map as
// row vectors: x' = m11 x + m21 y + dx, y' = m12 x + m22 y + dy,
// w' = m13 x + m23 y + m33. A x B applies A first, then B.
//
// The transform caches what kind it is, so that mapping, products and
// inversion take the shortest path; the kind is recomputed lazily, from the
// "dirty" level downwards, after a change.
class CEkTransform {
public:
    enum Type : uint32_t {
        TypeNone = 0,
        TypeTranslate = 1,
        TypeScale = 2,
        TypeRotate = 4,
        TypeShear = 8,
        TypeProject = 16,
    };

    CEkTransform() = default;
    CEkTransform(float h11, float h12, float h13, float h21, float h22, float h23, float h31,
                 float h32, float h33);

    static CEkTransform fromTranslate(float dx, float dy);

    float m11() const { return m_11; }
    float m12() const { return m_12; }
    float m13() const { return m_13; }
    float m21() const { return m_21; }
    float m22() const { return m_22; }
    float m23() const { return m_23; }
    float dx() const { return m_dx; }
    float dy() const { return m_dy; }
    float m33() const { return m_33; }

    void reset() { *this = CEkTransform(); }
    Type type() const;

    CEkTransform& translate(float dx, float dy);
    CEkTransform& scale(float sx, float sy);
    // Axis 2 turns in the plane; 1 and 0 tilt about y or x as seen from a
    // distance of 1024, which makes the transform projective.
    CEkTransform& rotate(float degrees, int axis = 2);

    CEkTransform operator*(const CEkTransform& other) const;
    CEkTransform& operator*=(const CEkTransform& other);

    CEkPointF map(const CEkPointF& point) const;
    CEkTransform inverted(bool* invertible = nullptr) const;
    // The inverse of the affine part alone; singular only for a determinant of exactly 0.
    CEkTransform invertedAffine(bool* invertible = nullptr) const;

private:
    static constexpr uint32_t kTypeMask = 0x1f;
    static constexpr int kDirtyShift = 5;

    Type cachedType() const { return Type(m_bits & kTypeMask); }
    uint32_t dirty() const { return (m_bits >> kDirtyShift) & kTypeMask; }
    void setBits(uint32_t type, uint32_t dirty) const
    {
        m_bits =
            (m_bits & ~((kTypeMask << kDirtyShift) | kTypeMask)) | type | (dirty << kDirtyShift);
    }
    void raiseDirty(Type level)
    {
        if (dirty() < level)
            setBits(cachedType(), level);
    }

    float m_11 = 1.0f, m_12 = 0.0f, m_21 = 0.0f, m_22 = 1.0f;
    float m_dx = 0.0f, m_dy = 0.0f;
    float m_13 = 0.0f, m_23 = 0.0f, m_33 = 1.0f;
    mutable uint32_t m_bits = 0;
};

// Places content in normalised 0..1 frame coordinates: the inverse of the
// placement given by anchor, scale, rotation and translation, for a frame of
// the given aspect (width / height). A keep-orientation flag of 0 flips y.
class CEkNormalizedTransform {
public:
    CEkNormalizedTransform(float aspect, float anchorX, float anchorY, float scaleX, float scaleY,
                           float rotation, float translationX, float translationY,
                           int keepOrientation);

    CEkPointF mapPoint(const CEkPointF& point) const;
    void mapQuad(CEkPointF& p0, CEkPointF& p1, CEkPointF& p2, CEkPointF& p3) const;

private:
    float m_aspect;
    int m_keepOrientation;
    CEkTransform m_transform;
};

// Follows a point from one placement of a caption or sticker to the same
// placement turned by a further rotation and scaled by a further factor.
CEkPointF EkMapPointBetweenPlacements(float anchorX, float anchorY, float scaleX, float scaleY,
                                      float translationX, float translationY, float rotation,
                                      const CEkPointF& point, float scaleFactor,
                                      float extraRotation);
