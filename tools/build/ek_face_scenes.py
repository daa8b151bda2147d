"""Synthetic face pictures with exactly known faces, for training and
checking the face networks.

A face is our reference head (ek_reference_face), posed and projected by the
face generator, and drawn: skin with side shading, forehead, hair, eyebrows,
eyes with irises, nose shading and lips. Backgrounds are crops of skimage's
public-domain photographs (never the astronaut or the face subset: those are
kept for the hand-run comparison) or procedural textures.

Every face comes with its 106 landmarks, its 134 extra points and its pose;
its box is the bounding box of the 106 landmarks.
"""
import math
import multiprocessing
import os
import sys

import numpy as np
from scipy import ndimage
from skimage import data

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import ek_face_generator as generator  # noqa: E402
import ek_reference_face as reference  # noqa: E402

PHOTOGRAPHS = ('camera', 'coffee', 'gravel', 'brick', 'grass', 'text', 'page', 'moon',
               'rocket', 'horse', 'coins', 'hubble_deep_field', 'retina',
               'immunohistochemistry', 'chelsea', 'logo', 'colorwheel', 'cell', 'clock')
# Pose ranges in degrees: pitch (about x), yaw (about y), roll (about z).
POSE_LIMITS = (15.0, 30.0, 15.0)


# The polylines through points of the 106 along which the extra points are
# spread, with how many points each, both ends included: per eye its upper
# and lower lid from the outer to the inner corner, per eyebrow its upper
# and lower edge, then the lips' outer upper, outer lower, inner upper and
# inner lower edges.
_EXTRA_PATHS = (((52, 53, 72, 54, 55), 12), ((52, 57, 73, 56, 55), 12),
                ((61, 60, 75, 59, 58), 12), ((61, 62, 76, 63, 58), 12),
                ((33, 34, 35, 36, 37), 10), ((33, 64, 65, 66, 67, 37), 10),
                ((42, 41, 40, 39, 38), 10), ((42, 71, 70, 69, 68, 38), 10),
                ((84, 85, 86, 87, 88, 89, 90), 14), ((90, 91, 92, 93, 94, 95, 84), 14),
                ((96, 97, 98, 99, 100), 11), ((100, 101, 102, 103, 96), 11))


def _extra_order():
    """Rows of the extra points among the 106 points followed by every
    path's spread points: an eye is its upper lid's 10 inner points, its
    outer and inner corners and its lower lid's 10; the rest are whole."""
    starts = np.cumsum([106] + [count for _, count in _EXTRA_PATHS])
    rows = []
    for eye in (0, 2):
        (path, _), upper, lower = _EXTRA_PATHS[eye], starts[eye], starts[eye + 1]
        rows += list(range(upper + 1, upper + 11)) + [path[0], path[-1]]
        rows += list(range(lower + 1, lower + 11))
    rows += list(range(starts[4], starts[-1]))
    return np.array(rows)


_EXTRA_ORDER = _extra_order()


def _spread(points, paths):
    """Each path's count points spread evenly along the polyline through
    points[path], both ends included, in a row: the values np.interp gives
    over the polyline's lengths at np.linspace(0, length, count), all paths
    at once. Shorter paths are padded with their last point, a segment of
    length 0 that the ends' rule covers."""
    longest = max(len(path) for path, _ in paths)
    index = np.array([path + path[-1:] * (longest - len(path)) for path, _ in paths])
    counts = np.array([count for _, count in paths])
    corners = points[index]                                  # (paths, longest, dims)
    step = np.diff(corners, axis=1)
    lengths = np.zeros(index.shape)
    lengths[:, 1:] = np.cumsum(np.sqrt(np.add.reduce(step * step, axis=2)), axis=1)
    total = lengths[:, -1]
    at = np.arange(counts.max(), dtype=float)[:, None] * (total / (counts - 1))
    at[counts - 1, np.arange(len(paths))] = total
    at = at.T                                                # (paths, most points)
    # The segment of each position, its start and its slope per dimension.
    segment = np.minimum((lengths[:, None, :] <= at[:, :, None]).sum(2) - 1, longest - 2)
    start = np.take_along_axis(lengths, segment, 1)
    # Padding segments have length 0: their slope is never used.
    with np.errstate(invalid='ignore', divide='ignore'):
        rise = step / np.diff(lengths, axis=1)[:, :, None]
    slope = np.take_along_axis(rise, segment[:, :, None], 1)
    base = np.take_along_axis(corners, segment[:, :, None], 1)
    spread = slope * (at - start)[:, :, None] + base
    ends = at >= total[:, None]
    spread[ends] = corners[:, -1][np.nonzero(ends)[0]]
    exact = at == start
    spread[exact] = base[exact]
    return np.concatenate([spread[k, :count] for k, count in enumerate(counts)])


