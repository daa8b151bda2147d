#version 450
// The drawing of several targets needs fragment outputs placed by name.
// ek-shader: dialects 130 140 150 300es
// One halving step of both cheeks' squares at once, one to each target:
// each texel as the linear sampler gives it, as the engine's copy does.
layout(location = 0) in vec2 vTexCoord;
layout(location = 0) out vec4 firstCheek;
layout(location = 1) out vec4 secondCheek;

layout(binding = 0) uniform sampler2D firstSampler;
layout(binding = 1) uniform sampler2D secondSampler;

void main()
{
    firstCheek = texture(firstSampler, vTexCoord);
    secondCheek = texture(secondSampler, vTexCoord);
}
