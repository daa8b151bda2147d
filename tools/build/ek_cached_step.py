#!/usr/bin/env python3
"""Runs a deterministic build step, or restores its outputs from an earlier
run of the same step on the same inputs, as the compiler cache does for
compiles:

    ek_cached_step.py --name NAME --source-root S --build-root B
                      --output PATH [--output PATH ...]
                      --inputs DIR [--inputs DIR ...] -- COMMAND ...

The key is a hash of everything the step's outputs can depend on: the
command (with the source and build roots written as placeholders, so that a
clone in another folder finds what this one stored), the contents of every
file below each --inputs folder (the code the step runs and reads), the
Python interpreter, the versions of Debian's python3 and linear algebra packages, the
BLAS and threading settings of the environment and the processor's model
and features (BLAS kernels round differently on other processors). A key
that is found restores the outputs as new files; one that is not runs the
command and, when it succeeds, stores its outputs. An output that is a
folder is stored and restored whole.

The cache folder is EK_STEP_CACHE_DIR, or ~/.cache/reelwright/build-steps
(under XDG_CACHE_HOME when set). Each step keeps its few newest entries.
"""
import argparse
import hashlib
import os
import shutil
import subprocess
import sys
import tempfile
import time

FORMAT = 'ek-cached-step 1'
ENTRIES_KEPT = 3
# Debian's packages whose versions can change what a step computes: the
# Python modules and the linear algebra libraries beneath numpy.
PACKAGE_PATTERNS = ('python3*', 'libopenblas*', 'libblas*', 'liblapack*')
ENVIRONMENT_KEYS = ('OPENBLAS_', 'OMP_', 'MKL_', 'GOTO', 'PYTHONHASHSEED')


def cache_root():
    explicit = os.environ.get('EK_STEP_CACHE_DIR')
    if explicit:
        return explicit
    base = os.environ.get('XDG_CACHE_HOME') or os.path.join(os.path.expanduser('~'), '.cache')
    return os.path.join(base, 'reelwright', 'build-steps')


def file_digest(path):
    digest = hashlib.sha256()
    with open(path, 'rb') as source:
        for block in iter(lambda: source.read(1 << 20), b''):
            digest.update(block)
    return digest.hexdigest()


def installed_packages():
    try:
        listing = subprocess.run(
            ['dpkg-query', '-W', '-f', '${Package}=${Version}\\n'] + list(PACKAGE_PATTERNS),
            capture_output=True, text=True, check=False).stdout
    except OSError:
        listing = 'no dpkg'
    return sorted(line for line in listing.splitlines() if line)


def processor_description():
    wanted = ('model name', 'flags')
    try:
        with open('/proc/cpuinfo') as info:
            lines = [line.strip() for line in info if line.startswith(wanted)]
    except OSError:
        lines = []
    return sorted(set(lines))


def step_key(args, command):
    def portable(text):
        return text.replace(args.build_root, '<build>').replace(args.source_root, '<source>')

    parts = [FORMAT, args.name, sys.version, os.path.realpath(sys.executable)]
    parts += ['command ' + portable(word) for word in command]
    parts += ['output ' + portable(path) for path in args.output]
    for folder in sorted(args.inputs):
        for directory, subfolders, files in os.walk(folder):
            subfolders[:] = sorted(d for d in subfolders if d != '__pycache__')
            for name in sorted(files):
                if name.endswith('.pyc'):
                    continue
                path = os.path.join(directory, name)
                parts.append('input %s %s' % (portable(path), file_digest(path)))
    parts += ['package ' + line for line in installed_packages()]
    parts += ['environment %s=%s' % (name, value) for name, value in sorted(os.environ.items())
              if name.startswith(ENVIRONMENT_KEYS)]
    parts += ['processor ' + line for line in processor_description()]
    return hashlib.sha256('\n'.join(parts).encode()).hexdigest()


def remove(path):
    if os.path.isdir(path) and not os.path.islink(path):
        shutil.rmtree(path)
    elif os.path.lexists(path):
        os.remove(path)


def copy(source, target):
    """New files with new times, so that the build sees the outputs as made now."""
    if os.path.isdir(source):
        shutil.copytree(source, target, copy_function=shutil.copyfile)
    else:
        shutil.copyfile(source, target)


def restore(entry, outputs):
    for index, output in enumerate(outputs):
        remove(output)
        parent = os.path.dirname(output)
        if parent:
            os.makedirs(parent, exist_ok=True)
        copy(os.path.join(entry, str(index)), output)
    os.utime(entry)     # the entry is newly used: evicted last


def store(step_folder, key, outputs):
    os.makedirs(step_folder, exist_ok=True)
    partial = tempfile.mkdtemp(prefix='.partial-', dir=step_folder)
    try:
        for index, output in enumerate(outputs):
            copy(output, os.path.join(partial, str(index)))
        try:
            os.rename(partial, os.path.join(step_folder, key))
        except OSError:
            pass        # another build stored the same key first
    finally:
        if os.path.exists(partial):
            shutil.rmtree(partial)


def evict(step_folder):
    entries = [os.path.join(step_folder, name) for name in os.listdir(step_folder)
               if not name.startswith('.')]
    entries.sort(key=os.path.getmtime, reverse=True)
    for stale in entries[ENTRIES_KEPT:]:
        shutil.rmtree(stale, ignore_errors=True)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split('\n\n')[0])
    parser.add_argument('--name', required=True)
    parser.add_argument('--source-root', required=True)
    parser.add_argument('--build-root', required=True)
    parser.add_argument('--output', action='append', required=True)
    parser.add_argument('--inputs', action='append', required=True)
    parser.add_argument('command', nargs=argparse.REMAINDER)
    args = parser.parse_args()
    command = args.command[1:] if args.command[:1] == ['--'] else args.command
    if not command:
        parser.error('no command after --')
    for folder in args.inputs:
        if not os.path.isdir(folder):
            parser.error('--inputs %s is no folder' % folder)

    started = time.monotonic()
    key = step_key(args, command)
    step_folder = os.path.join(cache_root(), args.name)
    entry = os.path.join(step_folder, key)
    if os.path.isdir(entry):
        restore(entry, args.output)
        print('ek_cached_step: %s restored from the build step cache (%s, %.1f s)'
              % (args.name, key[:12], time.monotonic() - started))
        return 0

    status = subprocess.call(command)
    if status != 0:
        return status
    try:
        store(step_folder, key, args.output)
        evict(step_folder)
    except OSError as error:
        # The outputs are made; a cache that cannot take them only costs time later.
        print('ek_cached_step: %s not stored in %s: %s' % (args.name, step_folder, error),
              file=sys.stderr)
    return 0


if __name__ == '__main__':
    sys.exit(main())
