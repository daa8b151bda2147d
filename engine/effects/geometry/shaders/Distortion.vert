#version 450
// A full-screen pass that also carries the position along the curve's axis.
layout(location = 0) in vec2 pos;
layout(location = 1) in vec2 texCoord;
layout(location = 2) in float lineProgress;
layout(location = 0) out vec2 vTexCoord;
layout(location = 1) out float vLineProgress;

void main()
{
    vTexCoord = texCoord;
    vLineProgress = lineProgress;
    gl_Position = vec4(pos, 0.0, 1.0);
}
