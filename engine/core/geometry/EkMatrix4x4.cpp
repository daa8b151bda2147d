/*
 * Implements a float matrix stored as m[column][row], with m_flags telling which kinds of
 * transform it may contain. Many operations pick shorter arithmetic from the flags, so code that
 * writes to m must also set flags that cover the new values; a missing bit makes a shortcut ignore
 * real entries. The tests with <= also need translation and scale to be the lowest flag bits,
 * followed by 2D rotation. translate, scale, rotate and the projection builders multiply on the
 * right, so the transform added last acts first on a vector. optimize works the flags out again
 * from the values.
 */
#include "engine/core/geometry/EkMatrix4x4.h"

#include "engine/core/geometry/EkQuaternion.h"
#include "engine/core/geometry/EkTransform.h"

#include <algorithm>
#include <cmath>

// The tolerance is relative to the smaller magnitude, so zero matches only zero, while 1 and 1 +
// 1e-13 count as equal.
bool EkFuzzyCompare(double a, double b)
{
    return std::fabs(a - b) * 1000000000000.0 <= std::min(std::fabs(a), std::fabs(b));
}

namespace {

using Doubles = double[4][4];

// Widens the entries so that the products and differences in the determinants lose less precision
// than they would in float.
void copyToDoubles(const float (&m)[4][4], Doubles& out)
{
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
            out[c][r] = double(m[c][r]);
}

// Determinant of the n x n block of mm (column-major) with the given rows and columns.
double det2(const Doubles& mm, int c0, int c1, int r0, int r1)
{
    return mm[c0][r0] * mm[c1][r1] - mm[c0][r1] * mm[c1][r0];
}

double det3(const Doubles& mm, const int (&cols)[3], const int (&rows)[3])
{
    // Expands along the first listed row with alternating signs. Rows and columns have to be
    // listed in ascending order, or the sign changes.
    return mm[cols[0]][rows[0]] * det2(mm, cols[1], cols[2], rows[1], rows[2]) -
           mm[cols[1]][rows[0]] * det2(mm, cols[0], cols[2], rows[1], rows[2]) +
           mm[cols[2]][rows[0]] * det2(mm, cols[0], cols[1], rows[1], rows[2]);
}

// The signed minor of (row, column) within the leading size x size block.
double cofactor(const Doubles& mm, int size, int row, int column)
{
    // Collects the indexes that remain once the given row and column are left out. For size 3, row
    // 1 and column 0, these are columns 1, 2 and rows 0, 2, and the odd sum negates the minor.
    if (size == 3) {
        int cols[2], rows[2];
        for (int i = 0, c = 0, r = 0; i < 3; ++i) {
            if (i != column)
                cols[c++] = i;
            if (i != row)
                rows[r++] = i;
        }
        const double minor = det2(mm, cols[0], cols[1], rows[0], rows[1]);
        return (row + column) % 2 ? -minor : minor;
    }
    int cols[3], rows[3];
    for (int i = 0, c = 0, r = 0; i < 4; ++i) {
        if (i != column)
            cols[c++] = i;
        if (i != row)
            rows[r++] = i;
    }
    const double minor = det3(mm, cols, rows);
    return (row + column) % 2 ? -minor : minor;
}

double upperDet3(const Doubles& mm)
{
    return det3(mm, {0, 1, 2}, {0, 1, 2});
}

double det4(const Doubles& mm)
{
    double det = 0.0;
    for (int c = 0; c < 4; ++c)
        det += mm[c][0] * cofactor(mm, 4, 0, c);
    return det;
}

} // namespace

CEkMatrix4x4::CEkMatrix4x4(float m11, float m12, float m13, float m14, float m21, float m22,
                           float m23, float m24, float m31, float m32, float m33, float m34,
                           float m41, float m42, float m43, float m44)
{
    // The arguments are listed row by row, the order the array constructor expects.
    const float values[16] = {m11, m12, m13, m14, m21, m22, m23, m24,
                              m31, m32, m33, m34, m41, m42, m43, m44};
    *this = CEkMatrix4x4(values);
}

CEkMatrix4x4::CEkMatrix4x4(const float* values)
{
    // Reads 16 floats in row order into column storage, so values[1], in row 0 and column 1, lands
    // in m[1][0].
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            m[c][r] = values[r * 4 + c];
    // Nothing is known about the values, so all shortcuts are ruled out until optimize is called.
    m_flags = General;
}

