#!/usr/bin/env python3
"""The crop networks' heads are fitted on features numpy computes by a
shorter route (ek_face_cells) than the layers the networks record: on drawn
crops and windows, at both networks' sizes and cells, the route gives the
cells, energies, banks and window samples NumpyLayers gives for those
layers, but for float rounding."""
import os
import sys
import unittest

import numpy as np

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)),
                                '..', '..', '..', 'tools', 'build'))
import ek_training_process  # noqa: E402,F401  (before numpy, as the trainings do)
import ek_face_cells as cells_  # noqa: E402
import ek_face_crop_sets as crop_sets  # noqa: E402
import ek_face_crop_training as training  # noqa: E402
import ek_face_layers as layers_  # noqa: E402
import ek_face_point_refinement as refinement  # noqa: E402


def layers_route(crops, size, cell):
    """Cells, energy and the flattened banks of RGB crops as NumpyLayers runs
    the networks' layers on the normalised input."""
    numpy = layers_.NumpyLayers()
    x = np.ascontiguousarray((crops.astype(np.float32).transpose(0, 3, 1, 2) - 127.5) / 128.0)
    cells, energy = training.cells_and_energy(numpy, x, 3, 127.5, 1 / 128.0, size, cell)
    banks = training.banks(numpy, cells, energy, size, cell)
    return cells, energy, np.concatenate([b.reshape(len(crops), -1) for b, _ in banks], 1)


class FaceCellsTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        landmark_set, refiner_set = crop_sets.crop_sets(5, 60)
        cls.crops, cls.windows = landmark_set[0], refiner_set[0]

    def assertNear(self, found, expected):
        self.assertEqual(found.shape, expected.shape)
        np.testing.assert_allclose(found, expected, rtol=1e-4,
                                   atol=1e-5 * float(np.abs(expected).max()))

    def check(self, crops, size, cell):
        cells, energy, banks = layers_route(crops, size, cell)
        found = cells_.gradient_cells(cells_.grey(crops), cell)
        self.assertNear(found, cells)
        self.assertNear(cells_.energy(found), energy)
        self.assertNear(training.features(crops, cell), banks)
        # The crops hold faces and edges: most cells are far from zero.
        self.assertGreater(np.mean(cells > 1.0), 0.2)

    def test_landmark_crops_in_cells_of_two_pixels(self):
        self.check(self.crops, crop_sets.LANDMARK_SIZE, training.LANDMARK_CELL)

    def test_refiner_windows_in_cells_of_four_pixels(self):
        self.check(self.windows, crop_sets.REFINER_SIZE, 4)

    def test_window_samples_around_the_anchors(self):
        cells, energy, _ = layers_route(self.crops, crop_sets.LANDMARK_SIZE, training.LANDMARK_CELL)
        rng = np.random.default_rng(3)
        estimates = rng.uniform(4, 60, (len(self.crops), 2 * len(refinement.ANCHORS)))
        estimates = estimates.astype(np.float32)
        found = training._window_features(self.crops, estimates)
        self.assertEqual(len(found), len(refinement.ANCHORS))
        for k, samples in enumerate(found):
            near = estimates[:, 2 * k:2 * k + 2]
            self.assertNear(samples,
                            refinement.sampled(cells, energy, near, training.LANDMARK_CELL))

    def test_block_means_of_disjoint_squares(self):
        x = np.random.default_rng(4).uniform(0, 9, (3, 2, 12, 12)).astype(np.float32)
        for size in (2, 3, 4):
            expected = x.reshape(3, 2, 12 // size, size, 12 // size, size).mean((3, 5))
            self.assertNear(cells_.block_mean(x, size), expected)


if __name__ == '__main__':
    unittest.main()
