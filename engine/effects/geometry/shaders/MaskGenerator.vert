#version 450
// A region mask's triangle: positions are already in clip space, and the
// intensity runs from 0 on the feather's outer edge to the inner value.
layout(location = 0) in vec2 pos;
layout(location = 1) in float intensity;
layout(location = 0) out float vIntensity;

void main()
{
    vIntensity = intensity;
    gl_Position = vec4(pos, 0.0, 1.0);
}
