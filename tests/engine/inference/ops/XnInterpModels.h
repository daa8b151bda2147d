/*
 * Supplies Python source that other case scripts append, giving them sampling references and
 * ready-made test cases. interp_case and resize_case compute the expected output with numpy, build
 * a packed model around one op through layout_model, and hand both to case. Both bilinear routes
 * share linear_table and bilinear and differ only in the position function they pass.
 * layout_model, Table, case and np come from the surrounding script, so they must exist by the
 * time a case function is called, while interp_reference needs only np.
 */
#pragma once

// Interp and Resize over packed NCHW input 'x', against a numpy reference
// that builds the source-position tables and applies the sampling formulas
// in float32, in the operators' order of arithmetic.
inline const char* XnInterpModels()
{
    // Tables hold clamped source indices, so edge samples repeat the border pixel. Enlarging 6 to
    // 12 with half-pixel centres puts output 0 at -0.25: floor gives -1, both sources clamp to 0,
    // and the weight 0.75 has no effect. Aligned corners with one output use scale 0, which avoids
    // dividing by zero. Cubic positions ignore corners and half. Resize truncates its extents, so
    // 5 by 1.5 gives 7, yet steps by 1/1.5 rather than 5/7. Regrouping the float32 arithmetic can
    // change the last bits of the expected values.
    return R"(
f = np.float32
NEAREST, BILINEAR, CUBIC = 1, 2, 3

def clamp(i, n):
    return min(max(i, 0), n - 1)

def interp_scale(n, out, corners):
    if corners:
        return f(0) if out == 1 else f(n - 1) / f(out - 1)
    return f(n) / f(out)

def linear_table(out, n, position):
    sources, weights = [], []
    for x in range(out):
        s = f(position(x))
        i = int(np.floor(s))
        sources.append((clamp(i, n), clamp(i + 1, n)))
        weights.append(f(s - f(i)))
    return np.array(sources), np.array(weights, f)

def interp_position(scale, half):
    if half:
        return lambda x: (x + 0.5) * float(scale) - 0.5
    return lambda x: f(x) * scale

def bilinear(x, rows, columns):
    (r, rw), (c, cw) = rows, columns
    one = f(1)
    horizontal = (one - cw) * x[:, :, :, c[:, 0]] + cw * x[:, :, :, c[:, 1]]
    rw = rw[:, None]
    return (one - rw) * horizontal[:, :, r[:, 0], :] + rw * horizontal[:, :, r[:, 1], :]

def catmull_rom(p0, p1, p2, p3, t):
    half = f(0.5)
    a = ((p3 - p2) + (p1 - p0)) * half + (p1 - p2)
    b = (p2 - ((p1 - p2) + (p1 - p0))) - (p3 + p1) * half
    c = (p2 - p0) * half
    return ((a * t + b) * t + c) * t + p1

def cubic_table(out, n):
    sources, weights = [], []
    for x in range(out):
        s = f(0) if out == 1 else f(x) / f(out - 1) * f(n) - f(0.5)
        k = int(s)
        sources.append([clamp(k - 1 + tap, n) for tap in range(4)])
        weights.append(f(s - np.floor(s)))
    return np.array(sources), np.array(weights, f)

def interp_reference(x, oh, ow, mode, corners=False, half=False):
    h, w = x.shape[2:]
    sy, sx = interp_scale(h, oh, corners), interp_scale(w, ow, corners)
    if mode == NEAREST:
        r = [clamp(int(np.floor(f(y) * sy)), h) for y in range(oh)]
        c = [clamp(int(np.floor(f(i) * sx)), w) for i in range(ow)]
        return x[:, :, r][:, :, :, c]
    if mode == BILINEAR:
        return bilinear(x, linear_table(oh, h, interp_position(sy, half)),
                        linear_table(ow, w, interp_position(sx, half)))
    (r, rw), (c, cw) = cubic_table(oh, h), cubic_table(ow, w)
    horizontal = catmull_rom(*[x[:, :, :, c[:, tap]] for tap in range(4)], cw)
    return catmull_rom(*[horizontal[:, :, r[:, tap], :] for tap in range(4)], rw[:, None])

def interp_case(x, oh, ow, mode, corners=False, half=False):
    params = Table('XnInterpParams', output_width=ow, output_height=oh, resize_mode=mode,
                   align_corners=corners, half_pixel_centers=half)
    expected = np.array(interp_reference(x, oh, ow, mode, corners, half), order='C')
    model = layout_model(35, x.shape, params, packed=True)
    return case(model, [('x', x)], [('y', expected)],
                label=f'interp {x.shape} to {oh}x{ow} mode {mode} corners {corners} half {half}')

def resize_case(x, sx, sy):
    h, w = x.shape[2:]
    oh, ow = int(f(h) * f(sy)), int(f(w) * f(sx))
    expected = bilinear(x, linear_table(oh, h, lambda y: f(1) / f(sy) * f(y)),
                        linear_table(ow, w, lambda i: f(1) / f(sx) * f(i)))
    model = layout_model(74, x.shape, Table('XnResizeParams', x_scale=sx, y_scale=sy),
                         packed=True)
    return case(model, [('x', x)], [('y', np.array(expected, order='C'))],
                label=f'resize {x.shape} by {sx}x{sy}')
)";
}
