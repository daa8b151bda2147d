// Half-float colours may run above 1, where the table ends: the result is
// carried on from the table's corner colours. Needs `vec3 lookup(vec3)`, the
// table colour of a colour within 0 to 1.

// The corner of the unit cube with `a` on `axis` and `uv` on the other two
// axes in order.
vec3 cubeCorner(int axis, float a, vec2 uv)
{
    return axis == 0 ? vec3(a, uv) : axis == 1 ? vec3(uv.x, a, uv.y) : vec3(uv, a);
}

vec3 extrapolate(vec2 p, vec3 p00, vec3 p01, vec3 p10, vec3 p11)
{
    float t = p.y / p.x;
    vec3 q1 = p00 + (p10 + (p11 - p10) * t - p00) * p.x;
    vec3 q2 = p00 + (p01 + (p11 - p01) / t - p00) * p.y;
    return t >= 1.0 ? q1 : q2;
}

vec3 extendedLookup(vec3 rgb)
{
    bvec3 above = greaterThan(rgb, vec3(1.0));
    int count = int(above.r) + int(above.g) + int(above.b);
    if (count == 0)
        return lookup(rgb);
    if (count == 1) {
        vec3 x0 = mix(lookup(vec3(0, 0, 0)), lookup(vec3(1, 0, 0)), rgb.r);
        vec3 x1 = mix(lookup(vec3(0, 1, 0)), lookup(vec3(1, 1, 0)), rgb.r);
        vec3 x2 = mix(lookup(vec3(0, 0, 1)), lookup(vec3(1, 0, 1)), rgb.r);
        vec3 x3 = mix(lookup(vec3(0, 1, 1)), lookup(vec3(1, 1, 1)), rgb.r);
        return mix(mix(x0, x1, rgb.g), mix(x2, x3, rgb.g), rgb.b);
    }
    // The smallest channel, red first on ties, then green.
    int axis = rgb.r <= rgb.g && rgb.r <= rgb.b ? 0 : rgb.g <= rgb.b ? 1 : 2;
    float a = rgb[axis];
    vec2 uv = axis == 0 ? rgb.gb : axis == 1 ? rgb.rb : rgb.rg;
    if (count == 2) {
        // A channel at exactly 1 or below 0 stays on the table's side.
        float f = clamp(a, 0.0, 1.0);
        vec3 e00 = mix(lookup(cubeCorner(axis, 0.0, vec2(0, 0))), lookup(cubeCorner(axis, 1.0, vec2(0, 0))), f);
        vec3 e01 = mix(lookup(cubeCorner(axis, 0.0, vec2(0, 1))), lookup(cubeCorner(axis, 1.0, vec2(0, 1))), f);
        vec3 e10 = mix(lookup(cubeCorner(axis, 0.0, vec2(1, 0))), lookup(cubeCorner(axis, 1.0, vec2(1, 0))), f);
        vec3 e11 = mix(lookup(cubeCorner(axis, 0.0, vec2(1, 1))), lookup(cubeCorner(axis, 1.0, vec2(1, 1))), f);
        return extrapolate(uv, e00, e01, e10, e11);
    }
    vec3 e = extrapolate(uv / a, lookup(cubeCorner(axis, 1.0, vec2(0, 0))),
                         lookup(cubeCorner(axis, 1.0, vec2(0, 1))),
                         lookup(cubeCorner(axis, 1.0, vec2(1, 0))),
                         lookup(cubeCorner(axis, 1.0, vec2(1, 1))));
    vec3 black = lookup(vec3(0.0));
    return black + (e - black) * a;
}
