#version 450
// Fills an image with one colour, moved by a non-square matrix.
layout(local_size_x = 8, local_size_y = 4) in;

layout(binding = 0, rgba8) uniform writeonly image2D target;

struct Shift {
    vec2 amount;
    float weight;
};

layout(binding = 1, std140) uniform FillBlock {
    vec4 color;
    mat2x3 skew;
    Shift shift;
} fill;

void main()
{
    vec3 moved = fill.skew * fill.shift.amount * fill.shift.weight;
    imageStore(target, ivec2(gl_GlobalInvocationID.xy), fill.color + vec4(moved, 0.0));
}
