#version 450
// A full-output quad: the panorama's coordinate in its own row order, and the
// coordinate on the sphere's map, which is always read upright.
layout(location = 0) in vec2 pos;
layout(location = 1) in vec2 texCoord;
layout(location = 2) in vec2 panoramaCoord;
layout(location = 0) out vec2 vTexCoord;
layout(location = 1) out vec2 vPanoramaCoord;

void main()
{
    vTexCoord = texCoord;
    vPanoramaCoord = panoramaCoord;
    gl_Position = vec4(pos, 0.0, 1.0);
}