CEkMatrix4x4::CEkMatrix4x4(const CEkTransform& t)
{
    // Supplies the z row and column, which a 2D transform does not have. Its third component goes
    // to row 3, because the 2D homogeneous coordinate becomes w.
    setToIdentity();
    m[0][0] = t.m11();
    m[0][1] = t.m12();
    m[0][3] = t.m13();
    m[1][0] = t.m21();
    m[1][1] = t.m22();
    m[1][3] = t.m23();
    m[2][2] = 1.0f;
    m[3][0] = t.dx();
    m[3][1] = t.dy();
    m[3][3] = t.m33();
    m_flags = General;
}

void CEkMatrix4x4::setToIdentity()
{
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
            m[c][r] = c == r ? 1.0f : 0.0f;
    m_flags = Identity;
}

bool CEkMatrix4x4::isIdentity() const
{
    // The flag is only a shortcut: a matrix with other flags is still an identity if its values
    // match exactly.
    if (m_flags == Identity)
        return true;
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
            if (m[c][r] != (c == r ? 1.0f : 0.0f))
                return false;
    return true;
}

CEkMatrix4x4 operator*(const CEkMatrix4x4& a, const CEkMatrix4x4& b)
{
    const int flags = a.m_flags | b.m_flags;
    // Both matrices hold only a diagonal and a translation, so six entries are enough and the rest
    // keep the identity values copied from a. With scale 2 and translation 1 in a and translation
    // 3 in b, the result is 2 * 3 + 1 = 7.
    if (flags <= (CEkMatrix4x4::Translation | CEkMatrix4x4::Scale)) {
        CEkMatrix4x4 result = a;
        result.m[0][0] = a.m[0][0] * b.m[0][0];
        result.m[1][1] = a.m[1][1] * b.m[1][1];
        result.m[2][2] = a.m[2][2] * b.m[2][2];
        result.m[3][0] = a.m[0][0] * b.m[3][0] + a.m[3][0];
        result.m[3][1] = a.m[1][1] * b.m[3][1] + a.m[3][1];
        result.m[3][2] = a.m[2][2] * b.m[3][2] + a.m[3][2];
        result.m_flags = flags;
        return result;
    }
    CEkMatrix4x4 result{CEkMatrix4x4::Uninitialized()};
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
            result.m[c][r] = a.m[0][r] * b.m[c][0] + a.m[1][r] * b.m[c][1] + a.m[2][r] * b.m[c][2] +
                             a.m[3][r] * b.m[c][3];
    // A product contains no kind of transform that is absent from both factors, so the union of
    // their flags covers it.
    result.m_flags = flags;
    return result;
}

// The product is built in a separate object before it is assigned, so other may be this same
// matrix.
CEkMatrix4x4& CEkMatrix4x4::operator*=(const CEkMatrix4x4& other)
{
    *this = *this * other;
    return *this;
}

CEkMatrix4x4 operator*(const CEkMatrix4x4& a, float factor)
{
    CEkMatrix4x4 result = a;
    for (auto& column : result.m)
        for (float& v : column)
            v *= factor;
    // The factor also scales the bottom right entry, which the shortcuts assume to be 1.
    result.m_flags = CEkMatrix4x4::General;
    return result;
}

CEkMatrix4x4& CEkMatrix4x4::operator+=(const CEkMatrix4x4& other)
{
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
            m[c][r] += other.m[c][r];
    // Adding two affine matrices leaves 2 in the bottom right entry, so the old flags no longer
    // hold.
    m_flags = General;
    return *this;
}

CEkVector4D operator*(const CEkMatrix4x4& a, const CEkVector4D& v)
{
    float out[4];
    // Uses the full matrix whatever the flags are and leaves w in the result without dividing by
    // it.
    for (int r = 0; r < 4; ++r)
        out[r] = a.m[0][r] * v.x + a.m[1][r] * v.y + a.m[2][r] * v.z + a.m[3][r] * v.w;
    return CEkVector4D{out[0], out[1], out[2], out[3]};
}

