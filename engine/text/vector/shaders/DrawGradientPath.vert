#version 450
// A path vertex placed by the block's matrix; the path position goes on to
// the fragment, which finds its place along the gradient.
layout(location = 0) in vec2 pos;
layout(location = 0) out vec2 vPos;

layout(binding = 0, std140) uniform UniformBlock {
    mat4 mvp;
    vec2 gradientStartPt;
    vec2 gradientDir;
    float rgbGain;
} ubuf;

void main()
{
    vPos = pos;
    gl_Position = ubuf.mvp * vec4(pos, 0.0, 1.0);
}
