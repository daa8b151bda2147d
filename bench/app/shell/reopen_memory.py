#!/usr/bin/python3
"""Memory of the real editor over repeated reopens of one draft from the home
window: a draft with two clips, a brightness adjustment and a caption is
closed and reopened, played for a moment each time, and after each reopen the
resident size, the thread count and, through gdb, the number of malloc arenas
and malloc's bytes in use are printed as a table. Run under an X server:
reopen_memory.py <reelwright_beta> <plug-in folder> [--reopens N]"""

import argparse
import os
import re
import shutil
import subprocess
import sys

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)),
                                '..', '..', '..', 'tests', 'app', 'e2e'))
import road_media as media  # noqa: E402
from editor_road_test import Road  # noqa: E402
from road_driver import Editor, RoadFailure, wait_for  # noqa: E402


def thread_count(pid):
    return len(os.listdir('/proc/%d/task' % pid))


def malloc_state(pid):
    """(arenas, bytes in use) read with gdb from glibc's own records, or
    (None, None) when gdb cannot read them (no libc6-dbg)."""
    out = subprocess.run(['gdb', '-p', str(pid), '-batch', '-ex', 'p narenas',
                          '-ex', 'p mallinfo2().uordblks + mallinfo2().hblkhd'],
                         capture_output=True, text=True, timeout=120).stdout
    values = re.findall(r'^\$\d+ = (\d+)', out, re.MULTILINE)
    return (int(values[0]), int(values[1])) if len(values) == 2 else (None, None)


def reopen(road):
    road.close_edit_window()
    road.editor.click_widget('widgetPreview')
    road.editor.find('CKSTimeLineWidget', timeout=120)
    wait_for('the reopened clips', lambda: len(road.main_clips()) == 2, 60)


def measure(editor):
    arenas, in_use = malloc_state(editor.pid)
    return {'resident (MiB)': editor.resident_kib() / 1024, 'threads': thread_count(editor.pid),
            'arenas': arenas, 'in use (MiB)': in_use / 2**20 if in_use is not None else None}


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument('editor')
    parser.add_argument('plugins')
    parser.add_argument('--reopens', type=int, default=15)
    arguments = parser.parse_args()
    editor = Editor(arguments.editor, arguments.plugins)
    road = Road(editor, with_edit_area=True)
    media.make_source(road.source)
    editor.start_desktop()
    rows = []
    try:
        for step in (road.start_to_home, road.new_draft, road.import_clip,
                     road.drag_to_main_track, road.split_at_5s,
                     road.raise_brightness_on_second_part, road.drop_default_caption):
            step()
        road.play_until_the_label_shows(3)
        rows.append(('first open', measure(editor)))
        for number in range(1, arguments.reopens + 1):
            reopen(road)
            road.play_until_the_label_shows(3)
            rows.append(('reopen %d' % number, measure(editor)))
            print('%-11s %s' % rows[-1], flush=True)
        editor.screenshot('last-reopen')
        editor.stop()
        shutil.rmtree(editor.work, ignore_errors=True)
    except (RoadFailure, subprocess.CalledProcessError) as failure:
        print('reopen memory: %s; kept in %s' % (failure, editor.keep_evidence()),
              file=sys.stderr)
        return 1
    finally:
        editor.stop()
    columns = list(rows[0][1])
    print('| open | ' + ' | '.join(columns) + ' |')
    print('|---' * (len(columns) + 1) + '|')
    for name, row in rows:
        print('| %s | ' % name + ' | '.join(
            '-' if row[c] is None else '%.0f' % row[c] for c in columns) + ' |')
    return 0


if __name__ == '__main__':
    sys.exit(main())