def extra_points(face):
    """The 134 extra points of the "240" layout, from the 106 points (3-D or
    2-D): two eyes of 22 (upper lid 10, corners outer and inner, lower lid
    10), two eyebrows of 20 (upper edge 10, lower edge 10), lips of 50 (outer
    upper 14, outer lower 14, inner upper 11, inner lower 11)."""
    return np.concatenate([face, _spread(face, _EXTRA_PATHS)])[_EXTRA_ORDER]


def _forehead(face):
    """An arc over the brows from one contour end to the other (3-D)."""
    left, right = face[0], face[32]
    t = np.linspace(0.0, math.pi, 15)
    x = -np.cos(t) * abs(left[0])
    y = left[1] + 48.0 * np.sin(t)
    z = left[2] + 62.0 * np.sin(t) ** 0.7
    return np.stack([x, y, z], 1) if left[0] < right[0] else np.stack([-x, y, z], 1)


class Face:
    """One drawn face: points in picture pixels (x right, y down)."""

    def __init__(self, landmarks, extra, outline, pose):
        self.landmarks = landmarks    # (106, 2)
        self.extra = extra            # (134, 2), or None when not worked out
        self.outline = outline        # head outline: contour and forehead
        self.pose = pose              # pitch, yaw, roll in degrees

    @property
    def box(self):
        low, high = self.landmarks.min(0), self.landmarks.max(0)
        return np.array([low[0], low[1], high[0], high[1]])


def random_pose(rng, limits=POSE_LIMITS):
    return rng.uniform(-1.0, 1.0, 3) * np.asarray(limits)


def _placed(points, pose, centre, size):
    """Model points (n, 3) posed, projected and moved so that the box of the
    first 106 (the landmarks) has the given centre and longer side: picture
    pixels (n, 2)."""
    projected = generator.project(points * generator.TO_MODEL_FRAME, np.radians(pose),
                                  (0.0, 0.0, 600.0), 60.0, (1000, 1000))
    low, high = projected[:106].min(0), projected[:106].max(0)
    scale = size / max(high - low)
    return (projected - (low + high) * 0.5) * scale + np.asarray(centre, float)


def place_face(rng, centre, size, pose=None, with_extra=True, wanted=None):
    """A face of random shape whose box has the given centre and longer side.
    Without `with_extra` its extra points are not worked out (None): most
    placements in crowded pictures are thrown away, and the extra points
    cost more than all the rest of a placement. With `wanted`, None unless
    wanted(box) holds, the rest left undone; the generator draws alike."""
    pose = random_pose(rng) if pose is None else np.asarray(pose, float)
    shape = {'jaw_width': rng.uniform(-1, 1), 'eye_size': rng.uniform(-1, 1),
             'mouth_open': rng.uniform(0, 1) ** 2, 'smile': rng.uniform(-0.5, 1)}
    model = reference.shaped_face(shape)
    if wanted is not None:
        # Each point projects alike on its own, so the box comes out as it
        # does below among all the head's points.
        landmarks = _placed(model, pose, centre, size)
        if not wanted(np.concatenate([landmarks.min(0), landmarks.max(0)])):
            return None
    extra = extra_points(model) if with_extra else np.zeros((0, 3))
    placed = _placed(np.concatenate([model, extra, _forehead(model)]), pose, centre, size)
    forehead = 106 + len(extra)
    outline = np.concatenate([placed[:33], placed[forehead:][::-1]])
    return Face(placed[:106], placed[106:forehead] if with_extra else None, outline, pose)