// Chooses the cheapest method that the flags allow. A matrix without an inverse yields the
// identity, so a caller that must tell the two apart has to pass invertible, which may be null.
CEkMatrix4x4 CEkMatrix4x4::inverted(bool* invertible) const
{
    CEkMatrix4x4 inv;
    bool ok = true;
    const int rigid = Translation | Rotation2D | Rotation;
    if (m_flags == Identity) {
        // the identity
    }
    else if (m_flags == Translation) {
        inv.m[3][0] = -m[3][0];
        inv.m[3][1] = -m[3][1];
        inv.m[3][2] = -m[3][2];
    }
    else if (m_flags == Scale || m_flags == (Scale | Translation)) {
        ok = m[0][0] != 0.0f && m[1][1] != 0.0f && m[2][2] != 0.0f;
        if (ok) {
            for (int i = 0; i < 3; ++i) {
                inv.m[i][i] = 1.0f / m[i][i];
                // The translation is undone in scaled units: scale 2 with translation 6 inverts to
                // scale 0.5 with translation -3.
                inv.m[3][i] = -m[3][i] / m[i][i];
            }
        }
    }
    else if ((m_flags & ~rigid) == 0) {
        // Orthonormal: the inverse rotation is the transpose.
        for (int c = 0; c < 3; ++c)
            for (int r = 0; r < 3; ++r)
                inv.m[c][r] = m[r][c];
        // Reads the rotation part of inv, so it has to follow the loop above. A quarter turn about
        // z with translation (1, 2, 0) gives the translation (-2, 1, 0).
        for (int r = 0; r < 3; ++r)
            inv.m[3][r] = -(inv.m[0][r] * m[3][0] + inv.m[1][r] * m[3][1] + inv.m[2][r] * m[3][2]);
    }
    else {
        Doubles mm;
        copyToDoubles(m, mm);
        // Without perspective the bottom row is 0, 0, 0, 1, so inverting the 3 x 3 block and
        // deriving the translation from it is enough.
        const int size = (m_flags & Perspective) ? 4 : 3;
        const double det = size == 4 ? det4(mm) : upperDet3(mm);
        ok = det != 0.0;
        if (ok) {
            // The cofactor is taken with row and column swapped against the target entry, because
            // the inverse is the transposed cofactor matrix divided by the determinant.
            for (int c = 0; c < size; ++c)
                for (int r = 0; r < size; ++r)
                    inv.m[c][r] = float(cofactor(mm, size, c, r) / det);
            if (size == 3) {
                for (int r = 0; r < 3; ++r)
                    inv.m[3][r] =
                        -(inv.m[0][r] * m[3][0] + inv.m[1][r] * m[3][1] + inv.m[2][r] * m[3][2]);
            }
        }
    }
    if (invertible)
        *invertible = ok;
    if (!ok)
        return CEkMatrix4x4();
    // Inverting adds no new kind of transform, so the source flags still cover the result.
    inv.m_flags = m_flags;
    return inv;
}

// Computes the inverse transpose of the upper 3 x 3 block; translation plays no part. A block that
// cannot be inverted yields the default-constructed result.
CEkMatrix3x3 CEkMatrix4x4::normalMatrix() const
{
    CEkMatrix3x3 n;
    if (m_flags == Identity || m_flags == Translation)
        return n;
    if (m_flags == Scale || m_flags == (Translation | Scale)) {
        if (m[0][0] != 0.0f && m[1][1] != 0.0f && m[2][2] != 0.0f)
            for (int i = 0; i < 3; ++i)
                n.m[i][i] = 1.0f / m[i][i];
        return n;
    }
    if ((m_flags & ~(Translation | Rotation2D | Rotation)) == 0) {
        // The inverse of a rotation is its transpose, so the inverse transpose is the rotation
        // itself.
        for (int c = 0; c < 3; ++c)
            for (int r = 0; r < 3; ++r)
                n.m[c][r] = m[c][r];
        return n;
    }
    Doubles mm;
    copyToDoubles(m, mm);
    const double det = upperDet3(mm);
    if (det == 0.0)
        return n;
    // Row and column are not swapped here, unlike in inverted, which supplies the transpose.
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 3; ++r)
            n.m[c][r] = float(cofactor(mm, 3, r, c) / det);
    return n;
}

CEkMatrix4x4 CEkMatrix4x4::transposed() const
{
    CEkMatrix4x4 result{Uninitialized()};
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
            result.m[c][r] = m[r][c];
    // A transposed translation lands in the perspective row.
    result.m_flags = (m_flags & Translation) ? General : m_flags;
    return result;
}

