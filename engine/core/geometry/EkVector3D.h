#pragma once

// The engine's small vector types in single precision.
class CEkVector3D {
public:
    CEkVector3D() = default;
    CEkVector3D(float x, float y, float z) : m_x(x), m_y(y), m_z(z) {}

    float x() const { return m_x; }
    float y() const { return m_y; }
    float z() const { return m_z; }

    // Squared components summed and rooted in double, rounded to float.
    float length() const;
    // Summed in float.
    float lengthSquared() const { return m_x * m_x + m_y * m_y + m_z * m_z; }
    // Left unchanged when the squared length is already 1 or zero (within 1e-12).
    void normalize();
    // A unit copy; the zero vector for a vector of (near) zero length.
    CEkVector3D normalized() const;

    static CEkVector3D crossProduct(const CEkVector3D& a, const CEkVector3D& b);
    // In float.
    static float dotProduct(const CEkVector3D& a, const CEkVector3D& b)
    {
        return a.m_x * b.m_x + a.m_y * b.m_y + a.m_z * b.m_z;
    }
    // The unit normal of the plane of a and b (their cross product normalised).
    static CEkVector3D normal(const CEkVector3D& a, const CEkVector3D& b)
    {
        return crossProduct(a, b).normalized();
    }

    friend CEkVector3D operator+(const CEkVector3D& a, const CEkVector3D& b)
    {
        return CEkVector3D(a.m_x + b.m_x, a.m_y + b.m_y, a.m_z + b.m_z);
    }
    friend CEkVector3D operator-(const CEkVector3D& a, const CEkVector3D& b)
    {
        return CEkVector3D(a.m_x - b.m_x, a.m_y - b.m_y, a.m_z - b.m_z);
    }
    friend CEkVector3D operator-(const CEkVector3D& v)
    {
        return CEkVector3D(-v.m_x, -v.m_y, -v.m_z);
    }

private:
    double lengthSquaredInDouble() const;

    float m_x = 0.0f;
    float m_y = 0.0f;
    float m_z = 0.0f;
};

struct CEkVector4D {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 0.0f;
};
