#!/usr/bin/env python3
"""The build step cache: a step that ran once is restored, not run, in a
clone in another folder; a change of its code, its environment's BLAS
settings or its command runs it again; a failing step passes its status on
and stores nothing; folder outputs come back whole, without what the
target held before; each step keeps its three newest entries."""
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

CACHED_STEP = os.path.join(os.path.dirname(os.path.abspath(__file__)),
                           '..', '..', '..', 'tools', 'build', 'ek_cached_step.py')

# The step: counts its runs in a file outside every clone, writes a folder
# of two files from its input and a stamp last; fails when asked to.
STEP = '''import os, sys
runs, output, stamp = sys.argv[1:4]
with open(runs, 'a') as f:
    f.write('run\\n')
if os.environ.get('STEP_FAILS'):
    sys.exit(3)
os.makedirs(os.path.join(output, 'inner'), exist_ok=True)
source = open(os.path.join(os.path.dirname(__file__), 'data.txt')).read()
open(os.path.join(output, 'a.bin'), 'w').write(source * 2)
open(os.path.join(output, 'inner', 'b.bin'), 'w').write(source[::-1])
open(stamp, 'w').write('done\\n')
'''


class CachedStepTest(unittest.TestCase):
    def setUp(self):
        self.top = tempfile.mkdtemp(prefix='ek-cached-step-')
        self.cache = os.path.join(self.top, 'cache')
        self.runs = os.path.join(self.top, 'runs.txt')

    def tearDown(self):
        shutil.rmtree(self.top)

    def clone(self, name, data='frames'):
        source = os.path.join(self.top, name)
        os.makedirs(os.path.join(source, 'tools'))
        with open(os.path.join(source, 'tools', 'step.py'), 'w') as f:
            f.write(STEP)
        with open(os.path.join(source, 'tools', 'data.txt'), 'w') as f:
            f.write(data)
        os.makedirs(os.path.join(source, 'build'))
        return source

    def run_step(self, source, extra_environment=None, name='demo', argument=None):
        build = os.path.join(source, 'build')
        output, stamp = os.path.join(build, 'out'), os.path.join(build, 'out.stamp')
        command = [sys.executable, os.path.join(source, 'tools', 'step.py'), self.runs, output, stamp]
        if argument:
            command.append(argument)
        environment = dict(os.environ)
        environment.pop('STEP_FAILS', None)
        environment.update(EK_STEP_CACHE_DIR=self.cache, **(extra_environment or {}))
        done = subprocess.run(
            [sys.executable, CACHED_STEP, '--name', name, '--source-root', source,
             '--build-root', build, '--output', output, '--output', stamp,
             '--inputs', os.path.join(source, 'tools'), '--'] + command,
            env=environment, capture_output=True, text=True)
        return done, output

    def run_count(self):
        if not os.path.exists(self.runs):
            return 0
        with open(self.runs) as f:
            return len(f.readlines())

    def test_a_clone_elsewhere_restores_what_the_first_ran(self):
        first, first_out = self.run_step(self.clone('one'))
        self.assertEqual(first.returncode, 0, first.stderr)
        second, second_out = self.run_step(self.clone('two'))
        self.assertEqual(second.returncode, 0, second.stderr)
        self.assertIn('restored from the build step cache', second.stdout)
        self.assertEqual(self.run_count(), 1)
        for relative in ('a.bin', os.path.join('inner', 'b.bin')):
            with open(os.path.join(first_out, relative)) as a, \
                    open(os.path.join(second_out, relative)) as b:
                self.assertEqual(a.read(), b.read())
        stamp = second_out + '.stamp'
        self.assertGreaterEqual(os.path.getmtime(stamp),
                                os.path.getmtime(os.path.join(self.top, 'two', 'tools', 'step.py')))

    def test_what_the_output_may_depend_on_runs_the_step_again(self):
        self.run_step(self.clone('first'))
        # A setting that no step reads leaves the key alone.
        done, _ = self.run_step(self.clone('unrelated'), {'SOME_OTHER_SETTING': '1'})
        self.assertIn('restored', done.stdout)
        # The BLAS setting differs from whatever this machine's shell has.
        core_type = 'Zen' if os.environ.get('OPENBLAS_CORETYPE') == 'Haswell' else 'Haswell'
        cases = [  # (clone data, environment, argument)
            ('other frames', {}, None),
            ('frames', {'OPENBLAS_CORETYPE': core_type}, None),
            ('frames', {}, '--seed=2'),
        ]
        for index, (data, environment, argument) in enumerate(cases):
            done, _ = self.run_step(self.clone('c%d' % index, data), environment, argument=argument)
            self.assertEqual(done.returncode, 0, done.stderr)
            self.assertEqual(self.run_count(), index + 2, (data, environment, argument))

    def test_a_failing_step_passes_its_status_on_and_stores_nothing(self):
        failed, _ = self.run_step(self.clone('one'), {'STEP_FAILS': '1'})
        self.assertEqual(failed.returncode, 3)
        again, _ = self.run_step(self.clone('two'))
        self.assertEqual(again.returncode, 0, again.stderr)
        self.assertNotIn('restored', again.stdout)
        self.assertEqual(self.run_count(), 2)

    def test_a_restored_folder_holds_only_what_was_stored(self):
        self.run_step(self.clone('one'))
        source = self.clone('two')
        stale = os.path.join(source, 'build', 'out', 'stale.bin')
        os.makedirs(os.path.dirname(stale))
        with open(stale, 'w') as f:
            f.write('old')
        done, output = self.run_step(source)
        self.assertIn('restored', done.stdout)
        self.assertEqual(sorted(os.listdir(output)), ['a.bin', 'inner'])

    def test_each_step_keeps_its_three_newest_entries(self):
        for index in range(5):
            self.run_step(self.clone('c%d' % index, 'data %d' % index))
        self.assertEqual(len(os.listdir(os.path.join(self.cache, 'demo'))), 3)
        # The newest are kept: the last data restores, the first runs again.
        self.assertIn('restored', self.run_step(self.clone('again4', 'data 4'))[0].stdout)
        self.assertNotIn('restored', self.run_step(self.clone('again0', 'data 0'))[0].stdout)


if __name__ == '__main__':
    unittest.main()