# Crossings nearer than this to a pixel centre are tested at that pixel as
# skimage tests them; the others are further from every pixel than the
# test's rounding errors (below 1e-12 of a pixel on pictures of thousands
# of pixels), so that the pixels before and past them test alike.
_NEAR = 1e-6


def _polygons(r, c, shape):
    """The pixels of skimage's draw.polygon(r[k], c[k], shape) for every
    polygon k of r and c (K, V), found alike, all at once: (polygon, rows,
    columns), polygon after polygon, row after row. A polygon of fewer
    vertices may repeat its last: edges of length 0 cross no row.

    skimage tests every pixel of a polygon's box against every edge: a
    pixel is inside with odd crossings to its right, on an edge with odd
    crossings to one side, or within 1e-12 of a vertex. Here each edge is
    tested only on the rows it crosses, there with the same arithmetic at
    the pixel next to where it crosses, and the pixels before and past
    that one take its sides as runs."""
    minr = np.maximum(r.min(1), 0).astype(np.intp)
    maxr = np.minimum(np.ceil(r.max(1)), shape[0] - 1).astype(np.intp)
    minc = np.maximum(c.min(1), 0).astype(np.intp)
    maxc = np.minimum(np.ceil(c.max(1)), shape[1] - 1).astype(np.intp)
    width = maxc - minc + 1
    heights = np.where(width > 0, np.maximum(maxr - minr + 1, 0), 0)
    # Each box row is laid out as its pixels and one more place, box after box.
    places = np.where(heights > 0, width + 1, 0)
    first_place = np.cumsum(heights * places) - heights * places
    # Edge k runs from vertex k - 1 to vertex k, and may cross the rows
    # from ceil(lowest) to floor(highest): r - y > 0 just where r > y.
    before = np.arange(-1, r.shape[1] - 1)
    r1, c1 = r[:, before], c[:, before]
    top = np.maximum(np.ceil(np.minimum(r, r1)), minr[:, None])
    bottom = np.minimum(np.floor(np.maximum(r, r1)), maxr[:, None])
    spans = np.where(heights[:, None] > 0, np.maximum(bottom - top + 1, 0), 0).astype(np.intp)
    edge = np.repeat(np.arange(spans.size), spans.ravel())
    y = top.ravel()[edge] + (np.arange(len(edge)) - (np.cumsum(spans) - spans.ravel())[edge])
    a, b = r.ravel()[edge] - y, r1.ravel()[edge] - y
    right, left = (a > 0) != (b > 0), (a < 0) != (b < 0)
    crossing = right | left
    edge, y, a, b, right, left = (v[crossing] for v in (edge, y, a, b, right, left))
    x0, x1 = c.ravel()[edge], c1.ravel()[edge]
    # Where the edge crosses the row, and the test at the pixel nearest it.
    at = (x0 * b - x1 * a) / (b - a)
    nearest = np.rint(at)
    near = np.abs(at - nearest) < _NEAR
    cross = ((x0 - nearest) * b - (x1 - nearest) * a) / (b - a)
    # The first pixel on the crossing's far side each way: it counts to
    # the right of the pixels before, to the left of those from there on.
    to_right = np.where(near, nearest + (cross > 0), np.ceil(at))
    to_left = np.where(near, nearest + (cross >= 0), np.floor(at) + 1)
    of = edge // r.shape[1]
    start, w = minc[of], width[of]
    base = first_place[of] + (y.astype(np.intp) - minr[of]) * places[of]
    # Odd crossings to the right, to the left: each crossing flips the
    # parity of its run of pixels, up to the row's extra place.
    total = int(np.sum(heights * places))
    odd_right = np.bincount(np.concatenate([
        base[right], base[right] + np.clip(to_right[right] - start[right], 0, w[right]).astype(
            np.intp)]), minlength=total)
    odd_left = np.bincount(np.concatenate([
        base[left] + np.clip(to_left[left] - start[left], 0, w[left]).astype(np.intp),
        base[left] + w[left]]), minlength=total)
    inside = ((np.cumsum(odd_right) | np.cumsum(odd_left)) & 1).astype(bool)
    pr, pc = np.rint(r), np.rint(c)
    k, v = np.nonzero((np.abs(r - pr) < 1e-12) & (np.abs(c - pc) < 1e-12))
    if len(k):
        pr, pc = pr[k, v].astype(np.intp), pc[k, v].astype(np.intp)
        held = (pr >= minr[k]) & (pr <= maxr[k]) & (pc >= minc[k]) & (pc <= maxc[k])
        k, pr, pc = k[held], pr[held], pc[held]
        inside[first_place[k] + (pr - minr[k]) * places[k] + pc - minc[k]] = True
    # Back from places to pixels: per box row its polygon, picture row and
    # the place of its first pixel, less that pixel's column.
    polygon = np.repeat(np.arange(len(r)), heights)
    below = np.arange(len(polygon)) - (np.cumsum(heights) - heights)[polygon]
    row_place = first_place[polygon] + below * places[polygon] - minc[polygon]
    place = np.nonzero(inside)[0]
    row = np.repeat(np.arange(len(polygon)), places[polygon])[place]
    return polygon[row], (minr[polygon] + below)[row], place - row_place[row]


