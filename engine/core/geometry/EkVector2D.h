#pragma once

// A 2-D vector in single precision; lengths and unit vectors are computed
// in double and rounded back.
class CEkVector2D {
public:
    CEkVector2D() = default;
    CEkVector2D(float x, float y) : m_x(x), m_y(y) {}

    float x() const { return m_x; }
    float y() const { return m_y; }

    float length() const;
    // Summed in float.
    float lengthSquared() const { return m_x * m_x + m_y * m_y; }
    // Left unchanged when the squared length is already 1 or zero (within 1e-12).
    void normalize();
    // A unit copy; the vector itself when already of unit length, the zero
    // vector for a vector of (near) zero length.
    CEkVector2D normalized() const;

    // In float.
    static float dotProduct(const CEkVector2D& a, const CEkVector2D& b)
    {
        return a.m_x * b.m_x + a.m_y * b.m_y;
    }
    // The z component of the 3-D cross product of (a, 0) and (b, 0), in float.
    static float crossProduct(const CEkVector2D& a, const CEkVector2D& b)
    {
        return a.m_x * b.m_y - a.m_y * b.m_x;
    }

    friend CEkVector2D operator+(const CEkVector2D& a, const CEkVector2D& b)
    {
        return CEkVector2D(a.m_x + b.m_x, a.m_y + b.m_y);
    }
    friend CEkVector2D operator-(const CEkVector2D& a, const CEkVector2D& b)
    {
        return CEkVector2D(a.m_x - b.m_x, a.m_y - b.m_y);
    }
    friend CEkVector2D operator*(const CEkVector2D& v, float s)
    {
        return CEkVector2D(v.m_x * s, v.m_y * s);
    }
    friend bool operator==(const CEkVector2D& a, const CEkVector2D& b)
    {
        return a.m_x == b.m_x && a.m_y == b.m_y;
    }
    friend bool operator!=(const CEkVector2D& a, const CEkVector2D& b) { return !(a == b); }

private:
    double lengthSquaredInDouble() const;

    float m_x = 0.0f;
    float m_y = 0.0f;
};
