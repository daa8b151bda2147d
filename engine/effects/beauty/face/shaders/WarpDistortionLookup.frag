#version 450
// A distortion batch drawn as one quad: each pixel finds the triangle of the
// moved warp grid that covers its centre and takes the texture coordinate
// that drawing that triangle would interpolate there. Drawing the grid's
// cells one by one costs a triangle set-up and a few partly covered pixel
// blocks per eleven-pixel triangle; looking up costs a few texel fetches.
// Pixels in cells that do not move keep what the copy beneath holds.
layout(location = 0) out vec4 fragColor;

layout(binding = 0, std140) uniform UniformBlock {
    // Device coordinates to the grid's own (-1 to 1): the vertex stage's
    // mapping undone.
    mat4 toGrid;
    mat3 texCoordMat;
    // Viewport width and height, cells a grid row, vertices a grid row.
    vec4 viewport;
    // The cells whose corners the grid texture holds: first column, first
    // row, last column, last row (exclusive).
    vec4 cells;
} ubuf;
layout(binding = 1) uniform sampler2D texSampler;
// Per grid vertex: x, y once moved (device coordinates), 1 when moving;
// sampled at texel centres without filtering.
layout(binding = 2) uniform sampler2D movedGrid;

// Barycentric slack: a centre on a shared edge belongs to either triangle,
// which interpolate the same there.
const float kSlack = 1e-4;
const int kMaxSteps = 24;

vec4 corner(ivec2 cell, int column, int row)
{
    return textureLod(movedGrid, (vec2(cell + ivec2(column, row)) + 0.5) / ubuf.viewport.w, 0.0);
}

// (s, t) with p = a + s (b - a) + t (c - a).
vec2 solve(vec2 a, vec2 b, vec2 c, vec2 p)
{
    vec2 e1 = b - a, e2 = c - a, r = p - a;
    float det = e1.x * e2.y - e1.y * e2.x;
    return vec2(r.x * e2.y - r.y * e2.x, e1.x * r.y - e1.y * r.x) / det;
}

bool inside(vec2 st)
{
    return st.x >= -kSlack && st.y >= -kSlack && st.x + st.y <= 1.0 + kSlack;
}

void main()
{
    vec2 p = gl_FragCoord.xy / ubuf.viewport.xy * 2.0 - 1.0;
    float cellsARow = ubuf.viewport.z;
    ivec2 first = ivec2(ubuf.cells.xy), last = ivec2(ubuf.cells.zw);
    // Start from the cell the pixel lies in unmoved, moved back by that
    // cell's first corner's displacement.
    vec2 g = (ubuf.toGrid * vec4(p, 0.0, 1.0)).xy;
    ivec2 cell = ivec2(floor((g * 0.5 + 0.5) * cellsARow));
    if (all(greaterThanEqual(cell, first)) && all(lessThan(cell, last))) {
        vec2 moved = (ubuf.toGrid * vec4(corner(cell, 0, 0).xy, 0.0, 1.0)).xy;
        vec2 displacement = moved - (vec2(cell) / cellsARow * 2.0 - 1.0);
        cell = ivec2(floor(((g - displacement) * 0.5 + 0.5) * cellsARow));
    }
    for (int step = 0; step < kMaxSteps; ++step) {
        if (any(lessThan(cell, first)) || any(greaterThanEqual(cell, last)))
            discard; // a cell beyond those that follow stays put
        // Corners (column, row): a (0, 0), b (1, 0), c (0, 1), d (1, 1);
        // the triangles (a, b, c) and (d, c, b).
        vec4 a = corner(cell, 0, 0), b = corner(cell, 1, 0), c = corner(cell, 0, 1),
             d = corner(cell, 1, 1);
        vec2 st = solve(a.xy, b.xy, c.xy, p);
        vec2 fraction;
        if (inside(st)) {
            fraction = st;
        } else {
            vec2 back = solve(d.xy, c.xy, b.xy, p);
            if (inside(back)) {
                fraction = vec2(1.0) - back;
            } else {
                // Whole cells towards the pixel, as far as the nearer
                // triangle's plane says.
                vec2 estimate = st.x + st.y <= 1.0 ? st : vec2(1.0) - back;
                ivec2 move = ivec2(clamp(floor(estimate), vec2(-8.0), vec2(8.0)));
                if (move == ivec2(0))
                    move = ivec2(st.x + st.y <= 1.0 ? -1 : 1);
                cell += move;
                continue;
            }
        }
        if (a.z + b.z + c.z + d.z == 0.0)
            discard; // an unmoved cell: the copy holds it already
        vec2 uv = (vec2(cell) + fraction) / cellsARow;
        fragColor = textureLod(texSampler, (ubuf.texCoordMat * vec3(uv, 1.0)).xy, 0.0);
        return;
    }
    discard;
}
