// The sRGB transfer curve, per channel, unclamped.
vec3 srgbToLinear(vec3 v)
{
    vec3 curve = pow((200.0 * max(v, vec3(0.04045)) + 11.0) / 211.0, vec3(2.4));
    return mix(25.0 * v / 323.0, curve, step(vec3(0.04045), v));
}

vec3 linearToSrgb(vec3 v)
{
    vec3 curve = (211.0 * pow(max(v, vec3(0.0031308)), vec3(1.0 / 2.4)) - 11.0) / 200.0;
    return mix(323.0 * v / 25.0, curve, step(vec3(0.0031308), v));
}

// Straight colour of a premultiplied texel; transparent texels give black.
vec3 unpremultiplied(vec4 c)
{
    return c.rgb / max(c.a, 0.0001);
}
