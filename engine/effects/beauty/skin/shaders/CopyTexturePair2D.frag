#version 450
// Two textures copied as they are into two targets in one draw, each as the
// common copy program would: one pass (and one round of the renderer's
// threads) halves both cheeks' frames.
layout(location = 0) in vec2 vTexCoord;
layout(location = 0) out vec4 copies[2];

layout(binding = 0) uniform sampler2D firstSampler;
layout(binding = 1) uniform sampler2D secondSampler;

void main()
{
    copies[0] = texture(firstSampler, vTexCoord);
    copies[1] = texture(secondSampler, vTexCoord);
}
