#version 450
// Smooths a direction field along `sampleStep`: the four neighbours' vectors
// turned to the centre's side are added to it; short centre vectors stay.
layout(location = 0) in vec2 vTexCoord;
layout(location = 0) out vec4 fragColor;
layout(binding = 0, std140) uniform UniformBlock {
    vec2 sampleStep;
} ubuf;
layout(binding = 1) uniform sampler2D texSampler;

void main()
{
    vec4 centre = texture(texSampler, vTexCoord);
    vec2 c = 2.0 * centre.rg - 1.0;
    if (length(c) < 0.01) {
        fragColor = centre;
        return;
    }
    vec2 sum = vec2(0.0);
    for (int i = -2; i <= 2; ++i) {
        if (i == 0)
            continue;
        vec2 t = 2.0 * texture(texSampler, vTexCoord + ubuf.sampleStep * float(i)).rg - 1.0;
        sum += t * sign(dot(c, t));
    }
    fragColor = vec4((normalize(c + sum) + 1.0) / 2.0, 0.0, 1.0);
}
