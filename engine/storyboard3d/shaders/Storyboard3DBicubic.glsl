// A bicubic surface patch from the twelve control points of ubufVert (the
// including stage declares the block first): the point and the normal at the
// surface parameters st. Control points are absolute positions.

vec3 bezier(vec3 p0, vec3 p1, vec3 p2, vec3 p3, float x)
{
    float y = 1.0 - x;
    return p0 * (y * y * y) + p1 * (3.0 * y * y * x) + p2 * (3.0 * y * x * x) + p3 * (x * x * x);
}

// The derivative of the cubic at x.
vec3 bezierSlope(vec3 p0, vec3 p1, vec3 p2, vec3 p3, float x)
{
    return ((3.0 * (p3 - p0) + 9.0 * (p1 - p2)) * x + 6.0 * (p0 + p2) - 12.0 * p1) * x +
           3.0 * (p1 - p0);
}

// The cubic along s through the left and right edge points at t; the inner
// controls blend the corners' forward and backward offsets.
void sCurve(float t, out vec3 left, out vec3 leftControl, out vec3 rightControl, out vec3 right)
{
    left = bezier(ubufVert.lowerLeftEndPt, ubufVert.lowerLeftBwdCtlPt, ubufVert.upperLeftFwdCtlPt,
                  ubufVert.upperLeftEndPt, t);
    right = bezier(ubufVert.lowerRightEndPt, ubufVert.lowerRightFwdCtlPt,
                   ubufVert.upperRightBwdCtlPt, ubufVert.upperRightEndPt, t);
    leftControl = left + mix(ubufVert.lowerLeftFwdCtlPt - ubufVert.lowerLeftEndPt,
                             ubufVert.upperLeftBwdCtlPt - ubufVert.upperLeftEndPt, t);
    rightControl = right + mix(ubufVert.lowerRightBwdCtlPt - ubufVert.lowerRightEndPt,
                               ubufVert.upperRightFwdCtlPt - ubufVert.upperRightEndPt, t);
}

vec3 bicubicPosition(vec2 st)
{
    vec3 left, leftControl, rightControl, right;
    sCurve(st.y, left, leftControl, rightControl, right);
    return bezier(left, leftControl, rightControl, right, st.x);
}

// cross(d/ds, d/dt), not normalised.
vec3 bicubicNormal(vec2 st)
{
    vec3 left, leftControl, rightControl, right;
    sCurve(st.y, left, leftControl, rightControl, right);
    vec3 alongS = bezierSlope(left, leftControl, rightControl, right, st.x);
    vec3 bottom = bezier(ubufVert.lowerLeftEndPt, ubufVert.lowerLeftFwdCtlPt,
                         ubufVert.lowerRightBwdCtlPt, ubufVert.lowerRightEndPt, st.x);
    vec3 top = bezier(ubufVert.upperLeftEndPt, ubufVert.upperLeftBwdCtlPt,
                      ubufVert.upperRightFwdCtlPt, ubufVert.upperRightEndPt, st.x);
    vec3 bottomControl = bottom + mix(ubufVert.lowerLeftBwdCtlPt - ubufVert.lowerLeftEndPt,
                                      ubufVert.lowerRightFwdCtlPt - ubufVert.lowerRightEndPt, st.x);
    vec3 topControl = top + mix(ubufVert.upperLeftFwdCtlPt - ubufVert.upperLeftEndPt,
                                ubufVert.upperRightBwdCtlPt - ubufVert.upperRightEndPt, st.x);
    vec3 alongT = bezierSlope(bottom, bottomControl, topControl, top, st.y);
    return cross(alongS, alongT);
}