def resize(image, shape, mode):
    """Of a (H, W, C) image, what skimage's transform.resize(image, shape,
    order=1, mode=mode, anti_aliasing=False, preserve_range=True) gives
    ('edge' or 'reflect'), bit for bit, in less time: skimage interpolates
    across the channels too (eight neighbours where four do), here each
    channel is scaled on its own, then clipped to the image's range."""
    image = image.astype(np.float64, copy=False)
    factors = [1 / (size / out) for out, size in zip(shape, image.shape)]
    scaled = np.empty(tuple(shape) + image.shape[2:])
    for k in range(image.shape[2]):
        scaled[..., k] = ndimage.zoom(image[..., k], factors, order=1, grid_mode=True,
                                      mode={'edge': 'nearest', 'reflect': 'mirror'}[mode])
    return np.clip(scaled, image.min(), image.max(), out=scaled)


# What draw_face paints over the head, in order: runs of one colour, each
# its colour's name and its polygons, given as the landmarks around each
# filled polygon, or as a line through landmarks drawn as one quad per
# segment, (share, least) giving its width max(size * share, least). An
# iris is a disk about the pupil, as wide as the eye between its lids.
_FEATURES = (
    ('brow', [(33, 34, 35, 36, 37, 67, 66, 65, 64), (42, 41, 40, 39, 38, 68, 69, 70, 71)]),
    ('white', [(52, 53, 72, 54, 55, 56, 73, 57)]),
    ('iris', (104, 72, 73)),
    ('dark', ((52, 53, 72, 54, 55), (0.012, 0.8))),
    ('white', [(61, 60, 75, 59, 58, 63, 76, 62)]),
    ('iris', (105, 75, 76)),
    ('dark', ((61, 60, 75, 59, 58), (0.012, 0.8))),
    ('nose line', ((43, 44, 45, 46), (0.02, 0.8))),
    ('nose', [(47, 48, 49, 50, 51, 82, 46, 83)]),
    ('lips', [(84, 85, 86, 87, 88, 89, 90, 91, 92, 93, 94, 95)]),
    ('dark', ((96, 97, 98, 99, 100), (0.01, 0.7))),
)


