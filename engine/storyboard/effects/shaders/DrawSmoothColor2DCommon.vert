#version 450
// A flat-coloured mesh whose outer vertices (non-zero offsets) move
// `edgeSize` pixels outwards along each offset axis and fade to nothing
// there, which smooths the outline.
layout(location = 0) in vec2 pos;
layout(location = 1) in vec2 posOffset;
layout(location = 0) out float vEdgeOpacity;
layout(binding = 0, std140) uniform UniformBlock {
    mat4 mvp;
    vec2 pixelSize; // clip units per target pixel
    float edgeSize;
    vec4 color;
} ubuf;

vec4 pushOut(vec4 position, vec4 axis)
{
    float pixels = length(axis.xy / ubuf.pixelSize);
    return pixels > 0.0 ? position + axis * (ubuf.edgeSize / pixels) : position;
}

void main()
{
    gl_Position = ubuf.mvp * vec4(pos, 0.0, 1.0);
    vEdgeOpacity = 1.0;
    if (posOffset.x != 0.0) {
        gl_Position = pushOut(gl_Position, ubuf.mvp[0] * posOffset.x);
        vEdgeOpacity = 0.0;
    }
    if (posOffset.y != 0.0) {
        gl_Position = pushOut(gl_Position, ubuf.mvp[1] * posOffset.y);
        vEdgeOpacity = 0.0;
    }
}
