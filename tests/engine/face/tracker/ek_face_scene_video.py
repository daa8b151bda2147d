"""Held-out videos for the trained face networks: faces drawn as the
networks' training scenes draw them (ek_face_scenes), over a still
background, drifting, turning their heads, appearing and leaving; with the
true box of every face in every frame.

    write(frames_path, truth_path, width, height, frame_count, seed)

frames_path gets the RGBA bytes of every frame in turn; truth_path per
frame and face slot (MAX_FACES of them) five floats: 1 when the face is in
the frame (else 0), then its box (left, top, right, bottom, pixels).
"""
import numpy as np

import ek_face_scenes as scenes

MAX_FACES = 3


def _tracks(rng, width, height, frame_count):
    """One to three faces, each in its own column band of the frame so that
    they never overlap: when they are seen, where they go, how they turn."""
    count = int(rng.integers(1, MAX_FACES + 1))
    band = width / count
    tracks = []
    for k in range(count):
        side = rng.uniform(0.55, 0.85) * min(band, height * 0.6)
        start = int(rng.integers(0, frame_count // 3)) if k else 0
        end = int(rng.integers(2 * frame_count // 3, frame_count + 1)) if k else frame_count
        centre = np.array([band * (k + 0.5), height * rng.uniform(0.4, 0.6)])
        drift = rng.uniform(-1, 1, 2) * [band - side, height - side] * 0.4 / frame_count
        tracks.append(dict(side=side, start=start, end=end, centre=centre, drift=drift,
                           pose=scenes.random_pose(rng, (8.0, 10.0, 8.0)),
                           turn=rng.uniform(-1, 1, 3) * [10.0, 25.0, 10.0] / frame_count,
                           seed=int(rng.integers(1 << 30))))
    return tracks


def write(frames_path, truth_path, width, height, frame_count, seed):
    rng = np.random.default_rng(seed)
    still = scenes.background(rng, height, width)
    tracks = _tracks(rng, width, height, frame_count)
    truth = np.zeros((frame_count, MAX_FACES, 5), np.float32)
    with open(frames_path, 'wb') as frames:
        for n in range(frame_count):
            canvas = still.copy()
            for k, track in enumerate(tracks):
                if not track['start'] <= n < track['end']:
                    continue
                # The same generator for a face in every frame keeps its
                # shape and colours.
                looks = np.random.default_rng(track['seed'])
                face = scenes.place_face(looks, track['centre'] + track['drift'] * n,
                                         track['side'], track['pose'] + track['turn'] * n)
                scenes.draw_face(canvas, face, looks)
                truth[n, k] = np.r_[1.0, face.box]
            picture = scenes.finish(canvas, np.random.default_rng([seed, n]))
            alpha = np.full((height, width, 1), 255, np.uint8)
            frames.write(np.concatenate([picture, alpha], 2).tobytes())
    truth.tofile(truth_path)
