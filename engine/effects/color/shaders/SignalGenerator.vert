#version 450
// Moves each mesh vertex across the direction of travel by a sine of its
// position minus the time, less a dead zone, within one period unless the
// wave repeats.
layout(location = 0) in vec2 pos;
layout(location = 1) in vec2 texCoord;
layout(location = 0) out vec2 vTexCoord;

layout(std140, binding = 1) uniform Block
{
    mat3 texCoordMatrix;
    float frequency;
    float time;
    float amplitude;
    float amplitudeThresh;
    float repeat;
    float horizontal;
}
ubuf;

void main()
{
    vTexCoord = (ubuf.texCoordMatrix * vec3(texCoord, 1.0)).xy;
    float w = (ubuf.horizontal == 1.0 ? pos.x + 1.0 : pos.y + 1.0) / 2.0 - ubuf.time;
    float d = sin(6.28 * ubuf.frequency * w) * ubuf.amplitude;
    d = sign(d) * max(abs(d) - ubuf.amplitudeThresh, 0.0) * 2.0;
    bool inPulse = w >= 0.0 && w <= 1.0 / max(ubuf.frequency, 0.0001);
    if (ubuf.repeat != 1.0 && !inPulse)
        d = 0.0;
    gl_Position = ubuf.horizontal == 1.0 ? vec4(pos.x, pos.y + d, 0.0, 1.0)
                                         : vec4(pos.x + d, pos.y, 0.0, 1.0);
}
