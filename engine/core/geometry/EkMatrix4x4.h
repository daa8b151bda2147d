/*
 * Keeps a 4x4 float matrix together with a word of flags, and maps points through it inline. Both
 * map methods compare the flags with rising limits and use the first formula that covers the
 * matrix, so a translation or scaling costs a few multiplications, and a projection the full sums
 * plus a division by w. Elements and flags have to change together: an element the flags don't
 * account for is not read on the short paths.
 */
#pragma once

#include "engine/core/geometry/EkPointF.h"
#include "engine/core/geometry/EkVector3D.h"

class CEkTransform;
struct CEkQuaternion;

// The upper 3x3 of a 4x4 matrix, column-major.
struct CEkMatrix3x3 {
    float m[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
};

// True when a and b agree to about twelve significant digits.
bool EkFuzzyCompare(double a, double b);

// A 4x4 transformation matrix of floats, column-major: element (row r,
// column c) is m[c][r]. The flag word records which kinds of transformation
// the matrix may hold (never fewer than it does), so that products, inverses,
// mappings, translations and scalings take short paths.
class CEkMatrix4x4 {
public:
    // The bits rise with the work they cause, which lets map test a whole group with one
    // comparison: Translation | Scale is 3, so a value up to 3 has no rotation or perspective bit,
    // while Rotation2D alone is already 4. Renumbering them breaks those tests.
    enum Flag {
        Identity = 0x00,
        Translation = 0x01,
        Scale = 0x02,
        Rotation2D = 0x04,
        Rotation = 0x08,
        Perspective = 0x10,
        General = 0x1f,
    };

    CEkMatrix4x4() { setToIdentity(); }
    // Sixteen values row by row.
    CEkMatrix4x4(float m11, float m12, float m13, float m14, float m21, float m22, float m23,
                 float m24, float m31, float m32, float m33, float m34, float m41, float m42,
                 float m43, float m44);
    explicit CEkMatrix4x4(const float* rowMajorValues);
    explicit CEkMatrix4x4(const CEkTransform& transform);

    float operator()(int row, int column) const { return m[column][row]; }
    // Sixteen floats column by column, so the translation sits at indices 12 to 14. The pointer
    // leads into this object and is valid only while it lives.
    const float* constData() const { return &m[0][0]; }
    int flags() const { return m_flags; }

    void setToIdentity();
    bool isIdentity() const;

    CEkMatrix4x4& operator*=(const CEkMatrix4x4& other);
    CEkMatrix4x4& operator+=(const CEkMatrix4x4& other);
    friend CEkMatrix4x4 operator*(const CEkMatrix4x4& a, const CEkMatrix4x4& b);
    friend CEkMatrix4x4 operator*(const CEkMatrix4x4& a, float factor);
    friend CEkVector4D operator*(const CEkMatrix4x4& a, const CEkVector4D& v);

    CEkPointF map(const CEkPointF& point) const;
    CEkVector3D map(const CEkVector3D& point) const;

    CEkMatrix4x4 inverted(bool* invertible = nullptr) const;
    CEkMatrix3x3 normalMatrix() const;
    CEkMatrix4x4 transposed() const;
    void optimize();

    void translate(float x, float y, float z);
    void translate(float x, float y) { translate(x, y, 0.0f); }
    void translate(const CEkVector3D& v) { translate(v.x(), v.y(), v.z()); }
    void scale(float x, float y, float z);
    void scale(float x, float y);
    void scale(float factor) { scale(factor, factor, factor); }
    void scale(const CEkVector3D& v) { scale(v.x(), v.y(), v.z()); }
    void rotate(float degrees, float x, float y, float z);
    void rotate(float degrees, const CEkVector3D& axis)
    {
        rotate(degrees, axis.x(), axis.y(), axis.z());
    }
    void rotate(const CEkQuaternion& quaternion);
    void ortho(float left, float right, float bottom, float top, float nearPlane, float farPlane);
    void perspective(float verticalDegrees, float aspect, float nearPlane, float farPlane);
    void lookAt(const CEkVector3D& eye, const CEkVector3D& center, const CEkVector3D& up);

private:
    struct Uninitialized {};
    // Sets neither elements nor flags: all sixteen floats and m_flags must be written before
    // anything reads them.
    explicit CEkMatrix4x4(Uninitialized) {}

    float m[4][4];
    int m_flags;
};

// Mapping is inline so that loops over many points can be vectorised.
inline CEkPointF CEkMatrix4x4::map(const CEkPointF& p) const
{
    if (m_flags == Identity)
        return p;
    // Reads only the diagonal and the translation column. With scale 2 and translation 5, x = 3
    // becomes 11.
    if (m_flags <= (Translation | Scale))
        return CEkPointF(p.x * m[0][0] + m[3][0], p.y * m[1][1] + m[3][1]);
    // The point's z counts as 0, so column m[2] drops out.
    float x = p.x * m[0][0] + p.y * m[1][0] + m[3][0];
    float y = p.x * m[0][1] + p.y * m[1][1] + m[3][1];
    // The four lower flags add up to 15, so a larger value means the Perspective bit is set.
    if (m_flags > (Translation | Scale | Rotation2D | Rotation)) {
        const float w = p.x * m[0][3] + p.y * m[1][3] + m[3][3];
        if (w != 1.0f) {
            x /= w;
            y /= w;
        }
    }
    return CEkPointF(x, y);
}

inline CEkVector3D CEkMatrix4x4::map(const CEkVector3D& v) const
{
    const float x = v.x(), y = v.y(), z = v.z();
    if (m_flags == Identity)
        return v;
    if (m_flags <= (Translation | Scale))
        return CEkVector3D(x * m[0][0] + m[3][0], y * m[1][1] + m[3][1], z * m[2][2] + m[3][2]);
    if (m_flags <= (Translation | Scale | Rotation2D))
        return CEkVector3D(x * m[0][0] + y * m[1][0] + m[3][0], x * m[0][1] + y * m[1][1] + m[3][1],
                           z * m[2][2] + m[3][2]);
    float out[3];
    for (int r = 0; r < 3; ++r)
        out[r] = x * m[0][r] + y * m[1][r] + z * m[2][r] + m[3][r];
    // Computed without asking for the Perspective bit: an affine matrix has the bottom row 0, 0,
    // 0, 1, so w is 1 and the division is skipped.
    const float w = x * m[0][3] + y * m[1][3] + z * m[2][3] + m[3][3];
    if (w != 1.0f)
        return CEkVector3D(out[0] / w, out[1] / w, out[2] / w);
    return CEkVector3D(out[0], out[1], out[2]);
}
