#version 450
// A full-output quad carrying one texture coordinate per source, so that each
// of background, foreground and mask is sampled in its own orientation.
layout(location = 0) in vec2 pos;
layout(location = 1) in vec2 bgTexCoord;
layout(location = 2) in vec2 fgTexCoord;
layout(location = 3) in vec2 maskTexCoord;
layout(location = 0) out vec2 vBgTexCoord;
layout(location = 1) out vec2 vFgTexCoord;
layout(location = 2) out vec2 vMaskTexCoord;

void main()
{
    vBgTexCoord = bgTexCoord;
    vFgTexCoord = fgTexCoord;
    vMaskTexCoord = maskTexCoord;
    gl_Position = vec4(pos, 0.0, 1.0);
}
