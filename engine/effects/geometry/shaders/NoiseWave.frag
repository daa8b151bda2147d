#version 450
// Every row moves sideways by a travelling sine wave and a jitter that
// changes from row to row and from frame to frame.
layout(location = 0) in vec2 vTexCoord;
layout(location = 0) out vec4 fragColor;

layout(binding = 0, std140) uniform UniformBlock {
    float time;
    float magnitude;
    float waveLength;
    float waveAmplify;
    float waveFrequency;
} ubuf;
layout(binding = 1) uniform sampler2D texSampler;

float rand(float a, float b)
{
    float m = mod(12.9898 * a + 78.233 * b, 3.14);
    return fract(sin(m) * 43758.5453);
}

void main()
{
    float x = vTexCoord.x;
    float y = vTexCoord.y;
    // A zero wave length would divide the phase by zero: no wave then.
    if (ubuf.waveLength >= 1e-6)
        x += sin(y / ubuf.waveLength + ubuf.time * ubuf.waveFrequency) * ubuf.waveAmplify;
    float r = rand(ubuf.time * 20.0, y * 200.0);
    x += sin(r * 1.5) * ubuf.magnitude;
    fragColor = texture(texSampler, vec2(x, y));
}
