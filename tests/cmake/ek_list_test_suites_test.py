#!/usr/bin/env python3
"""The CTest file written for a test program: one test per GoogleTest suite
(plain, parameterised and typed, comments of the listing left out), each
running all its cases with a filter of its suite and 300 s a case; cases
matching the serial filter run alone, a suite that has both kinds in two
tests with explicit case lists; a program that cannot list its cases fails
the step. CTest itself reads the file back."""
import json
import os
import shutil
import stat
import subprocess
import sys
import tempfile
import textwrap
import unittest

# The CMake and CTest to run, as the build passes them.
CMAKE, CTEST = sys.argv[1:3] if len(sys.argv) >= 3 else ('cmake', 'ctest')
SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'cmake',
                      'EkListTestSuites.cmake')

# A stand-in test program: lists its cases as GoogleTest does, for a filter
# of ':'-separated patterns (a '-' starts the excluded ones).
PROGRAM = '''#!/usr/bin/env python3
import fnmatch, sys
LISTING = {listing!r}
if {fails!r}:
    sys.stderr.write('cannot start\\n')
    sys.exit(1)
flt = [a.split('=', 1)[1] for a in sys.argv if a.startswith('--gtest_filter=')][0]
positive, _, negative = flt.partition('-')
def matches(name, patterns):
    return any(fnmatch.fnmatchcase(name, p) for p in patterns.split(':') if p)
suite = None
out = []
for line in LISTING.splitlines():
    if not line.startswith(' '):
        suite, header = line.split('  #')[0].strip(), line
        shown = False
        continue
    name = suite + line.split('  #')[0].strip()
    if matches(name, positive or '*') and not matches(name, negative):
        if not shown:
            out.append(header)
            shown = True
        out.append(line)
print('\\n'.join(out))
'''

LISTING = textwrap.dedent('''\
    EkPlain.
      First
      Second
    Values/EkParam.  # TypeParam = int
      Works/0  # GetParam() = 3
      Works/1  # GetParam() = 4
      Fails
    EkTyped/0.  # TypeParam = float
      Adds
    EkMixed.
      Quick
      SpinsAllCores
    EkSpinning.
      Alone
    ''')


class ListTestSuitesTest(unittest.TestCase):
    def setUp(self):
        self.top = tempfile.mkdtemp(prefix='ek-list-suites-')
        self.output = os.path.join(self.top, 'suites.cmake')

    def tearDown(self):
        shutil.rmtree(self.top)

    def list_suites(self, serial='', fails=False):
        program = os.path.join(self.top, 'test_program')
        with open(program, 'w') as f:
            f.write(PROGRAM.format(listing=LISTING, fails=fails))
        os.chmod(program, os.stat(program).st_mode | stat.S_IEXEC)
        return program, subprocess.run(
            [CMAKE, '-D', 'EXECUTABLE=' + program, '-D', 'WORKING_DIR=' + self.top,
             '-D', 'TARGET=test_program', '-D', 'OUTPUT=' + self.output, '-D', 'SERIAL=' + serial,
             '-P', SCRIPT], capture_output=True, text=True)

    def registered(self):
        """Each test CTest reads from the file: name -> (command, properties)."""
        with open(os.path.join(self.top, 'CTestTestfile.cmake'), 'w') as f:
            f.write('include("%s")\n' % self.output)
            # The names the file gives the properties scripts that follow it.
            f.write('set_tests_properties(${test_program_TESTS} PROPERTIES LABELS listed)\n')
        shown = subprocess.run([CTEST, '--show-only=json-v1'], cwd=self.top,
                               capture_output=True, text=True, check=True)
        tests = {}
        for test in json.loads(shown.stdout)['tests']:
            properties = {p['name']: p['value'] for p in test['properties']}
            tests[test['name']] = (test['command'][1:], properties)
        return tests

    def test_one_test_per_suite_runs_all_its_cases(self):
        program, listed = self.list_suites()
        self.assertEqual(listed.returncode, 0, listed.stderr)
        tests = self.registered()
        self.assertEqual(sorted(tests), ['EkMixed', 'EkPlain', 'EkSpinning', 'EkTyped/0',
                                         'Values/EkParam'])
        cases = {'EkPlain': 2, 'Values/EkParam': 3, 'EkTyped/0': 1, 'EkMixed': 2,
                 'EkSpinning': 1}
        for name, (command, properties) in tests.items():
            self.assertEqual(command, ['--gtest_filter=%s.*' % name,
                                       '--gtest_also_run_disabled_tests'], name)
            self.assertEqual(properties['TIMEOUT'], 300 * cases[name], name)
            self.assertEqual(properties['WORKING_DIRECTORY'], self.top, name)
            self.assertEqual(properties['LABELS'], ['listed'], name)
            self.assertNotIn('RUN_SERIAL', properties, name)

    def test_serial_cases_run_alone(self):
        _, listed = self.list_suites(serial='EkSpinning.*:EkMixed.Spins*')
        self.assertEqual(listed.returncode, 0, listed.stderr)
        tests = self.registered()
        table = [
            # name, filter, timeout, alone
            ('EkSpinning', 'EkSpinning.*', 300, True),
            ('EkMixed', 'EkMixed.Quick', 300, False),
            ('EkMixed (serial)', 'EkMixed.SpinsAllCores', 300, True),
            ('EkPlain', 'EkPlain.*', 600, False),
        ]
        for name, filter_, timeout, alone in table:
            command, properties = tests[name]
            self.assertEqual(command[0], '--gtest_filter=' + filter_, name)
            self.assertEqual(properties['TIMEOUT'], timeout, name)
            self.assertEqual(properties.get('RUN_SERIAL', False), alone, name)
        self.assertEqual(len(tests), 6)

    def test_a_program_that_cannot_list_fails_the_step(self):
        _, listed = self.list_suites(fails=True)
        self.assertNotEqual(listed.returncode, 0)
        self.assertIn('--gtest_list_tests failed', listed.stderr)
        self.assertIn('cannot start', listed.stderr)
        self.assertFalse(os.path.exists(self.output))


if __name__ == '__main__':
    unittest.main(argv=sys.argv[:1])