void CEkMatrix4x4::optimize()
{
    // Starts from all flags and clears only those that the values rule out, so an early return
    // leaves a valid but cautious set.
    m_flags = General;
    if (m[0][3] != 0.0f || m[1][3] != 0.0f || m[2][3] != 0.0f || m[3][3] != 1.0f)
        return;
    m_flags &= ~Perspective;
    if (m[3][0] == 0.0f && m[3][1] == 0.0f && m[3][2] == 0.0f)
        m_flags &= ~Translation;

    Doubles mm;
    copyToDoubles(m, mm);
    // With z independent of x and y, at most a turn about the z axis remains.
    if (m[0][2] == 0.0f && m[1][2] == 0.0f && m[2][0] == 0.0f && m[2][1] == 0.0f) {
        m_flags &= ~Rotation;
        if (m[0][1] == 0.0f && m[1][0] == 0.0f) {
            m_flags &= ~Rotation2D;
            if (m[0][0] == 1.0f && m[1][1] == 1.0f && m[2][2] == 1.0f)
                m_flags &= ~Scale;
            return;
        }
        // The determinant alone is not enough: scaling by 2 and 0.5 also gives 1, but the squared
        // lengths are 4 and 0.25. Clearing Scale wrongly would make inverted use the transpose for
        // a matrix that is not a rotation.
        const double det = det2(mm, 0, 1, 0, 1);
        const double lengthX = mm[0][0] * mm[0][0] + mm[0][1] * mm[0][1];
        const double lengthY = mm[1][0] * mm[1][0] + mm[1][1] * mm[1][1];
        if (EkFuzzyCompare(det, 1.0) && EkFuzzyCompare(lengthX, 1.0) &&
            EkFuzzyCompare(lengthY, 1.0) && EkFuzzyCompare(mm[2][2], 1.0))
            m_flags &= ~Scale;
        return;
    }
    // The same test in three dimensions: unit columns with determinant 1 are perpendicular and do
    // not mirror.
    bool unitColumns = EkFuzzyCompare(upperDet3(mm), 1.0);
    for (int c = 0; c < 3; ++c)
        unitColumns =
            unitColumns &&
            EkFuzzyCompare(mm[c][0] * mm[c][0] + mm[c][1] * mm[c][1] + mm[c][2] * mm[c][2], 1.0);
    if (unitColumns)
        m_flags &= ~Scale;
}

void CEkMatrix4x4::translate(float x, float y, float z)
{
    switch (m_flags) {
    case Identity:
        m[3][0] = x;
        m[3][1] = y;
        m[3][2] = z;
        break;
    case Translation:
        m[3][0] += x;
        m[3][1] += y;
        m[3][2] += z;
        break;
    case Scale:
        // Without the Translation flag the last column is still zero, so assigning gives the same
        // result as adding.
        m[3][0] = m[0][0] * x;
        m[3][1] = m[1][1] * y;
        m[3][2] = m[2][2] * z;
        break;
    case Translation | Scale:
        // The offset passes through the existing scale: scale 2, translation 1 and x = 3 give 1 +
        // 2 * 3 = 7.
        m[3][0] += m[0][0] * x;
        m[3][1] += m[1][1] * y;
        m[3][2] += m[2][2] * z;
        break;
    default:
        if (m_flags <= (Translation | Scale | Rotation2D)) {
            m[3][0] += m[0][0] * x + m[1][0] * y;
            m[3][1] += m[0][1] * x + m[1][1] * y;
            m[3][2] += m[2][2] * z;
        }
        else {
            // Row 3 is included because a perspective matrix also changes w when it is translated.
            for (int r = 0; r < 4; ++r)
                m[3][r] += m[0][r] * x + m[1][r] * y + m[2][r] * z;
        }
        break;
    }
    m_flags |= Translation;
}

namespace {

template <int Columns>
void scaleColumns(float (&m)[4][4], int flags, const float (&factors)[3])
{
    // The diagonal is still 1 here, so the factors can be stored directly. The translation column
    // is left alone in all branches, since the scale acts before it.
    if (flags <= CEkMatrix4x4::Translation) {
        for (int i = 0; i < Columns; ++i)
            m[i][i] = factors[i];
    }
    else if (flags <= (CEkMatrix4x4::Translation | CEkMatrix4x4::Scale)) {
        for (int i = 0; i < Columns; ++i)
            m[i][i] *= factors[i];
    }
    else if (flags <=
             (CEkMatrix4x4::Translation | CEkMatrix4x4::Scale | CEkMatrix4x4::Rotation2D)) {
        // A turn about z fills only the upper left 2 x 2 block, so the other entries of these
        // columns are zero and need no scaling.
        for (int c = 0; c < 2; ++c) {
            m[c][0] *= factors[c];
            m[c][1] *= factors[c];
        }
        if (Columns == 3)
            m[2][2] *= factors[2];
    }
    else {
        for (int c = 0; c < Columns; ++c)
            for (int r = 0; r < 4; ++r)
                m[c][r] *= factors[c];
    }
}

} // namespace

