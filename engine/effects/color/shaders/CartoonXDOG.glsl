// The narrow (three-tap) and wide (five-tap) Gaussians of the edge detector
// over the five taps of one direction.
layout(location = 0) in vec2 vTaps[5];
layout(binding = 0, std140) uniform UniformBlock {
    float ngWeight[3];
    float wgWeight[5];
    vec2 sampleStep;
} ubuf;
layout(binding = 1) uniform sampler2D texSampler;

// x narrow, y wide, of the values `channels` picks from each tap (narrow
// from the first row, wide from the second).
vec2 narrowAndWide(mat2x4 channels)
{
    vec2 result = vec2(0.0);
    for (int i = 0; i < 5; ++i) {
        vec4 t = texture(texSampler, vTaps[i]);
        if (i >= 1 && i <= 3)
            result.x += ubuf.ngWeight[i - 1] * dot(t, channels[0]);
        result.y += ubuf.wgWeight[i] * dot(t, channels[1]);
    }
    return result;
}
