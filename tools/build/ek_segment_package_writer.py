#!/usr/bin/env python3
"""Writes segmentation model packages: one FlatBuffers buffer (no file
identifier) whose root table holds, in the field order of
engine/face/segmenter/EkSegmentModelPackage.fbs, a name, three version
numbers, the network (a one-entry ZIP archive, scrambled as the face
packages' networks are), the names of its input and output tensors, the
per-channel means and scales and the processing mode.

Broken packages for the handle's tests come from the same writer: `omit`
leaves out root fields by name.

    package_bytes(model=buffer, input_name='image', output_name='mask',
                  mean=None, scale=None, mode=None)
"""

import os
import sys

import flatbuffers
import numpy as np

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from ek_face_package_writer import scramble, zip_model  # noqa: E402

ROOT_FIELDS = ['name', 'major', 'minor', 'patch', 'model', 'input_name', 'output_name',
               'mean', 'scale', 'mode']


def package_bytes(model=b'', input_name='image', output_name='mask', mean=None, scale=None,
                  mode=None, name='segment', version=(1, 0, 0), omit=(), raw_model=None):
    """The package as bytes. model is a runtime model buffer, zipped and
    scrambled here; raw_model stores bytes as they are instead (for archives
    the runtime must refuse)."""
    builder = flatbuffers.Builder(1024)
    offsets = {}
    if 'model' not in omit:
        stored = raw_model if raw_model is not None else scramble(zip_model(model))
        offsets['model'] = builder.CreateNumpyVector(np.frombuffer(stored, np.uint8))
    for field, values in (('mean', mean), ('scale', scale)):
        if values is not None and field not in omit:
            offsets[field] = builder.CreateNumpyVector(np.asarray(values, np.float32))
    for field, text in (('name', name), ('input_name', input_name),
                        ('output_name', output_name)):
        if text is not None and field not in omit:
            offsets[field] = builder.CreateString(text)
    builder.StartObject(len(ROOT_FIELDS))
    for slot, field in enumerate(ROOT_FIELDS):
        if field in offsets:
            builder.PrependUOffsetTRelativeSlot(slot, offsets[field], 0)
    for slot, value in zip((1, 2, 3), version):
        if ROOT_FIELDS[slot] not in omit:
            builder.PrependInt32Slot(slot, int(value), 0)
    if mode is not None and 'mode' not in omit:
        builder.PrependInt32Slot(9, int(mode), 0)
    builder.Finish(builder.EndObject())
    return bytes(builder.Output())
