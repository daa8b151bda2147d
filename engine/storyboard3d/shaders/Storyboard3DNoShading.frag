#version 450
#extension GL_GOOGLE_include_directive : require
// ek-shader: real-uniform-blocks
// ek-shader: dialects 100 120 140 150 300es
// The texel in the material colour (premultiplied by the drawing side); the
// gain lifts the colour of half-float output.
layout(binding = 1, std140) uniform FragmentUniformBlock {
    vec4 materialColor;
    float rgbGain;
} ubufFrag;

layout(binding = 2) uniform sampler2D texSampler;

layout(location = 0) in vec2 texCoord;
layout(location = 0) out vec4 fragColor;

void main()
{
    vec4 color = texture(texSampler, texCoord) * ubufFrag.materialColor;
    fragColor = vec4(color.rgb * ubufFrag.rgbGain, color.a);
}
