#!/usr/bin/python3
"""The editor started in a Chinese locale speaks Chinese, in any other
English: under an X server (Xvfb) with openbox, the home window's Start
button shows the translation that Kestrel_zh_CN.ts gives it with
LANG=zh_CN.UTF-8, and "Start" with LANG=en_US.UTF-8.
Usage: editor_locale_test.py <reelwright_beta> <plug-in folder> <Kestrel_zh_CN.ts>"""

import shutil
import subprocess
import sys
import os
import xml.etree.ElementTree as ET

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from road_driver import Editor, RoadFailure, wait_for  # noqa: E402


def translation_of(ts_path, context, source):
    for element in ET.parse(ts_path).getroot().iter('context'):
        if element.findtext('name') != context:
            continue
        for message in element.iter('message'):
            if message.findtext('source') == source:
                return message.findtext('translation')
    raise RoadFailure('no translation of "%s" in %s' % (source, ts_path))


def start_text(editor, locale):
    """The Start button's text in an editor started afresh in the locale."""
    editor.new_home()
    editor.env.update({'LANG': locale, 'LC_ALL': locale, 'LANGUAGE': ''})
    editor.start()
    try:
        editor.find('btnVideoNew')
        return wait_for('the Start text', lambda: editor.text('btnVideoNew'), 30)
    finally:
        editor.end('editor')


def main():
    if len(sys.argv) != 4:
        print(__doc__, file=sys.stderr)
        return 2
    binary, plugins, ts_path = sys.argv[1:]
    if not os.environ.get('DISPLAY'):
        print('editor locale test: needs an X display (run it under xvfb-run)', file=sys.stderr)
        return 1
    # One desktop serves both editors: only the editor reads the locale.
    editor = Editor(binary, plugins)
    try:
        chinese = translation_of(ts_path, 'CKSStartWindow', 'Start')
        editor.start_desktop()
        cases = [('zh_CN.UTF-8', chinese), ('en_US.UTF-8', 'Start')]
        for locale, expected in cases:
            shown = start_text(editor, locale)
            if shown != expected:
                raise RoadFailure('%s shows "%s", not "%s"' % (locale, shown, expected))
            print('%s: %s' % (locale, shown))
        return 0
    except (RoadFailure, subprocess.CalledProcessError) as failure:
        print('editor locale test: %s' % failure, file=sys.stderr)
        return 1
    finally:
        editor.stop()
        shutil.rmtree(editor.work, ignore_errors=True)


if __name__ == '__main__':
    sys.exit(main())
