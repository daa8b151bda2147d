#!/usr/bin/python3
"""A new user's road through the real editor, under an X server (Xvfb)
with openbox: a new draft, a clip imported through the file dialog and dragged
onto the main track, played with sound, trimmed, split, and exported.
Prints the figures of the road (start-up, import, export beside ffmpeg,
memory). Usage: editor_road_test.py <reelwright_beta> <plug-in folder>
[--no-with-edit-area] [--with-reopen]; the first leaves out the steps that use
the edit area beside the timeline (brightness in the adjust panel, a caption
with typed text), the second saves, closes to the home window, reopens and
saves again."""

import argparse
import difflib
import filecmp
import glob
import json
import os
import shutil
import subprocess
import sys
import time
import xml.etree.ElementTree as ET

# The helpers are imported from the source tree, which stays free of caches.
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import road_media as media  # noqa: E402
from road_driver import Editor, RoadFailure, poll, wait_for  # noqa: E402

TRIMMED_SECONDS = 15
SPLIT_SECONDS = 5
CAPTION_SECONDS = 2
EXPORT_NAME = 'road_export'
# A clip widget is its body, one pixel row per unit of time, between two
# trim handles of this width.
HANDLE_WIDTH = 10
EXPORT_FPS = 30
# Frames 30, 150 and 300 start together with a source frame (at 1 s, 5 s and
# 10 s), the others inside one.
EXPORT_SAMPLE_TIMES = [frame / EXPORT_FPS
                       for frame in (13, 30, 31, 47, 95, 127, 199, 271, 300, 383, 443)]
CAPTION_TEXT = 'Road caption'
# The least share of the middle of the picture the caption's text covers.
CAPTION_SHARE = 0.01
# The raised brightness lifts the second part's mean luma by at least this
# many 8-bit levels.
BRIGHTER_LEVELS = 5


def wait_for_gone(editor, name, timeout):
    return poll(lambda: not editor.rect(name), timeout)


def seconds_of(label):
    """Seconds shown by a time label "hh:mm:ss" (or "mm:ss")."""
    total = 0
    for part in label.split(':')[:3]:
        total = total * 60 + int(part)
    return total


