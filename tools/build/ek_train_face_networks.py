#!/usr/bin/env python3
"""Trains the face networks on synthetic faces and writes them, with the
held-out sets their tests check them on and face model packages:

    ek_train_face_networks.py --output DIR --stamp FILE [--seed N]

needs on PYTHONPATH the runtime's generated schema package and
tests/support/python (model builder and ONNX converter).

Into DIR:
    detector.xn, detector_grey.xn   "input_image" -> "boxes", "scores"
    detector_v1_0.xn                the same, the names of versions 1.0.x
    priors.f32                      the detector's prior boxes
    detector_heads.npz              its heads, for numpy runs of it by hand
    landmark.xn, landmark_grey.xn   "input_image" -> "landmark_1/output"
    landmark_pose_grey.xn           -> "landmarks", "angles", "scores"
    extra_landmark_grey.xn          -> "extra_landmarks" ("240" scheme)
    refiner_grey.xn                 "input_data" -> "y_bbox_pred", "y_cls_prob"
    refiner_points_grey.xn          the same and "y_landmark_pred"
    face-106-1.0.3.pkg ... face-240-1.0.3.pkg   packages of these networks
    held_out_*                      held-out sets drawn with another seed
Colour networks take 3 channels, grey ones 1. The stamp file is touched
last, so that an interrupted run is redone.
"""
import argparse
import concurrent.futures
import functools
import os
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import ek_training_process  # noqa: E402  (before numpy)
import numpy as np  # noqa: E402

import ek_face_crop_sets as crop_sets  # noqa: E402
import ek_face_crop_training as crops  # noqa: E402
import ek_face_detector_training as detector  # noqa: E402
import ek_face_package_writer as packages  # noqa: E402
import ek_face_scenes as scenes  # noqa: E402
from xn_onnx_converter import convert  # noqa: E402

# The networks and names of each package (scheme, version).
PACKAGES = {
    ('106', (1, 0, 3)): dict(detector='detector_v1_0.xn', landmark='landmark.xn',
                             refiner='refiner_grey.xn'),
    ('106', (1, 1, 2)): dict(detector='detector.xn', landmark='landmark.xn',
                             refiner='refiner_grey.xn'),
    ('106', (1, 1, 3)): dict(detector='detector.xn', landmark='landmark.xn',
                             refiner='refiner_grey.xn'),
    ('106', (1, 2, 2)): dict(detector='detector_grey.xn', landmark='landmark_pose_grey.xn',
                             refiner='refiner_grey.xn'),
    ('240', (1, 0, 3)): dict(detector='detector_grey.xn', landmark='landmark_pose_grey.xn',
                             extra_landmark='extra_landmark_grey.xn',
                             refiner='refiner_points_grey.xn'),
}
HELD_OUT_SEED = 9001
HELD_OUT_PICTURES, HELD_OUT_CROPS = 200, 300
MAX_FACES = 3


def rgba(pictures):
    alpha = np.full(pictures.shape[:-1] + (1,), 255, np.uint8)
    return np.concatenate([pictures, alpha], -1)


def draw_held_out():
    """Starts drawing the held-out sets in the worker processes: the
    function returned waits for them (write_held_out's `drawn`)."""
    pictures = detector.render_later(HELD_OUT_SEED, HELD_OUT_PICTURES)
    crops = crop_sets.crop_sets_later(HELD_OUT_SEED + 1, HELD_OUT_CROPS)
    return lambda: (pictures(), crops())


def write_held_out(folder, rng, drawn=None):
    """held_out_detector.rgba: 256 x 256 RGBA pictures; held_out_detector.f32:
    per picture the face count and MAX_FACES boxes (left, top, right,
    bottom, pixels); held_out_refiner.f32: per face its picture, a jittered
    box and the true box; held_out_landmarks.rgba: 64 x 64 RGBA face crops;
    held_out_landmarks.f32: per crop its 106 points and 134 extra points
    (pixels) and pose (pitch, yaw, roll, degrees)."""
    (pictures, boxes), crop_set = (drawn or draw_held_out())()
    rgba(pictures).tofile(os.path.join(folder, 'held_out_detector.rgba'))
    table = np.zeros((len(boxes), 1 + 4 * MAX_FACES), np.float32)
    jittered = []
    for n, faces in enumerate(boxes):
        table[n, 0] = len(faces)
        table[n, 1:1 + faces.size] = faces.ravel()
        for box in faces:
            jittered.append(np.r_[n, crop_sets.jittered(rng, box), box])
    table.tofile(os.path.join(folder, 'held_out_detector.f32'))
    np.array(jittered, np.float32).tofile(os.path.join(folder, 'held_out_refiner.f32'))
    (images, points, extra, poses, faces), _ = crop_set
    face = faces.astype(bool)
    rgba(images[face]).tofile(os.path.join(folder, 'held_out_landmarks.rgba'))
    np.concatenate([points[face], extra[face], poses[face]], 1).astype(np.float32).tofile(
        os.path.join(folder, 'held_out_landmarks.f32'))


