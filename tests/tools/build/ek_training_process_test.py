#!/usr/bin/env python3
"""The trainings' process settings take hold when imported before numpy: on
a processor with AVX2 and FMA, OpenBLAS runs its Haswell kernels on two
threads and numpy leaves out its AVX-512 loops, so that the fitted networks
are the same on every such processor (AVX-512 kernels round sums otherwise
and moved the detector's held-out recall under its bound)."""
import ctypes
import os
import subprocess
import sys
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)),
                                '..', '..', '..', 'tools', 'build'))
import ek_training_process  # noqa: E402  (before numpy, as the trainings do)
import numpy  # noqa: E402
from numpy.core._multiarray_umath import __cpu_features__  # noqa: E402


def openblas():
    with open('/proc/self/maps') as maps:
        paths = sorted({line.split()[-1] for line in maps if 'blas' in line and '/' in line})
    for path in paths:
        library = ctypes.CDLL(path)
        if hasattr(library, 'openblas_get_corename'):
            library.openblas_get_corename.restype = ctypes.c_char_p
            return library
    return None


class TrainingProcessTest(unittest.TestCase):
    def setUp(self):
        if not {'avx2', 'fma'} <= ek_training_process._processor_flags():
            self.skipTest('no AVX2 and FMA: the libraries keep their own kernels')

    def test_openblas_runs_the_haswell_kernels_on_two_threads(self):
        library = openblas()
        if library is None:
            self.skipTest('numpy runs on another BLAS')
        self.assertEqual(library.openblas_get_corename(), b'Haswell')
        self.assertEqual(library.openblas_get_num_threads(), ek_training_process.BLAS_THREADS)

    def test_a_process_may_take_one_blas_thread(self):
        library = openblas()
        if library is None:
            self.skipTest('numpy runs on another BLAS')
        try:
            ek_training_process.set_blas_threads(1)
            self.assertEqual(library.openblas_get_num_threads(), 1)
        finally:
            ek_training_process.set_blas_threads(ek_training_process.BLAS_THREADS)
        self.assertEqual(library.openblas_get_num_threads(), ek_training_process.BLAS_THREADS)

    def test_numpy_leaves_out_its_avx512_loops(self):
        self.assertTrue(__cpu_features__['AVX2'])
        self.assertFalse(any(__cpu_features__.get(name)
                             for name in ek_training_process._NUMPY_AVX512_FEATURES))

    def test_only_the_processors_avx512_features_are_left_out(self):
        # numpy warns of each feature named that the processor lacks.
        for flags, left_out in [
                ({'avx2', 'fma'}, []),
                ({'avx2', 'fma', 'avx512f', 'avx512cd'}, ['AVX512F', 'AVX512CD']),
                (ek_training_process._SKX | {'avx512ifma', 'avx512vbmi'},
                 ['AVX512F', 'AVX512CD', 'AVX512_SKX', 'AVX512_CNL']),
        ]:
            self.assertEqual(ek_training_process.numpy_avx512_features(flags), left_out)
        started = subprocess.run(
            [sys.executable, '-c', 'import ek_training_process, numpy'],
            cwd=os.path.dirname(ek_training_process.__file__), capture_output=True, text=True)
        self.assertEqual(started.returncode, 0, started.stderr)
        self.assertNotIn('cannot disable', started.stderr)


class TrainingMemoryTest(unittest.TestCase):
    def test_no_huge_pages_for_the_training_and_its_workers(self):
        def huge_pages_enabled(status):
            for line in status.splitlines():
                if line.startswith('THP_enabled:'):
                    return line.split()[1]
            self.skipTest('the kernel does not say')
        with open('/proc/self/status') as status:
            self.assertEqual(huge_pages_enabled(status.read()), '0')
        worker = subprocess.run(['cat', '/proc/self/status'], capture_output=True, text=True)
        self.assertEqual(huge_pages_enabled(worker.stdout), '0')


if __name__ == '__main__':
    unittest.main()
