// The zoom blur's uniforms and the step from a coordinate toward the centre.
layout(binding = 0, std140) uniform UniformBlock {
    vec2 center;
    vec2 texelStep;
    float blurLength;
    int sampleCount;
    float interpolateParam;
} ubuf;

vec2 zoomShift(vec2 t)
{
    vec2 dir = ubuf.center - t;
    // At most half the frame long.
    dir /= max(1.0, 2.0 * length(dir));
    return ubuf.texelStep * ubuf.blurLength * dir * 2.0 / max(1.0, float(ubuf.sampleCount - 1));
}
