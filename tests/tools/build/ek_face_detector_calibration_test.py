#!/usr/bin/env python3
"""The detector's calibration works out the candidates' overlaps once per
picture instead of once per shift, and stops selecting at a shift once its
false faces exceed the limit: it must pick the shift, recall and false
faces that selecting and evaluating the pictures at every shift (each prior
size tilted by its own part) picks, or the trained detector would change
with the speed-up."""
import os
import sys
import unittest

import numpy as np

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)),
                                '..', '..', '..', 'tools', 'build'))
import ek_training_process  # noqa: E402,F401  (before numpy, as the trainings do)
import ek_face_detector_training as detector  # noqa: E402


def shift_by_shift(raw, boxes, threshold, false_limit):
    """The calibration's choice, each shift selected and evaluated afresh."""
    best = None
    tilt = np.tile(detector.size_tilt(), detector.GRID * detector.GRID)
    for shift in np.arange(-10.0, 4.0, 0.25):
        detections = [detector.select(detector._probability(logits + tilt + shift), corners,
                                      threshold)
                      for logits, corners in raw]
        recall, false = detector.evaluate(detections, boxes)
        if false <= false_limit and (best is None or recall > best[1]):
            best = (shift, recall, false)
    return best


def scored_priors(seed, pictures, noise):
    """Per picture, its true boxes (pixels) and face logits (float32) of the
    priors' boxes that grow with the IoU of the best face and vary by
    `noise`, as a detector's do: ([(logits, corners)], [boxes])."""
    rng = np.random.default_rng(seed)
    priors = detector.priors()
    corners = detector._corners(priors)
    raw, boxes = [], []
    for _ in range(pictures):
        count = rng.integers(0, 4)
        sides = rng.uniform(28, 120, count)
        low = rng.uniform(0, detector.SIZE - sides[:, None], (count, 2))
        truth = np.c_[low, low + sides[:, None]]
        best = np.zeros(len(priors))
        for box in truth:
            best = np.maximum(best, detector._iou(corners, box / detector.SIZE))
        logits = 12.0 * (best - 0.45) + rng.normal(0, noise, len(priors))
        raw.append((logits.astype(np.float32), corners))
        boxes.append(truth)
    return raw, boxes


class CalibrationTest(unittest.TestCase):
    def calibrated(self, raw, boxes, false_limit):
        heads = {'scores': np.zeros((len(detector.PRIOR_SIZES), 3), np.float32)}
        found = detector._logits_and_boxes
        detector._logits_and_boxes = lambda given, pictures: raw
        try:
            return detector.calibrate(heads, None, boxes, 0.7, false_limit)
        finally:
            detector._logits_and_boxes = found

    def test_the_shift_recall_and_false_faces_of_selecting_at_every_shift(self):
        for seed, noise, false_limit in ((1, 1.5, 0.1), (2, 2.0, 0.3), (3, 2.5, 0.5)):
            raw, boxes = scored_priors(seed, 20, noise)
            shifted, best = self.calibrated(raw, boxes, false_limit)
            self.assertEqual(best, shift_by_shift(raw, boxes, 0.7, false_limit))
            # A choice with faces missed and false ones, inside the range.
            self.assertGreater(best[1], 0.3)
            self.assertLess(best[1], 1.0)
            self.assertGreater(best[2], 0.0)
            self.assertGreater(best[0], -10.0)
            self.assertLess(best[0], 3.75)
            np.testing.assert_array_equal(shifted['scores'][:, -1],
                                          np.float32(best[0] + detector.size_tilt()))

    def test_no_shift_when_none_meets_the_limit(self):
        raw, boxes = scored_priors(4, 10, 2.0)
        shifted, best = self.calibrated(raw, boxes, -1.0)
        self.assertIsNone(best)
        np.testing.assert_array_equal(shifted['scores'][:, -1], np.float32(detector.size_tilt()))
        self.assertFalse(shifted['scores'][:, :-1].any())


if __name__ == '__main__':
    unittest.main()
