#version 450
// The drawing of several targets needs fragment outputs placed by name.
// ek-shader: dialects 130 140 150 300es
// One halving step of both cheeks' 8-bit squares at once, one to each
// target: each texel the mean of the 2 x 2 texels it covers, which is what
// the engine's copy takes from a linear sampler at their shared corner. A
// software rasteriser fetches four 8-bit texels far faster than it filters
// them (half floats are the other way round: see SkinColorHalvingPair).
layout(location = 0) in vec2 vTexCoord;
layout(location = 0) out vec4 firstCheek;
layout(location = 1) out vec4 secondCheek;

layout(binding = 0) uniform sampler2D firstSampler;
layout(binding = 1) uniform sampler2D secondSampler;

vec4 blockMean(sampler2D square, ivec2 corner)
{
    vec4 bottom = texelFetch(square, corner, 0) + texelFetch(square, corner + ivec2(1, 0), 0);
    vec4 top =
        texelFetch(square, corner + ivec2(0, 1), 0) + texelFetch(square, corner + ivec2(1, 1), 0);
    return (bottom + top) * 0.25;
}

void main()
{
    // Both squares are twice this target's side: this pixel's centre lies
    // on the shared corner of its block's four texels.
    ivec2 corner = ivec2(floor(vTexCoord * vec2(textureSize(firstSampler, 0)) - 0.5));
    firstCheek = blockMean(firstSampler, corner);
    secondCheek = blockMean(secondSampler, corner);
}
