#!/usr/bin/env python3
"""Writes face model packages: one FlatBuffers buffer (no file identifier)
holding the face networks, each as a one-entry ZIP archive stored in the
scrambled form the version asks for, with the detector's prior boxes, the
landmark scheme and the version. The field order is that of
engine/face/tracker/EkFaceModelPackage.fbs, and scramble() is the engine's
EkUnscrambleModelBytes: change them together.

Broken packages for the loader's tests come from the same writer: `omit`
leaves out root fields by name, `omit_data` the data vector of model tables.

    write_package(path, version=(1, 1, 3), detector=bytes, landmark=bytes,
                  priors=[...], refiner=None, alternate_priors=None,
                  scheme=None, extra_landmark=None)
"""

import argparse
import functools
import io
import zipfile

import flatbuffers
import numpy as np

BLOCK = 20
TAIL_RESERVE = 32
PATTERNS = [(0, 3, 7, 12, 18), (1, 5, 9, 14), (2, 6, 11, 15, 19), (4, 8, 10, 13, 16, 17)]

ROOT_FIELDS = ['name', 'version', 'detector', 'landmark', 'priors', 'refiner',
               'alternate_priors', 'scheme', 'extra_landmark']
MODEL_BYTES = ('detector', 'landmark', 'refiner', 'extra_landmark')


def _scramble_mask(length):
    """The bytes scramble inverts, as 0xFF among zeros, over the blocks that
    start before `length`."""
    period = np.zeros(BLOCK * len(PATTERNS), np.uint8)
    for block, positions in enumerate(PATTERNS):
        period[BLOCK * block + np.array(positions)] = 0xFF
    blocks = -(-length // BLOCK) if length > 0 else 0
    return np.resize(period, blocks * BLOCK)


def scramble(data):
    """Inverts the selected bytes of each 20-byte block that starts before
    the last TAIL_RESERVE bytes; its own inverse."""
    out = np.frombuffer(data, np.uint8).copy()
    mask = _scramble_mask(len(out) - TAIL_RESERVE)
    out[:len(mask)] ^= mask
    return out.tobytes()


@functools.lru_cache(maxsize=16)
def _zipped(buffer, deflate):
    stream = io.BytesIO()
    method = zipfile.ZIP_DEFLATED if deflate else zipfile.ZIP_STORED
    with zipfile.ZipFile(stream, 'w', method) as archive:
        # A fixed date, so that the same model always gives the same bytes.
        archive.writestr(zipfile.ZipInfo('model.xn', (1980, 1, 1, 0, 0, 0)), buffer,
                         compress_type=method)
    return stream.getvalue()


def zip_model(buffer, deflate=True):
    """The one-entry archive of the model; the packages of one build share
    networks, each compressed once."""
    return _zipped(bytes(buffer), deflate)


def at_least(version, minimum):
    return tuple(version) >= tuple(minimum)


def scrambles(version, scheme, field):
    """Whether the loader unscrambles the stored bytes of `field`."""
    if field == 'extra_landmark':
        return True
    return at_least(version, (1, 1, 3)) or scheme == '240'


def _version(builder, version):
    builder.StartObject(3)
    for slot, value in enumerate(version):
        builder.PrependInt32Slot(slot, int(value), 0)
    return builder.EndObject()


def _model(builder, name, version, data, omit_data):
    name_offset = builder.CreateString(name)
    data_offset = None if omit_data else builder.CreateNumpyVector(data)
    version_offset = _version(builder, version)
    builder.StartObject(3)
    builder.PrependUOffsetTRelativeSlot(0, name_offset, 0)
    builder.PrependUOffsetTRelativeSlot(1, version_offset, 0)
    if data_offset is not None:
        builder.PrependUOffsetTRelativeSlot(2, data_offset, 0)
    return builder.EndObject()


def package_bytes(version=(1, 1, 3), detector=b'', landmark=b'', priors=(), refiner=None,
                  alternate_priors=None, scheme=None, extra_landmark=None, name='face',
                  omit=(), omit_data=(), scramble_override=None, deflate=True):
    """The package as bytes. Model arguments are runtime model buffers; they
    are zipped and scrambled here. scramble_override forces (or skips) the
    scrambling of every model, for packages that disagree with their version;
    deflate=False stores the archives' entries uncompressed."""
    values = {'detector': detector, 'landmark': landmark, 'refiner': refiner,
              'extra_landmark': extra_landmark, 'priors': priors,
              'alternate_priors': alternate_priors}
    builder = flatbuffers.Builder(1024)
    offsets = {}
    for field in MODEL_BYTES:
        if values[field] is None or field in omit:
            continue
        stored = zip_model(values[field], deflate)
        scrambled = scrambles(version, scheme, field) if scramble_override is None \
            else scramble_override
        if scrambled:
            stored = scramble(stored)
        offsets[field] = _model(builder, field, version, np.frombuffer(stored, np.uint8),
                                field in omit_data)
    for field in ('priors', 'alternate_priors'):
        if values[field] is None or field in omit:
            continue
        offsets[field] = _model(builder, field, version,
                                np.asarray(values[field], np.float32), field in omit_data)
    if 'name' not in omit:
        offsets['name'] = builder.CreateString(name)
    if scheme is not None and 'scheme' not in omit:
        offsets['scheme'] = builder.CreateString(scheme)
    if 'version' not in omit:
        offsets['version'] = _version(builder, version)
    builder.StartObject(len(ROOT_FIELDS))
    for slot, field in enumerate(ROOT_FIELDS):
        if field in offsets:
            builder.PrependUOffsetTRelativeSlot(slot, offsets[field], 0)
    builder.Finish(builder.EndObject())
    return bytes(builder.Output())


def write_package(path, **fields):
    with open(path, 'wb') as out:
        out.write(package_bytes(**fields))


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument('output')
    parser.add_argument('--version', default='1.1.3')
    parser.add_argument('--scheme')
    parser.add_argument('--detector', required=True)
    parser.add_argument('--landmark', required=True)
    parser.add_argument('--priors', required=True, help='float32 file of prior boxes')
    parser.add_argument('--refiner')
    parser.add_argument('--alternate-priors')
    parser.add_argument('--extra-landmark')
    args = parser.parse_args()

    def read(path, floats=False):
        if path is None:
            return None
        with open(path, 'rb') as source:
            data = source.read()
        return np.frombuffer(data, np.float32) if floats else data

    write_package(args.output, version=tuple(int(v) for v in args.version.split('.')),
                  scheme=args.scheme, detector=read(args.detector), landmark=read(args.landmark),
                  priors=read(args.priors, True), refiner=read(args.refiner),
                  alternate_priors=read(args.alternate_priors, True),
                  extra_landmark=read(args.extra_landmark))


if __name__ == '__main__':
    main()