class _FeatureTable:
    """_FEATURES as arrays: the filled polygons' landmarks (repeating each
    last to the most vertices), the lines' segments and widths, and where
    the filled polygons and the quads go among the features' polygons."""

    def __init__(self):
        self.runs, filled, starts, ends, shares, least = [], [], [], [], [], []
        self.filled_at, self.quads_at, count = [], [], 0
        for name, what in _FEATURES:
            if name == 'iris':
                self.runs.append((name, 0, what))
            elif isinstance(what, list):
                filled += what
                self.filled_at += range(count, count + len(what))
                self.runs.append((name, len(what), None))
            else:
                line, (share, smallest) = what
                starts += line[:-1]
                ends += line[1:]
                shares += [share] * (len(line) - 1)
                least += [smallest] * (len(line) - 1)
                self.quads_at += range(count, count + len(line) - 1)
                self.runs.append((name, len(line) - 1, None))
            count += self.runs[-1][1]
        self.vertices = max(len(polygon) for polygon in filled)
        self.filled = np.array([polygon + polygon[-1:] * (self.vertices - len(polygon))
                                for polygon in filled])
        self.starts, self.ends = np.array(starts), np.array(ends)
        self.shares, self.least = np.array(shares), np.array(least)
        self.count = count


_TABLE = _FeatureTable()


def _feature_polygons(p, size):
    """The features' polygons (K, vertices, 2) in _TABLE's order."""
    a, b = p[_TABLE.starts], p[_TABLE.ends]
    d = b - a
    width = np.maximum(size * _TABLE.shares, _TABLE.least)[:, None]
    n = np.stack([-d[:, 1], d[:, 0]], 1) / np.maximum(np.hypot(d[:, 0], d[:, 1]), 1e-6)[:, None] \
        * width * 0.5
    out = np.empty((_TABLE.count, _TABLE.vertices, 2))
    out[_TABLE.filled_at] = p[_TABLE.filled]
    quads = out[_TABLE.quads_at]
    quads[:, 0], quads[:, 1], quads[:, 2], quads[:, 3:] = a + n, b + n, b - n, (a - n)[:, None]
    out[_TABLE.quads_at] = quads
    return out


def _disk(centre, radius, shape):
    """The pixels (rows, columns) of skimage's draw.disk(centre, radius,
    shape), found alike: its unrotated ellipse's test of each pixel of the
    box, (row / radius)^2 + (column / radius)^2 < 1 about the centre,
    without the rotation's terms, which add and multiply by zero and one."""
    centre = np.asarray(centre, np.float64)
    first = np.maximum(np.ceil(centre - radius).astype(int), 0)
    last = np.minimum(np.floor(centre + radius).astype(int), np.array(shape[:2]) - 1)
    offset = centre - first
    rows = (np.arange(float(last[0] - first[0] + 1)) - offset[0]) / radius
    cols = (np.arange(float(last[1] - first[1] + 1)) - offset[1]) / radius
    inside = rows[:, None] ** 2 + cols[None, :] ** 2 < 1
    rows, cols = np.nonzero(inside)
    return rows + first[0], cols + first[1]


