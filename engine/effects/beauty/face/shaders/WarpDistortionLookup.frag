#version 450
// A distortion batch drawn as rectangles over where it moves the picture:
// each pixel finds the triangle of the moved warp grid that covers its
// centre and takes the texture coordinate that drawing that triangle would
// interpolate there. Drawing the grid's cells one by one costs a triangle
// set-up and a few partly covered pixel blocks per eleven-pixel triangle;
// looking up costs a few texel fetches. Pixels in cells that do not move
// keep what the copy beneath holds.
layout(location = 0) out vec4 fragColor;

layout(binding = 0, std140) uniform UniformBlock {
    // Device coordinates to the grid's own (-1 to 1): the vertex stage's
    // mapping undone.
    mat4 toGrid;
    mat3 texCoordMat;
    // Viewport width and height, cells a grid row, 0.
    vec4 viewport;
    // The cells the corner texture holds: first column, first row, last
    // column, last row (exclusive).
    vec4 cells;
} ubuf;
layout(binding = 1) uniform sampler2D texSampler;
// Two texels a cell: how far its corners (column, row) (0, 0) and (1, 0),
// then (0, 1) and (1, 1) move, in cells. Sampled at texel centres without
// filtering.
layout(binding = 2) uniform sampler2D corners;

// Barycentric slack: a centre on a shared edge belongs to either triangle,
// which interpolate the same there.
const float kSlack = 1e-4;
const int kMaxSteps = 24;

// Divisions cost the rasteriser many times a multiplication: each pixel
// works out the reciprocals it needs once.
vec4 cornerTexel(ivec2 cell, int second, vec2 perTexel)
{
    vec2 texel = vec2(float(2 * cell.x + second) + 0.5, float(cell.y) + 0.5);
    return textureLod(corners, texel * perTexel, 0.0);
}

// (s, t) with p = a + s (b - a) + t (c - a).
vec2 solve(vec2 a, vec2 b, vec2 c, vec2 p)
{
    vec2 e1 = b - a, e2 = c - a, r = p - a;
    float det = e1.x * e2.y - e1.y * e2.x;
    return vec2(r.x * e2.y - r.y * e2.x, e1.x * r.y - e1.y * r.x) * (1.0 / det);
}

bool inside(vec2 st)
{
    return st.x >= -kSlack && st.y >= -kSlack && st.x + st.y <= 1.0 + kSlack;
}

bool within(ivec2 cell, ivec2 first, ivec2 last)
{
    return all(greaterThanEqual(cell, first)) && all(lessThan(cell, last));
}

void main()
{
    float cellsARow = ubuf.viewport.z;
    float perCell = 1.0 / cellsARow;
    vec2 perTexel = vec2(0.5 * perCell, perCell);
    vec2 device = gl_FragCoord.xy * (2.0 / ubuf.viewport.xy) - 1.0;
    // The pixel centre in cells of the grid, the first cell's corner at 0.
    vec2 p = ((ubuf.toGrid * vec4(device, 0.0, 1.0)).xy * 0.5 + 0.5) * cellsARow;
    ivec2 first = ivec2(ubuf.cells.xy), last = ivec2(ubuf.cells.zw);
    // Start from the cell the pixel lies in unmoved, moved back by how far
    // that cell's first corner moves.
    ivec2 cell = ivec2(floor(p));
    if (within(cell, first, last))
        cell = ivec2(floor(p - cornerTexel(cell, 0, perTexel).xy));
    for (int step = 0; step < kMaxSteps; ++step) {
        if (!within(cell, first, last))
            discard; // a cell beyond those that move stays put
        // Corners a (0, 0), b (1, 0), c (0, 1), d (1, 1) once moved; the
        // triangles (a, b, c) and (d, c, b).
        vec4 ab = cornerTexel(cell, 0, perTexel), cd = cornerTexel(cell, 1, perTexel);
        vec2 origin = vec2(cell);
        vec2 a = origin + ab.xy, b = origin + vec2(1.0, 0.0) + ab.zw;
        vec2 c = origin + vec2(0.0, 1.0) + cd.xy, d = origin + vec2(1.0) + cd.zw;
        vec2 st = solve(a, b, c, p);
        vec2 fraction;
        if (inside(st)) {
            fraction = st;
        } else {
            vec2 back = solve(d, c, b, p);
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
        if (ab == vec4(0.0) && cd == vec4(0.0))
            discard; // an unmoved cell: the copy holds it already
        vec2 uv = (origin + fraction) * perCell;
        fragColor = textureLod(texSampler, (ubuf.texCoordMat * vec3(uv, 1.0)).xy, 0.0);
        return;
    }
    discard;
}
