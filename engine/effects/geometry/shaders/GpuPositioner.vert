#version 450
// The positioned frame and the ring around it: ring vertices (a non-zero
// offset direction) move outwards along the frame's own x or y axis by
// offsetSize pixels and carry edge opacity 0, so the frame's edges fade out
// over that width whatever its scale and rotation.
layout(location = 0) in vec2 pos;
layout(location = 1) in vec2 posOffset;
layout(location = 2) in vec2 texCoord;
layout(location = 0) out vec2 vTexCoord;
layout(location = 1) out float vEdgeOpacity;

layout(binding = 0, std140) uniform UniformBlock {
    mat4 mvp;
    vec2 pixelSize;
    float offsetSize;
    float opacity;
} ubuf;

// The clip-space step of offsetSize pixels along the axis, in the direction
// of the offset's sign; none for an axis squashed to nothing.
vec4 ringStep(vec4 axis, float offset)
{
    vec4 d = axis * offset;
    float pixels = length(d.xy / ubuf.pixelSize);
    return pixels > 0.0 ? d * (ubuf.offsetSize / pixels) : vec4(0.0);
}

void main()
{
    vTexCoord = texCoord;
    vEdgeOpacity = 1.0;
    vec4 position = ubuf.mvp * vec4(pos, 0.0, 1.0);
    if (posOffset.x != 0.0) {
        position += ringStep(ubuf.mvp[0], posOffset.x);
        vEdgeOpacity = 0.0;
    }
    if (posOffset.y != 0.0) {
        position += ringStep(ubuf.mvp[1], posOffset.y);
        vEdgeOpacity = 0.0;
    }
    gl_Position = position;
}