class Road:
    def __init__(self, editor, with_edit_area, draft_frames=None):
        self.editor = editor
        self.draft_frames = draft_frames
        self.with_edit_area = with_edit_area
        self.source = os.path.join(editor.work, 'source.mp4')
        self.figures = {}
        self.origin_x = 0
        self.pixels_per_second = 0.0
        self.exported = None
        self.caption_end = CAPTION_SECONDS

    # Where things are -------------------------------------------------------

    def main_row(self):
        """The main track's row: the track row level with its audio switch."""
        switch = self.editor.find('CKSMainTrackAudioSwitch')
        y = switch.centre[1]
        for row in self.editor.all_rects('trackWidget'):
            if row and row.y <= y < row.y + row.height:
                return row
        raise RoadFailure('no track row beside the main track audio switch at y=%d' % y)

    def main_clips(self):
        """The clip bodies on the main row; the transition markers between
        them (shown while neither neighbour is selected) are no clips."""
        row = self.main_row()
        markers = {(m.x, m.y) for m in self.editor.all_rects('CKSTransitionClipWidget') if m}
        clips = [c for c in self.editor.all_rects('CKSClipWidget')
                 if c and row.y <= c.centre[1] < row.y + row.height
                 and (c.x, c.y) not in markers]
        return sorted(clips, key=lambda c: c.x)

    def x_at(self, seconds):
        return int(round(self.origin_x + seconds * self.pixels_per_second))

    def seconds_long(self, clip):
        return (clip.width - 2 * HANDLE_WIDTH) / self.pixels_per_second

    def needle_to(self, seconds):
        """Moves the needle with the keys to the first frame the time label
        shows as `seconds`: back to the clip's start, then frame by frame."""
        shown = lambda: seconds_of(self.editor.text('label_text_color') or '0')
        for _ in range(10):
            if shown() == 0:
                break
            self.editor.key('Up')
            time.sleep(0.5)
        if shown() != 0:
            raise RoadFailure('the needle did not go back to the start')
        for _ in range(200):
            if shown() >= seconds - 1:
                break
            self.editor.key(*['Right'] * 5)
        for _ in range(100):
            if shown() >= seconds:
                break
            self.editor.key('Right')
            time.sleep(0.2)
        if shown() != seconds:
            raise RoadFailure('the needle went to %s' % self.editor.text('label_text_color'))

    def draft_project(self):
        folder = os.path.join(self.editor.home, 'Documents', 'PloverVideoProjects')
        with open(os.path.join(folder, 'draftInfo.json')) as index:
            draft_id = json.load(index)['draftInfos'][0]['id']
        return os.path.join(folder, draft_id, 'project.xml')

    def close_edit_window(self):
        self.editor.click_widget('btn_close')
        self.editor.find('btnVideoNew', timeout=60)

    # The steps --------------------------------------------------------------

    def start_to_home(self):
        started = time.monotonic()
        self.editor.start()
        self.editor.find('btnVideoNew', timeout=120)
        self.editor.find('start_window')
        self.figures['start to home window (s)'] = time.monotonic() - started

    def new_draft(self):
        self.editor.click_widget('btnVideoNew')
        width, height = (int(v) for v in
                         subprocess.run(['xdotool', 'getdisplaygeometry'], check=True,
                                        capture_output=True, text=True).stdout.split())

        def maximised():
            window = self.editor.rect('CKSMainEditWindow')
            return window and window.width >= width - 2 and window.height >= height * 0.9

        wait_for('the edit window maximised', maximised, 120)
        self.editor.find('CKSTimeLineWidget')

    def import_clip(self):
        tiles_before = self.editor.count('CKSIconItem')
        self.editor.click_widget('item_import_icon')
        # On a busy machine the dialog can show before the window manager
        # gives it the focus, and the keys go elsewhere: type until the
        # field holds the path.
        for _ in range(5):
            self.editor.click_widget('fileNameEdit', timeout=60)
            self.editor.key('ctrl+a')
            self.editor.type_text(self.source)
            if poll(lambda: self.editor.text('fileNameEdit') == self.source, 10):
                break
        else:
            raise RoadFailure('the file dialog\'s name field never took the typed path')
        self.editor.screenshot('file-dialog')
        self.editor.key('Return')
        imported = time.monotonic()
        # A completion list open under the typed path takes the first Return;
        # a dialog that lost the focus takes none until clicked again.
        for _ in range(5):
            if wait_for_gone(self.editor, 'fileNameEdit', 10):
                break
            field = self.editor.rect('fileNameEdit')
            if field:
                self.editor.click(field.centre)
            self.editor.key('Return')
        else:
            raise RoadFailure('the file dialog did not accept the typed path')
        wait_for('the imported clip\'s tile',
                 lambda: self.editor.count('CKSIconItem') > tiles_before, 120)
        self.figures['import to first frame on its tile (s)'] = time.monotonic() - imported

    def drag_to_main_track(self):
        tiles = [t for t in self.editor.all_rects('CKSIconItem') if t]
        import_tile = self.editor.rect('item_import_icon')
        # The newest tile: the one that is not the import tile, last in order.
        media_tiles = [t for t in tiles if not (import_tile and t.x <= import_tile.x
                                                < t.x + t.width and t.y <= import_tile.y
                                                < t.y + t.height)]
        if not media_tiles:
            raise RoadFailure('no media tile to drag')
        tile = media_tiles[-1]
        row = self.main_row()
        self.editor.drag(tile.centre, (row.x + 40, row.centre[1]), steps=20)
        clips = wait_for('the clip on the main track', self.main_clips, 60)
        self.origin_x = clips[0].x + HANDLE_WIDTH
        self.pixels_per_second = (clips[0].width - 2 * HANDLE_WIDTH) / media.SOURCE_SECONDS

    def play_until_the_label_shows(self, labels):
        """Plays until the time label has shown this many different times,
        then pauses; the times it showed, in order."""
        seen = []

        def advanced():
            label = self.editor.text('label_text_color')
            if label and (not seen or seen[-1] != label):
                seen.append(label)
            return len(seen) >= labels

        self.editor.click_widget('btnPlay')
        wait_for('the time label to advance', advanced, 60)
        self.editor.click_widget('btnPlay')
        return seen

    def play(self):
        recording = os.path.join(self.editor.work, 'played.raw')
        self.editor.spawn('parec', ['parec', '--device=road_sink.monitor', '--format=s16le',
                                    '--rate=%d' % media.AUDIO_RATE, '--channels=2', '--raw'],
                          stdout=open(recording, 'wb'))
        time.sleep(0.5)
        seen = self.play_until_the_label_shows(4)
        time.sleep(0.5)
        self.editor.end('parec')
        if seconds_of(seen[-1]) <= seconds_of(seen[0]):
            raise RoadFailure('the time label went %s' % ' -> '.join(seen))
        tone, silent_share = media.tone_over_rest_db(recording)
        print('  time label: %s; tone %s dB over the rest; %.0f%% of the played span silent' %
              (' -> '.join(seen), tone, 100 * silent_share))
        if tone is None or tone < 20:
            raise RoadFailure('the recording does not hold the tone (%s dB)' % tone)
        self.figures['memory after the first playback (MiB)'] = self.editor.resident_kib() / 1024

    def trim_right_to_15s(self):
        clip = self.main_clips()[0]
        y = clip.centre[1]
        self.editor.click((clip.x + clip.width // 2, y))
        clip = self.main_clips()[0]
        grip = HANDLE_WIDTH // 2
        self.editor.drag((clip.x + clip.width - grip, y), (self.x_at(TRIMMED_SECONDS) + grip, y))

        def trimmed():
            clips = self.main_clips()
            return clips and abs(self.seconds_long(clips[0]) - TRIMMED_SECONDS) < 0.2

        wait_for('the clip trimmed to %d s' % TRIMMED_SECONDS, trimmed, 30)

    def split_at_5s(self):
        clip = self.main_clips()[0]
        self.editor.click((clip.x + clip.width // 2, clip.centre[1]))
        self.needle_to(SPLIT_SECONDS)
        self.editor.key('u')
        clips = wait_for('two clips after the split', lambda: len(self.main_clips()) == 2
                         and self.main_clips(), 30)
        first = self.seconds_long(clips[0])
        if abs(first - SPLIT_SECONDS) > 0.2:
            raise RoadFailure('the split fell at %.2f s' % first)

    def click_titled(self, name, title):
        """Clicks the shown widget of that name whose text is the title
        (tab buttons share a name)."""
        def titled():
            for index in range(self.editor.count(name)):
                if (self.editor.text(name, index) or '').strip() == title:
                    rect = self.editor.rect(name, index)
                    if rect:
                        return rect
            return None

        self.editor.click(wait_for('the "%s" %s' % (title, name), titled, 30).centre)

    def raise_brightness_on_second_part(self):
        second = self.main_clips()[1]
        self.editor.click(second.centre)
        self.click_titled('btn_12px', 'Adjust')
        slider = self.editor.find('slider_Brightness', timeout=30)
        self.editor.drag((slider.x + slider.width // 2, slider.centre[1]),
                         (slider.x + slider.width * 3 // 4, slider.centre[1]))

    def drop_default_caption(self):
        self.click_titled('browserPanelToolButton', 'Caption')
        tile = wait_for('a caption tile', lambda: next(
            (rect for rect in self.editor.all_rects('CKSIconItem') if rect), None), 60)
        row = self.main_row()
        self.editor.drag(tile.centre, (self.x_at(CAPTION_SECONDS), row.y - row.height // 2),
                         steps=20)
        self.editor.click_widget('textEdit', timeout=30)
        self.editor.key('ctrl+a')
        self.editor.type_text(CAPTION_TEXT)
        # The caption's default length: where the needle test sees it end.
        self.caption_end = CAPTION_SECONDS + 3

    def export(self):
        self.editor.click_widget('btn_purple')
        self.editor.click_widget('lineEdit', timeout=60)
        self.editor.key('ctrl+a')
        self.editor.type_text(EXPORT_NAME)
        folder = self.editor.text('lineEdit_Path')
        if not folder:
            raise RoadFailure('the export dialog shows no folder')
        self.editor.screenshot('export-dialog')
        started = time.monotonic()
        self.editor.click_widget('btn_Export')
        progress = set()

        def finished():
            value = self.editor.text('progressBar')
            if value and value.isdigit() and 0 < int(value) < 100:
                progress.add(int(value))
            info = self.editor.text('label_info') or ''
            if info and info != 'finised' and not self.editor.rect('progressBar'):
                # The end hides the bar and writes the outcome in one step,
                # which may fall between the two questions: ask again.
                info = self.editor.text('label_info') or ''
                if info != 'finised':
                    raise RoadFailure('the export ended with "%s"' % info)
            return info == 'finised'

        wait_for('"finised"', finished, 900, interval=0.2)
        self.figures['export wall time (s)'] = time.monotonic() - started
        print('  progress seen at %d values from %s%% to %s%%' %
              (len(progress), min(progress, default='-'), max(progress, default='-')))
        if len(progress) < 2:
            raise RoadFailure('progress seen %d times before "finised"' % len(progress))
        files = glob.glob(os.path.join(folder, EXPORT_NAME + '*'))
        if not files:
            raise RoadFailure('no exported file in %s' % folder)
        self.exported = max(files, key=os.path.getmtime)
        self.editor.screenshot('export-finished')
        self.editor.click_widget('btn_closeDlg')
        self.time_ffmpeg_alike()

    def time_ffmpeg_alike(self):
        started = time.monotonic()
        subprocess.run(['ffmpeg', '-loglevel', 'error', '-y', '-i', self.source,
                        '-t', str(TRIMMED_SECONDS), '-vf', 'scale=1920:1080,fps=30',
                        '-c:v', 'libx264', '-c:a', 'aac',
                        os.path.join(self.editor.work, 'ffmpeg.mp4')], check=True)
        self.figures['ffmpeg transcoding alike (s)'] = time.monotonic() - started

    def check_file(self):
        info = media.probe(self.exported)
        print('  %s' % info)
        expected = {'video_codec': 'h264', 'audio_codec': 'aac', 'width': 1920, 'height': 1080}
        wrong = {k: info[k] for k, v in expected.items() if info[k] != v}
        if abs(info['fps'] - EXPORT_FPS) > 0.01:
            wrong['fps'] = info['fps']
        if abs(info['duration'] - TRIMMED_SECONDS) > 1 / EXPORT_FPS:
            wrong['duration'] = info['duration']
        failures = ['%s is %s' % item for item in wrong.items()]
        plain = [t for t in EXPORT_SAMPLE_TIMES if t < SPLIT_SECONDS and
                 not (self.with_edit_area and CAPTION_SECONDS <= t < self.caption_end)]
        second = [t for t in EXPORT_SAMPLE_TIMES if t > SPLIT_SECONDS]
        for t in plain + ([] if self.with_edit_area else second):
            value = media.psnr(self.exported_luma(t), media.luma_at(self.source, t,
                                                                    media.SOURCE_FPS))
            print('  %.3f s: %.1f dB luma PSNR against the source' % (t, value))
            if value < 32:
                failures.append('%.1f dB at %.3f s' % (value, t))
        if self.with_edit_area:
            for t in EXPORT_SAMPLE_TIMES:
                if not CAPTION_SECONDS <= t < self.caption_end:
                    continue
                # The caption's bold white text: about 3.7 % of the middle.
                share = media.raised_share(self.exported_luma(t),
                                           media.luma_at(self.source, t, media.SOURCE_FPS))
                print('  %.3f s: %.1f %% of the middle shows the caption' % (t, 100 * share))
                if share < CAPTION_SHARE:
                    failures.append('no caption at %.1f s' % t)
            for t in second:
                ours = self.exported_luma(t).mean()
                theirs = media.luma_at(self.source, t, media.SOURCE_FPS).mean()
                print('  %.3f s: mean luma %.1f against the source\'s %.1f' % (t, ours, theirs))
                # The encoder alone moves the mean by a fraction of a level.
                if ours < theirs + BRIGHTER_LEVELS:
                    failures.append('not brighter at %.1f s' % t)
        correlation = media.best_correlation(
            media.mono_samples(self.source, 0, TRIMMED_SECONDS),
            media.mono_samples(self.exported, 0, TRIMMED_SECONDS))
        print('  audio correlation with the source: %.4f' % correlation)
        if correlation < 0.99:
            failures.append('audio correlation %.4f' % correlation)
        if failures:
            raise RoadFailure('the exported file: ' + '; '.join(failures))

    def exported_luma(self, seconds):
        return media.luma_at(self.exported, seconds, EXPORT_FPS)

    def save_close_reopen(self):
        project = self.draft_project()
        self.close_edit_window()
        first = os.path.join(self.editor.work, 'first.xml')
        shutil.copy(project, first)
        self.editor.screenshot('home-with-draft')
        self.editor.click_widget('widgetPreview')
        self.editor.find('CKSTimeLineWidget', timeout=120)
        wait_for('the reopened clips', self.main_clips, 60)
        shown = len(self.main_clips())
        print('  reopened: %d clip widgets on the main row' % shown)
        self.editor.screenshot('reopened')
        if shown != 2:
            raise RoadFailure('the reopened main row shows %d clips for 2' % shown)
        self.close_edit_window()
        if not filecmp.cmp(first, project, shallow=False):
            with open(first) as before, open(project) as after:
                changes = difflib.unified_diff(before.readlines(), after.readlines(),
                                               'first save', 'second save', n=0)
                print(''.join(changes))
            raise RoadFailure('the second save differs from the first')
        self.check_saved_timeline(first)

    def check_saved_timeline(self, path):
        tracks = ET.parse(path).getroot().find('timeline/videoTracks').findall('videoTrack')
        clips = [(int(c.get('trimIn')), int(c.get('trimOut')), int(c.get('inPoint')),
                  int(c.get('outPoint'))) for track in tracks
                 for c in track.find('videos').findall('video')
                 if c.get('path') == self.source]
        print('  saved clips (trimIn, trimOut, inPoint, outPoint us): %s' % clips)
        if len(clips) != 2:
            raise RoadFailure('the saved draft holds %d pieces of the clip' % len(clips))
        (in1, out1, start1, end1), (in2, out2, start2, end2) = sorted(clips, key=lambda c: c[2])
        frame = 1_000_000 // 25 + 1
        ok = (in1 == 0 and start1 == 0 and abs(out1 - SPLIT_SECONDS * 1e6) <= 8 * frame and
              in2 == out1 and start2 == end1 and
              abs(out2 - TRIMMED_SECONDS * 1e6) <= 8 * frame)
        if not ok:
            raise RoadFailure('the saved timeline is not the edited one: %s' % clips)

    def second_part_against_engine(self):
        """The exported frames of the second part beside the engine's own
        render of the saved draft at those times."""
        times = [t for t in EXPORT_SAMPLE_TIMES if t > SPLIT_SECONDS]
        prefix = os.path.join(self.editor.work, 'engine')
        run = subprocess.run([self.draft_frames, self.draft_project(), prefix, '1080'] +
                             ['%.6f' % t for t in times], capture_output=True, text=True)
        if run.returncode != 0:
            raise RoadFailure('the draft frames tool failed: %s' % run.stderr.strip())
        failures = []
        for index, t in enumerate(times):
            value = media.psnr(self.exported_luma(t),
                               media.image_luma('%s-%d.png' % (prefix, index)))
            print('  %.3f s: %.1f dB luma PSNR against the engine\'s render' % (t, value))
            if value < 38:
                failures.append('%.1f dB at %.3f s' % (value, t))
        if failures:
            raise RoadFailure('the second part beside the engine: ' + '; '.join(failures))

    def memory_at_end(self):
        self.figures['memory at the end (MiB)'] = self.editor.resident_kib() / 1024


def print_figures(figures):
    """The road's speed and memory figures, judged by hand."""
    for name, value in figures.items():
        print('%s: %.2f' % (name, value))
    if 'ffmpeg transcoding alike (s)' in figures:
        print('export / ffmpeg: %.2fx' % (figures['export wall time (s)'] /
                                         figures['ffmpeg transcoding alike (s)']))
    if 'memory at the end (MiB)' in figures:
        print('memory at the end / after the first playback: %.2fx' % (
            figures['memory at the end (MiB)'] /
            figures['memory after the first playback (MiB)']))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument('editor')
    parser.add_argument('plugins')
    # The edit-area steps run unless --no-with-edit-area leaves them out.
    parser.add_argument('--with-edit-area', action=argparse.BooleanOptionalAction, default=True)
    parser.add_argument('--with-reopen', action='store_true')
    # The tool that renders a saved draft; with it the second part of the
    # export is compared with the engine's own render.
    parser.add_argument('--draft-frames')
    arguments = parser.parse_args()
    if not os.environ.get('DISPLAY'):
        print('editor road test: needs an X display (run it under xvfb-run)', file=sys.stderr)
        return 1

    editor = Editor(arguments.editor, arguments.plugins)
    road = Road(editor, arguments.with_edit_area, arguments.draft_frames)
    steps = [road.start_to_home, road.new_draft, road.import_clip, road.drag_to_main_track,
             road.play, road.trim_right_to_15s, road.split_at_5s]
    if arguments.with_edit_area:
        steps += [road.raise_brightness_on_second_part, road.drop_default_caption]
    steps += [road.export, road.check_file, road.memory_at_end]
    if arguments.with_reopen:
        steps.append(road.save_close_reopen)
    if arguments.draft_frames:
        steps.append(road.second_part_against_engine)
    media.make_source(road.source)
    editor.start_desktop()
    try:
        for step in steps:
            print('step: %s' % step.__name__, flush=True)
            step()
            editor.alive()
            editor.screenshot(step.__name__)
        editor.stop()
        shutil.rmtree(editor.work, ignore_errors=True)
        return 0
    except (RoadFailure, subprocess.CalledProcessError, ValueError) as failure:
        editor.screenshot('failed')
        print('editor road test: %s' % failure, file=sys.stderr)
        print('editor road test: screenshots and logs kept in %s' % editor.keep_evidence(),
              file=sys.stderr)
        return 1
    finally:
        print_figures(road.figures)
        editor.stop()


if __name__ == '__main__':
    sys.exit(main())
