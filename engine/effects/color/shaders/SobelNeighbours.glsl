// The eight neighbours of a pixel for the Sobel derivatives, one `step`
// apart, a positive vertical step towards the top of the picture: top left,
// top, top right, left, right, bottom left, bottom, bottom right.
layout(location = 0) in vec2 pos;
layout(location = 1) in vec2 texCoord;
layout(location = 0) out vec2 vNeighbours[8];

void writeSobelNeighbours(vec2 step)
{
    const vec2 offsets[8] = vec2[8](vec2(-1.0, 1.0), vec2(0.0, 1.0), vec2(1.0, 1.0),
                                    vec2(-1.0, 0.0), vec2(1.0, 0.0), vec2(-1.0, -1.0),
                                    vec2(0.0, -1.0), vec2(1.0, -1.0));
    for (int i = 0; i < 8; ++i)
        vNeighbours[i] = texCoord + step * offsets[i];
    gl_Position = vec4(pos, 0.0, 1.0);
}
