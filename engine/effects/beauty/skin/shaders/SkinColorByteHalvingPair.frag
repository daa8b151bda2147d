#version 450
// The drawing of several targets needs fragment outputs placed by name.
// ek-shader: dialects 130 140 150 300es
// One halving step of both cheeks' 8-bit squares at once, one to each
// target: each texel the mean of the 2 x 2 texels it covers, which is what
// the engine's copy takes from a linear sampler at their shared corner. The
// four texels are read through the nearest sampler at their centres, which
// gives their exact values: a software rasteriser reads 8-bit texels
// faster this way than it filters them or fetches them by index (half
// floats are the other way round: see SkinColorHalvingPair).
layout(location = 0) in vec2 vTexCoord;
layout(location = 0) out vec4 firstCheek;
layout(location = 1) out vec4 secondCheek;

layout(binding = 0) uniform sampler2D firstSampler;
layout(binding = 1) uniform sampler2D secondSampler;

// `corner` is the shared corner of the block, `halfTexel` half a texel.
vec4 blockMean(sampler2D square, vec2 corner, vec2 halfTexel)
{
    vec2 across = vec2(halfTexel.x, -halfTexel.y);
    vec4 bottom = texture(square, corner - halfTexel) + texture(square, corner + across);
    vec4 top = texture(square, corner - across) + texture(square, corner + halfTexel);
    return (bottom + top) * 0.25;
}

void main()
{
    // Both squares are twice this target's side: this pixel's centre lies
    // on the shared corner of its block's four texels.
    vec2 halfTexel = 0.5 / vec2(textureSize(firstSampler, 0));
    firstCheek = blockMean(firstSampler, vTexCoord, halfTexel);
    secondCheek = blockMean(secondSampler, vTexCoord, halfTexel);
}
