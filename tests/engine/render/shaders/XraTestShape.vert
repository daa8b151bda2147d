#version 450
// A flat-coloured shape; per-instance pipelines move each copy by `offset`,
// which stays (0, 0) where no buffer feeds it.
layout(location = 0) in vec2 position;
layout(location = 1) in vec4 color;
layout(location = 2) in vec2 offset;
layout(location = 0) out vec4 vColor;

void main()
{
    vColor = color;
    gl_Position = vec4(position + offset, 0.0, 1.0);
}
