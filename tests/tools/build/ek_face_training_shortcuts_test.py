#!/usr/bin/env python3
"""Shortcuts of the face trainings that must leave the trained networks as
they were: the refinement's anchors, fitted side by side, start from the
generator states fitting them in turn would hand them; a placement asked
first whether its box is wanted draws what a whole placement draws and,
when wanted, is the same face; the shifted copies of the landmark crops,
made a move at a time, are each crop moved on its own."""
import copy
import os
import sys
import unittest

import numpy as np

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)),
                                '..', '..', '..', 'tools', 'build'))
import ek_training_process  # noqa: E402,F401  (before numpy, as the trainings do)
import ek_face_crop_training as crop_training  # noqa: E402
import ek_face_fitting as fitting  # noqa: E402
import ek_face_point_refinement as refinement  # noqa: E402
import ek_face_scenes as scenes  # noqa: E402


def state(rng):
    return rng.bit_generator.state


class AnchorGeneratorsTest(unittest.TestCase):
    def test_each_anchor_gets_the_state_fitting_in_turn_leaves(self):
        data = np.random.default_rng(3)
        windows = [data.normal(size=(int(data.integers(20, 60)), int(data.integers(3, 9))))
                   .astype(np.float32) for _ in refinement.ANCHORS]
        rng = np.random.default_rng(11)
        in_turn = copy.deepcopy(rng)
        expected = []
        for window, anchor in zip(windows, refinement.ANCHORS):
            expected.append(state(in_turn))
            model = fitting.HiddenLayerRegression(window, window[:, :2], refinement.HIDDEN_UNITS,
                                                  in_turn)
            model.train(**refinement._training(anchor))
        found = refinement.fit_generators(rng, windows)
        self.assertEqual([state(g) for g in found], expected)
        self.assertEqual(state(rng), state(in_turn))


class WantedPlacementTest(unittest.TestCase):
    def test_a_wanted_placement_is_the_whole_one_and_draws_alike(self):
        for seed in range(40):
            whole_rng, asked_rng, refused_rng = (np.random.default_rng(seed) for _ in range(3))
            centre, side = (100.0 + seed, 90.0), 30.0 + 4 * seed
            whole = scenes.place_face(whole_rng, centre, side, with_extra=False)
            boxes = []
            asked = scenes.place_face(asked_rng, centre, side, with_extra=False,
                                      wanted=lambda box: boxes.append(box) or True)
            refused = scenes.place_face(refused_rng, centre, side, with_extra=False,
                                        wanted=lambda box: False)
            self.assertIsNone(refused)
            np.testing.assert_array_equal(boxes[0], whole.box)
            for name in ('landmarks', 'outline', 'pose'):
                np.testing.assert_array_equal(getattr(asked, name), getattr(whole, name))
            self.assertEqual(state(asked_rng), state(whole_rng))
            self.assertEqual(state(refused_rng), state(whole_rng))


class ShiftedCopiesTest(unittest.TestCase):
    def test_copies_made_a_move_at_a_time_are_each_crop_moved_on_its_own(self):
        data = np.random.default_rng(5)
        crops = data.integers(0, 256, (400, 12, 10, 3)).astype(np.uint8)
        points = data.uniform(0, 10, (400, 8))
        rng, alone = np.random.default_rng(2), np.random.default_rng(2)
        found, moved = crop_training._shifted(rng, crop_training._padded(crops), points)
        m = crop_training.MAX_SHIFT
        moves = alone.integers(-m, m + 1, (len(crops), 2))
        self.assertEqual(len(np.unique(moves, axis=0)), (2 * m + 1) ** 2)
        for n, (dx, dy) in enumerate(moves):
            # The crop moved right by dx and down by dy, edge pixels repeated.
            rows = np.clip(np.arange(12) - dy, 0, 11)
            cols = np.clip(np.arange(10) - dx, 0, 9)
            np.testing.assert_array_equal(found[n], crops[n][rows][:, cols])
            np.testing.assert_array_equal(moved[n].reshape(-1, 2), points[n].reshape(-1, 2) +
                                          [dx, dy])
        self.assertEqual(state(rng), state(alone))


if __name__ == '__main__':
    unittest.main()