def write(folder, name, model):
    with open(os.path.join(folder, name), 'wb') as out:
        out.write(convert(model))


def write_detector(folder, heads):
    write(folder, 'detector.xn', detector.network(heads, 3))
    write(folder, 'detector_grey.xn', detector.network(heads, 1))
    write(folder, 'detector_v1_0.xn', detector.network(
        heads, 3, ('face/Placeholder', 'face/multibox_head/bbox_pred',
                   'face/multibox_head/cls_pred')))
    detector.priors().tofile(os.path.join(folder, 'priors.f32'))
    np.savez(os.path.join(folder, 'detector_heads.npz'), **heads)


# The crop networks' files: (landmark_network's kind, or None for the
# refiner, whether the refiner gives points; channels).
CROP_NETWORKS = {
    'landmark.xn': ('unit', False, 3), 'landmark_grey.xn': ('unit', False, 1),
    'landmark_pose_grey.xn': ('pose', False, 1), 'extra_landmark_grey.xn': ('extra', False, 1),
    'refiner_grey.xn': (None, False, 1), 'refiner_points_grey.xn': (None, True, 1),
}


def write_crop_networks(folder, names, landmark_heads, refiner_heads):
    for name in names:
        kind, with_points, channels = CROP_NETWORKS[name]
        write(folder, name, crops.landmark_network(landmark_heads, kind, channels) if kind else
              crops.refiner_network(refiner_heads, channels, with_points))


def write_packages(folder, keys):
    priors = detector.priors().ravel()
    for scheme, version in keys:
        models = {}
        for field, name in PACKAGES[scheme, version].items():
            with open(os.path.join(folder, name), 'rb') as source:
                models[field] = source.read()
        packages.write_package(os.path.join(folder, 'face-%s-%d.%d.%d.pkg' % ((scheme,) + version)),
                               version=version, scheme=scheme, priors=priors, **models)


def _log(started, message):
    print('[%5.1f s] %s' % (time.time() - started, message), flush=True)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument('--output', required=True)
    parser.add_argument('--stamp', required=True)
    parser.add_argument('--seed', type=int, default=1)
    args = parser.parse_args()
    os.makedirs(args.output, exist_ok=True)
    log = functools.partial(_log, time.time())
    out = args.output
    # The crop networks need nothing of the detector: another process draws
    # their pictures and fits them meanwhile. Both fit on one BLAS thread
    # each: with their drawing workers there is always more work than
    # processors, so a second thread gains nothing, and its waits for a
    # partner kept off the processor by another process took up to a
    # quarter of the run's time in the kernel. The detector's networks are
    # written while the crop networks finish; the held-out sets are drawn
    # behind the detector's pictures, while it fits. The background
    # photographs are read before it starts, so that it and all the drawing
    # workers share them.
    scenes.load_photographs()
    with concurrent.futures.ProcessPoolExecutor(1, initializer=ek_training_process.set_blas_threads,
                                                initargs=(1,)) as other:
        crop_work = other.submit(crops.train, args.seed + 10, log=log)
        ek_training_process.set_blas_threads(1)
        held_out = []
        detector_heads = detector.train(args.seed, log=log,
                                        then=lambda: held_out.append(draw_held_out()))
        write_held_out(out, np.random.default_rng(HELD_OUT_SEED), held_out[0])
        log('held-out sets written')
        write_detector(out, detector_heads)
        landmark_heads, refiner_heads = crop_work.result()
        # What is left, converting the crop networks and writing the
        # packages, takes a second on one processor: the other process,
        # idle by now, does about half of it meanwhile, the two largest
        # networks and then the packages that hold them.
        theirs = ('landmark.xn', 'landmark_grey.xn')
        done = other.submit(write_crop_networks, out, theirs, landmark_heads, refiner_heads)
        write_crop_networks(out, [name for name in CROP_NETWORKS if name not in theirs],
                            landmark_heads, refiner_heads)
        done.result()
        holding = [key for key, names in PACKAGES.items() if names['landmark'] in theirs]
        done = other.submit(write_packages, out, holding)
        write_packages(out, [key for key in PACKAGES if key not in holding])
        done.result()
    log('networks, packages and held-out sets written')
    with open(args.stamp, 'w') as stamp:
        stamp.write('trained\n')


if __name__ == '__main__':
    main()