void CEkMatrix4x4::scale(float x, float y, float z)
{
    scaleColumns<3>(m, m_flags, {x, y, z});
    m_flags |= Scale;
}

void CEkMatrix4x4::scale(float x, float y)
{
    // The third factor only fills the array; with two columns it is not read.
    scaleColumns<2>(m, m_flags, {x, y, 1.0f});
    m_flags |= Scale;
}

namespace {

// Turns columns a and b by the angle: a' = a c + b s, b' = b c - a s.
void turnColumns(float (&m)[4][4], int a, int b, float s, float c)
{
    for (int r = 0; r < 4; ++r) {
        // Both results need the old value of column a, which the next line overwrites.
        const float old = m[a][r];
        m[a][r] = old * c + m[b][r] * s;
        m[b][r] = m[b][r] * c - old * s;
    }
}

} // namespace

void CEkMatrix4x4::rotate(float degrees, float x, float y, float z)
{
    if (degrees == 0.0f)
        return;
    float s;
    float c;
    // Quarter and half turns get exact values, because the cosine of a rounded right angle is not
    // quite zero and would leave tiny entries behind.
    if (degrees == 90.0f || degrees == -270.0f) {
        s = 1.0f;
        c = 0.0f;
    }
    else if (degrees == -90.0f || degrees == 270.0f) {
        s = -1.0f;
        c = 0.0f;
    }
    else if (degrees == 180.0f || degrees == -180.0f) {
        s = 0.0f;
        c = -1.0f;
    }
    else {
        const float radians = float(double(degrees) * 3.141592653589793 / 180.0);
        c = std::cos(radians);
        s = std::sin(radians);
    }

    // A turn about a main axis changes just two columns. The length of the axis does not matter,
    // but a negative direction reverses the angle.
    if (x != 0.0f && y == 0.0f && z == 0.0f) {
        turnColumns(m, 1, 2, x < 0.0f ? -s : s, c);
        m_flags |= Rotation;
        return;
    }
    if (x == 0.0f && y != 0.0f && z == 0.0f) {
        // Column 2 comes first here; naming the columns the other way round would turn in the
        // opposite direction.
        turnColumns(m, 2, 0, y < 0.0f ? -s : s, c);
        m_flags |= Rotation;
        return;
    }
    if (x == 0.0f && y == 0.0f && z != 0.0f) {
        turnColumns(m, 0, 1, z < 0.0f ? -s : s, c);
        // Only a turn about z keeps to the 2D flag, which lets translate and scale stay on their
        // shorter paths.
        m_flags |= Rotation2D;
        return;
    }

    const double lengthSquared =
        double(x) * double(x) + double(y) * double(y) + double(z) * double(z);
    // The formula below needs a unit axis: (0, 3, 4) has squared length 25 and becomes (0, 0.6,
    // 0.8). The lower limit avoids dividing by a length of almost zero.
    if (!EkFuzzyCompare(lengthSquared, 1.0) && lengthSquared > 1e-12) {
        const double length = std::sqrt(lengthSquared);
        x = float(double(x) / length);
        y = float(double(y) / length);
        z = float(double(z) / length);
    }
    const float ic = 1.0f - c;
    CEkMatrix4x4 rotation;
    rotation.m[0][0] = x * x * ic + c;
    rotation.m[1][0] = x * y * ic - z * s;
    rotation.m[2][0] = x * z * ic + y * s;
    rotation.m[0][1] = y * x * ic + z * s;
    rotation.m[1][1] = y * y * ic + c;
    rotation.m[2][1] = y * z * ic - x * s;
    rotation.m[0][2] = x * z * ic - y * s;
    rotation.m[1][2] = y * z * ic + x * s;
    rotation.m[2][2] = z * z * ic + c;
    rotation.m_flags = Rotation;
    *this *= rotation;
}

