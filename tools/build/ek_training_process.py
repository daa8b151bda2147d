"""Process settings of the build-time trainings, applied on import: import
it before numpy, in the script that starts the training.

- Two BLAS threads, whatever the caller's environment says and however
  many processors it may use (OpenBLAS takes fewer where one processor is
  free): sums split over threads round differently, so the fitted weights
  depend on the count, and the networks' held-out figures were reached
  with the counts their trainings set. A thread without work sleeps at
  once instead of spinning for a while, as the other processes need the
  core. A process that trains beside another on the other processor may
  take one (set_blas_threads): its small products gain less from a second
  thread than that thread takes from the other process.
- The same arithmetic kernels on every processor that has AVX2 and FMA:
  OpenBLAS's Haswell kernels and numpy's loops up to AVX2. Left to choose
  from the processor, OpenBLAS takes AVX-512 kernels on processors that
  have it (and numpy AVX-512 loops), which round sums differently; the
  fitted weights then differ from machine to machine, and so does the
  detector's held-out recall (0.87 to 0.90 against 0.91 with the Haswell
  kernels). Without AVX2 the libraries keep their own choice.
- Large arrays from the heap, kept when freed. The trainings allocate and
  free arrays of megabytes thousands of times; as fresh memory mappings each
  would be faulted in and zeroed again (in huge pages, where the system
  hands those out), which cost a quarter of the fitting's time.
- No transparent huge pages, for this process and those it starts. numpy
  asks for them for every large array, and each first touch of one zeroes
  2 MiB at once: a tenth of the trainings' CPU time went to that, in the
  kernel. The arithmetic is the same, and so are the networks.
"""
import ctypes
import os

BLAS_THREADS = 2

for _name in ('OPENBLAS_NUM_THREADS', 'OMP_NUM_THREADS', 'MKL_NUM_THREADS'):
    os.environ[_name] = str(BLAS_THREADS)
# Spins of 2^4 cycles, OpenBLAS's least, before a waiting thread sleeps.
os.environ['OPENBLAS_THREAD_TIMEOUT'] = '4'

# numpy 1.24's AVX-512 loops, all of which it can be told to leave out, with
# the processor flags it looks for to use each. numpy warns of every named
# feature the processor lacks, so only those it has are named.
_SKX = {'avx512f', 'avx512cd', 'avx512vl', 'avx512bw', 'avx512dq'}
_NUMPY_AVX512_FEATURES = {
    'AVX512F': {'avx512f'},
    'AVX512CD': {'avx512f', 'avx512cd'},
    'AVX512_SKX': _SKX,
    'AVX512_CLX': _SKX | {'avx512_vnni'},
    'AVX512_CNL': _SKX | {'avx512ifma', 'avx512vbmi'},
    'AVX512_ICL': _SKX | {'avx512_vnni', 'avx512ifma', 'avx512vbmi', 'avx512_vbmi2',
                          'avx512_bitalg', 'avx512_vpopcntdq'},
}


def _processor_flags():
    try:
        with open('/proc/cpuinfo') as info:
            for line in info:
                if line.startswith('flags'):
                    return set(line.split(':', 1)[1].split())
    except OSError:
        pass
    return set()


def numpy_avx512_features(flags):
    """The AVX-512 features numpy finds on a processor with these flags."""
    return [name for name, needed in _NUMPY_AVX512_FEATURES.items() if needed <= flags]


_FLAGS = _processor_flags()
if {'avx2', 'fma'} <= _FLAGS:
    os.environ['OPENBLAS_CORETYPE'] = 'Haswell'
    _avx512 = numpy_avx512_features(_FLAGS)
    if _avx512:
        os.environ['NPY_DISABLE_CPU_FEATURES'] = ' '.join(_avx512)

# glibc's mallopt parameters, and Linux's prctl option.
_M_TRIM_THRESHOLD, _M_MMAP_MAX = -1, -4
_PR_SET_THP_DISABLE = 41
try:
    _libc = ctypes.CDLL(None)
    _libc.mallopt(_M_MMAP_MAX, 0)
    _libc.mallopt(_M_TRIM_THRESHOLD, 2 ** 31 - 1)
    _libc.prctl(_PR_SET_THP_DISABLE, 1, 0, 0, 0)
except (OSError, AttributeError):
    pass    # another C library or system: its defaults only cost time


def set_blas_threads(count):
    """OpenBLAS caps the environment's count at the processors it may use;
    its own setter does not."""
    import numpy  # noqa: F401  (loads the BLAS library numpy was built with)
    with open('/proc/self/maps') as maps:
        paths = {line.split()[-1] for line in maps if 'blas' in line and '/' in line}
    for path in sorted(paths):
        try:
            setter = getattr(ctypes.CDLL(path), 'openblas_set_num_threads')
        except (OSError, AttributeError):
            continue
        setter(count)


set_blas_threads(BLAS_THREADS)
