#!/usr/bin/env python3
"""The detector is fitted on features numpy computes by shorter routes than
the layers its network records: the cells of the pictures (and of their
mirror images, from the pictures' own cells), every cell's unfolded banks
and the heads run over all cells must be the values NumpyLayers gives for
the network's banks, but for float rounding. A hidden layer fitted on
principal components must give, over the raw features, the logits it
trained."""
import os
import sys
import unittest

import numpy as np

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)),
                                '..', '..', '..', 'tools', 'build'))
import ek_training_process  # noqa: E402,F401  (before numpy, as the trainings do)
import ek_face_detector_training as detector  # noqa: E402
import ek_face_fitting as fitting  # noqa: E402
import ek_face_layers as layers_  # noqa: E402


def layers_route(pictures):
    """Per picture, the features (cells, FEATURES) of every grid cell as
    NumpyLayers runs the network's banks on the normalised input."""
    x = ((pictures.astype(np.float32) - detector.COLOUR_MEAN) * detector.SCALE)
    banks = detector.banks(layers_.NumpyLayers(), np.ascontiguousarray(x.transpose(0, 3, 1, 2)),
                           3, detector.COLOUR_MEAN)
    cells = detector.GRID * detector.GRID
    return np.concatenate([b.reshape(len(pictures), size, cells) for b, size in banks],
                          1).transpose(0, 2, 1)


class DetectorFeaturesTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.pictures, _ = detector.render(7, 4, max_faces=6)
        cls.expected = layers_route(cls.pictures)

    def assertNear(self, found, expected):
        self.assertEqual(found.shape, expected.shape)
        np.testing.assert_allclose(found, expected, rtol=1e-4,
                                   atol=1e-5 * float(np.abs(expected).max()))

    def features(self, maps):
        every = np.arange(detector.GRID * detector.GRID)
        return np.stack([detector.gather(maps, n, every) for n in range(len(self.pictures))])

    def test_gathered_banks_of_every_cell(self):
        found = self.features(detector.cell_maps(self.pictures))
        self.assertEqual(found.shape[2], sum(detector._bank_sizes()))
        self.assertNear(found, self.expected)
        # Pictures with faces and edges: most features are far from zero.
        self.assertGreater(np.mean(np.abs(found) > 0.05), 0.3)

    def test_mirrored_cells_as_the_cells_of_mirrored_pictures(self):
        cells = detector._gradient_cells(self.pictures)
        found = self.features(detector.cell_maps(cells=detector.mirrored_cells(cells)))
        self.assertNear(found, layers_route(np.ascontiguousarray(self.pictures[:, :, ::-1])))

    def test_heads_over_every_cell(self):
        rows = np.random.default_rng(2).normal(
            0, 0.1, (9, sum(detector._bank_sizes()) + 1)).astype(np.float32)
        found = detector.score_all(detector.cell_maps(self.pictures), rows)
        self.assertNear(found, self.expected @ rows[:, :-1].T + rows[:, -1])


class PrincipalComponentsTest(unittest.TestCase):
    def test_rows_over_the_raw_features_give_the_trained_logits(self):
        rng = np.random.default_rng(5)
        mixing = rng.normal(size=(6, 40))
        features = (rng.normal(size=(3000, 6)) @ mixing + rng.normal(0, 0.01, (3000, 40)) +
                    rng.uniform(-3, 3, 40)).astype(np.float32)
        labels = (features @ mixing[0] > 0).astype(np.float32)
        column = rng.integers(0, 2, len(features))
        model = fitting.HiddenLayerLogistic(features, 8, 2, rng, components=6)
        model.add(features, column, labels)
        model.train(30)
        hidden_rows, output_rows = model.rows()
        self.assertEqual(hidden_rows.shape, (8, 41))
        hidden, hidden_bias, out, out_bias = model.params
        inside = np.maximum(model.x.rows() @ hidden.T + hidden_bias, 0) @ out.T + out_bias
        outside = fitting.hidden_logits(output_rows, fitting.apply(hidden_rows, features))
        np.testing.assert_allclose(outside, inside, rtol=1e-3, atol=1e-3)
        # Six components hold the features but for the noise: the fit learns
        # (well above the 0.63 of calling every sample no face).
        picked = outside[np.arange(len(features)), column]
        self.assertGreater(np.mean((picked > 0) == (labels > 0)), 0.8)


if __name__ == '__main__':
    unittest.main()