void CEkMatrix4x4::rotate(const CEkQuaternion& q)
{
    // The quaternion has to be of unit length, as it is not normalised here and the Rotation flag
    // set below lets inverted use the transpose. With z and scalar both about 0.7071, zz and zw
    // are 0.5, which turns the x axis onto y.
    const float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
    const float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
    const float xw = q.x * q.scalar, yw = q.y * q.scalar, zw = q.z * q.scalar;
    CEkMatrix4x4 rotation;
    rotation.m[0][0] = 1.0f - 2.0f * (yy + zz);
    rotation.m[1][0] = 2.0f * (xy - zw);
    rotation.m[2][0] = 2.0f * (xz + yw);
    rotation.m[0][1] = 2.0f * (xy + zw);
    rotation.m[1][1] = 1.0f - 2.0f * (xx + zz);
    rotation.m[2][1] = 2.0f * (yz - xw);
    rotation.m[0][2] = 2.0f * (xz - yw);
    rotation.m[1][2] = 2.0f * (yz + xw);
    rotation.m[2][2] = 1.0f - 2.0f * (xx + yy);
    rotation.m_flags = Rotation;
    *this *= rotation;
}

void CEkMatrix4x4::ortho(float left, float right, float bottom, float top, float nearPlane,
                         float farPlane)
{
    // An empty range would divide by zero, so the matrix is left unchanged.
    if (left == right || bottom == top || nearPlane == farPlane)
        return;
    const float width = right - left;
    const float height = top - bottom;
    const float clip = farPlane - nearPlane;
    CEkMatrix4x4 projection;
    // Maps each range to -1..1. For left 0 and right 800 the factor is 0.0025 and the offset -1,
    // so x = 800 gives 1.
    projection.m[0][0] = 2.0f / width;
    projection.m[1][1] = 2.0f / height;
    projection.m[2][2] = -2.0f / clip;
    projection.m[3][0] = -(left + right) / width;
    projection.m[3][1] = -(top + bottom) / height;
    projection.m[3][2] = -(nearPlane + farPlane) / clip;
    projection.m_flags = Translation | Scale;
    *this *= projection;
}

void CEkMatrix4x4::perspective(float verticalDegrees, float aspect, float nearPlane, float farPlane)
{
    if (nearPlane == farPlane || aspect == 0.0f)
        return;
    // Half the opening angle is used, so 90 degrees gives 45 and a cotangent of about 1.
    const float radians = float(double(verticalDegrees) * 0.5 * 3.141592653589793 / 180.0);
    const float sine = std::sin(radians);
    if (sine == 0.0f)
        return;
    const float cotangent = std::cos(radians) / sine;
    const float clip = farPlane - nearPlane;
    CEkMatrix4x4 projection;
    projection.m[0][0] = cotangent / aspect;
    projection.m[1][1] = cotangent;
    projection.m[2][2] = -(nearPlane + farPlane) / clip;
    // Makes w equal to -z. After the division by w, a point at z = -nearPlane has depth -1 and one
    // at z = -farPlane has depth 1.
    projection.m[2][3] = -1.0f;
    projection.m[3][2] = -(2.0f * nearPlane * farPlane) / clip;
    projection.m[3][3] = 0.0f;
    projection.m_flags = General;
    *this *= projection;
}

void CEkMatrix4x4::lookAt(const CEkVector3D& eye, const CEkVector3D& center, const CEkVector3D& up)
{
    CEkVector3D forward = center - eye;
    const auto nearZero = [](float v) { return std::fabs(v) <= 1e-5f; };
    // With eye and center this close there is no viewing direction to normalise, so the matrix
    // stays as it is.
    if (nearZero(forward.x()) && nearZero(forward.y()) && nearZero(forward.z()))
        return;
    forward.normalize();
    // up need not be perpendicular to forward, but it must not be parallel, as the cross product
    // would then be zero. upVector needs no normalising, being the product of two perpendicular
    // unit vectors.
    const CEkVector3D side = CEkVector3D::crossProduct(forward, up).normalized();
    const CEkVector3D upVector = CEkVector3D::crossProduct(side, forward);
    CEkMatrix4x4 view;
    // The axes form the rows, so multiplying projects a point onto them; the negated forward makes
    // the view look along -z.
    const CEkVector3D rows[3] = {side, upVector, -forward};
    for (int r = 0; r < 3; ++r) {
        view.m[0][r] = rows[r].x();
        view.m[1][r] = rows[r].y();
        view.m[2][r] = rows[r].z();
    }
    view.m_flags = Rotation;
    *this *= view;
    // Has to follow the rotation: multiplied on the right, it acts first and moves the eye to the
    // origin before the axes turn.
    translate(-eye);
}
