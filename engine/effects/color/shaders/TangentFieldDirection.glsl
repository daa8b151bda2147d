// The direction of least change of a structure tensor (E, F, G): the
// eigenvector of its smaller eigenvalue, unit length unless it is about 0,
// mapped from -1..1 to 0..1 in red and green.
vec4 leastChangeDirection(vec3 tensor)
{
    float e = tensor.x, f = tensor.y, g = tensor.z;
    float lambda2 = ((e + g) - sqrt((e - g) * (e - g) + 4.0 * f * f)) / 2.0;
    vec2 v = vec2(lambda2 - g, f);
    if (length(v) > 0.001)
        v = normalize(v);
    return vec4((v + 1.0) / 2.0, 0.0, 1.0);
}