def draw_face(canvas, face, rng):
    """Draws `face` into the float RGB canvas (0 to 255)."""
    p, size = face.landmarks, max(face.box[2:] - face.box[:2])
    tone = rng.uniform(0.0, 1.0)
    skin = np.array([70, 45, 30]) + tone * np.array([170, 150, 135]) + rng.normal(0, 8, 3)
    hair = np.array([25, 18, 12]) + rng.uniform(0, 1) ** 2 * np.array([150, 110, 60])
    with_hair = rng.uniform() < 0.8
    # Side shading from the light's side and the yaw.
    light = math.tanh(math.radians(face.pose[1]) * 2.0) + rng.uniform(-0.4, 0.4)
    iris = np.array([40, 30, 20]) + rng.uniform(0, 1) * np.array([60, 70, 80])
    colours = {'hair': hair, 'brow': hair * 0.8, 'white': (235, 232, 225), 'iris': iris,
               'dark': skin * 0.45, 'nose line': skin * 0.8, 'nose': skin * 0.7,
               'lips': skin * np.array([0.85, 0.5, 0.5]) + np.array([40, 0, 5])}
    # The hair behind the head is its outline grown away from its centre.
    outline, centre = face.outline, face.outline.mean(0)
    head = [outline]
    if with_hair:
        grown = centre + (outline - centre) * np.array([1.1, 1.12]) - [0, 0.05 * size]
        head.insert(0, grown[len(grown) // 2 - 20:])
    runs = [('hair', 1, None)] * with_hair + [('skin', 1, None)] + _TABLE.runs
    # All polygons are found at once, each padded with its last vertex, and
    # painted a run at a time: as filled one by one, a pixel keeps the
    # colour of the last polygon that holds it.
    features = _feature_polygons(p, size)
    corners = np.empty((len(head) + len(features), max(len(outline), features.shape[1]), 2))
    for k, polygon in enumerate(head):
        corners[k, :len(polygon)], corners[k, len(polygon):] = polygon, polygon[-1]
    corners[len(head):, :features.shape[1]] = features
    corners[len(head):, features.shape[1]:] = features[:, -1:]
    of, rows, cols = _polygons(corners[..., 1], corners[..., 0], canvas.shape[:2])
    ends = np.searchsorted(of, np.cumsum([count for _, count, _ in runs]))
    start = 0
    for (name, count, eye), end in zip(runs, ends):
        run = rows[start:end], cols[start:end]
        start = end
        if name == 'skin':
            across = (run[1] - centre[0]) / max(size * 0.5, 1.0)
            shade = np.clip(1.0 + 0.35 * light * across, 0.55, 1.3)[:, None]
            canvas[run] = np.clip(skin * shade, 0, 255)
        elif eye:
            pupil, upper, lower = eye
            radius = np.linalg.norm(p[upper] - p[lower]) * 0.5
            canvas[_disk((p[pupil][1], p[pupil][0]), max(radius, 0.8),
                         canvas.shape)] = colours[name]
        else:
            canvas[run] = colours[name]


_photographs = []


def load_photographs():
    """Reads the background photographs once; worker processes forked after
    this share them instead of each reading them again."""
    if not _photographs:
        for name in PHOTOGRAPHS:
            image = getattr(data, name)()
            image = image.astype(float) * (255.0 if image.dtype == bool else 1.0)
            if image.ndim == 2:
                image = np.repeat(image[:, :, None], 3, 2)
            _photographs.append(image[:, :, :3])


WORKERS = 2
_pool = None    # (process id, pool): a process forked from ours needs its own


def later(function, parts):
    """Starts [function(part) for part in parts] in this process's WORKERS
    worker processes, after the work started before it; get() on the
    answer waits for the results. The workers are started once, after the
    photographs are read, so that they share them."""
    global _pool
    if _pool is None or _pool[0] != os.getpid():
        load_photographs()
        _pool = (os.getpid(), multiprocessing.Pool(WORKERS))
    # One part at a time: parts cost alike, and a worker handed a run of
    # them would keep the others waiting at the end.
    return _pool[1].map_async(function, parts, chunksize=1)


def parallel(function, parts):
    """[function(part) for part in parts] in the worker processes."""
    return later(function, parts).get()


def _photograph(rng):
    load_photographs()
    return _photographs[rng.integers(len(_photographs))]


def background(rng, height, width):
    """A float RGB background: a rescaled photograph crop, or a texture."""
    kind = rng.uniform()
    if kind < 0.7:
        photo = _photograph(rng)
        zoom = rng.uniform(0.5, 2.0)
        ch = min(photo.shape[0], int(height / zoom) + 1)
        cw = min(photo.shape[1], int(width / zoom) + 1)
        y, x = rng.integers(photo.shape[0] - ch + 1), rng.integers(photo.shape[1] - cw + 1)
        crop = photo[y:y + ch, x:x + cw]
        if rng.uniform() < 0.5:
            crop = crop[:, ::-1]
        image = resize(crop, (height, width), 'edge')
        image *= rng.uniform(0.6, 1.3)
        image += rng.uniform(-40, 40)
        return np.clip(image, 0, 255, out=image)
    if kind < 0.85:
        noise = ndimage.gaussian_filter(rng.normal(0, 1, (height, width, 3)),
                                        (rng.uniform(1, 12),) * 2 + (0,))
        noise /= noise.std() + 1e-6
        base = rng.uniform(40, 200, 3)
        noise *= rng.uniform(10, 60)
        noise += base
        return np.clip(noise, 0, 255, out=noise)
    y, x = np.mgrid[0:height, 0:width]
    angle, period = rng.uniform(0, math.pi), rng.uniform(4, 60)
    stripes = np.sin((x * math.cos(angle) + y * math.sin(angle)) / period * 2 * math.pi)
    a, b = rng.uniform(0, 255, 3), rng.uniform(0, 255, 3)
    return a + (b - a) * (stripes[:, :, None] * 0.5 + 0.5)


def finish(canvas, rng):
    """Camera blur and noise; bytes."""
    sigma = rng.uniform(0.3, 1.2)
    canvas = ndimage.gaussian_filter(canvas, (sigma, sigma, 0))
    # In place: fresh arrays of the picture's size cost more than the
    # arithmetic. rng.normal(0, s) draws the values s * standard_normal.
    scale = rng.uniform(0, 6)
    noise = rng.standard_normal(canvas.shape)
    noise *= scale
    canvas += noise
    np.rint(canvas, out=canvas)
    return np.clip(canvas, 0, 255, out=canvas).astype(np.uint8)


def _overlaps(box, boxes, limit):
    for other in boxes:
        ix = min(box[2], other[2]) - max(box[0], other[0])
        iy = min(box[3], other[3]) - max(box[1], other[1])
        if ix > -limit and iy > -limit:
            return True
    return False


def detector_scene(rng, size=256, smallest=28, largest=200, max_faces=3):
    """A square picture of `size` with 0 to `max_faces` faces that neither
    overlap nor leave the picture; some pictures are letterboxed (127) or
    shrunk onto black, as the tracker's preparers hand them over.
    Returns (RGB bytes, [Face])."""
    canvas = background(rng, size, size)
    faces, boxes = [], []
    count = (rng.choice(4, p=[0.15, 0.45, 0.25, 0.15]) if max_faces <= 3
             else rng.integers(max_faces // 2, max_faces + 1))
    for _ in range(count * 12):
        if len(faces) == count:
            break
        side = math.exp(rng.uniform(math.log(smallest), math.log(largest)))
        centre = rng.uniform(side * 0.6, size - side * 0.6, 2)
        face = place_face(rng, centre, side, with_extra=False, wanted=lambda box: not (
            box.min() < 1 or box.max() > size - 2 or _overlaps(box, boxes, 4)))
        if face is None:
            continue
        draw_face(canvas, face, rng)
        faces.append(face)
        boxes.append(face.box)
    picture = finish(canvas, rng)
    border = rng.uniform()
    if border < 0.15:
        # Letterboxed: the picture's content ends before the right or bottom edge.
        cut = int(rng.uniform(0.3, 0.9) * size)
        edge = max([int(f.box[2 + (border < 0.075)]) + 3 for f in faces] + [cut])
        if edge < size:
            if border < 0.075:
                picture[edge:] = 127
            else:
                picture[:, edge:] = 127
    elif border < 0.25:
        pad = int(size * 0.2)
        inside = all(f.box.min() >= pad and f.box.max() < size - pad for f in faces)
        if inside:
            picture[:pad] = 0
            picture[-pad:] = 0
            picture[:, :pad] = 0
            picture[:, -pad:] = 0
    return picture, faces
