#version 450
// White with the region's eased intensity in every channel.
layout(location = 0) in float vIntensity;
layout(location = 0) out vec4 fragColor;

void main()
{
    fragColor = vec4(1.0) * smoothstep(0.0, 1.0, vIntensity);
}
