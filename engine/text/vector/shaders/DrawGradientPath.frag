#version 450
// The ramp's colour at the point's projection onto the gradient axis (0 at
// its start, 1 at its end); the gain scales colour, not coverage.
layout(location = 0) in vec2 vPos;
layout(location = 0) out vec4 color;

layout(binding = 0, std140) uniform UniformBlock {
    mat4 mvp;
    vec2 gradientStartPt;
    vec2 gradientDir;
    float rgbGain;
} ubuf;
layout(binding = 1) uniform sampler2D gradientTexSampler;

void main()
{
    float p = dot(vPos - ubuf.gradientStartPt, ubuf.gradientDir) /
              dot(ubuf.gradientDir, ubuf.gradientDir);
    vec4 ramp = texture(gradientTexSampler, vec2(p, 0.0));
    color = vec4(ramp.rgb * ubuf.rgbGain, ramp.a);
}
