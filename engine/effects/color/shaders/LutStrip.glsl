// A 3D table stored as a strip: one row per red level, in it one block of
// N texels per green level with the blue levels side by side. `t` holds the
// texel-centre coordinates of red, green and blue; red and blue are
// interpolated by the linear sampler, green between two blocks here.
vec3 stripSample(sampler2D table, float texelSize, vec3 t)
{
    float gt = t.g - 0.5 * texelSize;
    float g0 = floor(gt / texelSize) * texelSize;
    float gf = (gt - g0) / texelSize;
    float u0 = g0 + t.b * texelSize;
    return mix(texture(table, vec2(u0, t.r)).rgb,
               texture(table, vec2(u0 + texelSize, t.r)).rgb, gf);
}
