"""Drives the real editor as a user would: real X events through xdotool under
an X server with openbox, sound into a private PulseAudio null sink, and the
widget probe plug-in (loaded into the editor by Qt) telling where widgets are.
Every step leaves a screenshot; a failed step keeps them with the daily log."""

import os
import shutil
import signal
import socket
import subprocess
import tempfile
import time


class RoadFailure(Exception):
    pass


def poll(check, timeout, interval=0.25):
    """Polls check() until it returns something true, which it returns;
    None after the timeout."""
    end = time.monotonic() + timeout
    while True:
        value = check()
        if value:
            return value
        if time.monotonic() > end:
            return None
        time.sleep(interval)


def wait_for(what, check, timeout=60.0, interval=0.25):
    """Polls check() until it returns something true; fails after timeout."""
    value = poll(check, timeout, interval)
    if not value:
        raise RoadFailure('timed out after %.0f s waiting for %s' % (timeout, what))
    return value


def run(*command, **options):
    return subprocess.run(command, check=True, capture_output=True, text=True, **options).stdout


class Rect:
    def __init__(self, x, y, width, height):
        self.x, self.y, self.width, self.height = x, y, width, height

    @property
    def centre(self):
        return self.x + self.width // 2, self.y + self.height // 2

    def __repr__(self):
        return 'Rect(%d, %d, %d, %d)' % (self.x, self.y, self.width, self.height)


class Editor:
    """The editor process with its own home, sound server and widget probe."""

    def __init__(self, binary, plugin_dir):
        self.binary = binary
        self.plugin_dir = plugin_dir
        self.work = tempfile.mkdtemp(prefix='ks-road-')
        self.shots = os.environ.get('KS_KEEP_SHOTS') or os.path.join(self.work, 'shots')
        self.probe_path = os.path.join(self.work, 'probe.sock')
        self.pulse_path = os.path.join(self.work, 'pulse.sock')
        self.processes = {}
        self.step_number = 0
        for folder in (self.shots, os.path.join(self.work, 'run'),
                       os.path.join(self.work, 'pulse')):
            os.makedirs(folder, exist_ok=True)
        os.chmod(os.path.join(self.work, 'run'), 0o700)
        self.env = dict(os.environ)
        self.env.update({
            'XDG_RUNTIME_DIR': os.path.join(self.work, 'run'),
            'PULSE_SERVER': 'unix:' + self.pulse_path,
            'PULSE_RUNTIME_PATH': os.path.join(self.work, 'pulse'),
            'PULSE_STATE_PATH': os.path.join(self.work, 'pulse'),
            'PULSE_COOKIE': os.path.join(self.work, 'pulse', 'cookie'),
        })
        for name in ('QT_QPA_PLATFORMTHEME', 'QT_QPA_PLATFORM', 'QT_STYLE_OVERRIDE'):
            self.env.pop(name, None)
        self.homes = 0
        self.new_home()

    def new_home(self):
        """Gives the next editor started an untouched home folder, as a user
        starting the editor for the first time has."""
        self.homes += 1
        self.home = os.path.join(self.work, 'home' if self.homes == 1 else 'home%d' % self.homes)
        os.makedirs(self.home)
        self.env.update({'HOME': self.home,
                         'XDG_CONFIG_HOME': os.path.join(self.home, '.config')})
        with open(os.path.join(self.home, '.asoundrc'), 'w') as config:
            config.write('pcm.!default {\n  type pulse\n  device "road_sink"\n}\n'
                         'ctl.!default {\n  type pulse\n}\n')

    # Processes ------------------------------------------------------------

    def spawn(self, name, command, env=None, stdout=None):
        log = open(os.path.join(self.work, name + '.log'), 'w')
        self.processes[name] = subprocess.Popen(
            command, env=env or self.env, stdout=stdout or log, stderr=log,
            start_new_session=True)
        return self.processes[name]

    def end(self, name):
        process = self.processes.pop(name, None)
        if process and process.poll() is None:
            process.send_signal(signal.SIGTERM)
            try:
                process.wait(10)
            except subprocess.TimeoutExpired:
                process.kill()
                process.wait()

    def start_desktop(self):
        self.spawn('openbox', ['openbox'])
        self.spawn('pulseaudio', [
            'pulseaudio', '-n', '--daemonize=no', '--exit-idle-time=-1',
            '--use-pid-file=no', '--disable-shm=yes',
            '--load=module-null-sink sink_name=road_sink rate=48000 channels=2',
            '--load=module-native-protocol-unix auth-anonymous=1 socket=' + self.pulse_path])
        wait_for('the window manager', lambda: self.running('openbox') and subprocess.run(
            ['xprop', '-root', '_NET_SUPPORTING_WM_CHECK'], capture_output=True,
            text=True).stdout.find('window id') >= 0, 60)
        wait_for('the sound server', lambda: os.path.exists(self.pulse_path), 30)

    def running(self, name):
        """True while the helper process runs; when it has ended, fails with
        the end of its log, which says why."""
        process = self.processes[name]
        if process.poll() is None:
            return True
        with open(os.path.join(self.work, name + '.log'), errors='replace') as log:
            raise RoadFailure('%s ended (exit %s): %s' % (
                name, process.returncode, log.read()[-2000:].strip() or 'no output'))

    def start(self):
        env = dict(self.env)
        env.update({'QT_PLUGIN_PATH': self.plugin_dir,
                    'QT_QPA_GENERIC_PLUGINS': 'kswidgetprobe',
                    'KS_WIDGET_PROBE_SOCKET': self.probe_path})
        self.spawn('editor', [self.binary], env=env)

    @property
    def pid(self):
        return self.processes['editor'].pid

    def alive(self):
        editor = self.processes.get('editor')
        if editor is None or editor.poll() is not None:
            raise RoadFailure('the editor ended (exit %s)' %
                              (editor.returncode if editor else '?'))

    def resident_kib(self):
        with open('/proc/%d/status' % self.pid) as status:
            for line in status:
                if line.startswith('VmRSS:'):
                    return int(line.split()[1])
        return 0

    def stop(self):
        for name in list(self.processes):
            self.end(name)

    # The probe ------------------------------------------------------------

    def ask(self, question):
        self.alive()
        try:
            with socket.socket(socket.AF_UNIX, socket.SOCK_STREAM) as connection:
                connection.settimeout(10)
                connection.connect(self.probe_path)
                connection.sendall((question + '\n').encode())
                answer = b''
                while not answer.endswith(b'\n'):
                    chunk = connection.recv(4096)
                    if not chunk:
                        break
                    answer += chunk
        except OSError:
            return 'none'
        return answer.decode().rstrip('\n')

    def count(self, name):
        answer = self.ask('count ' + name)
        return int(answer) if answer.isdigit() else 0

    def rect(self, name, index=0):
        answer = self.ask('rect %s %d' % (name, index))
        if answer == 'none' or answer.startswith('error'):
            return None
        x, y, width, height, window, x_inside, y_inside = (int(v) for v in answer.split())
        # Where the X server has the window: Qt may not know where the window
        # manager put a frameless dialog.
        placed = subprocess.run(['xwininfo', '-id', str(window)], capture_output=True,
                                text=True).stdout
        corner = {}
        for line in placed.splitlines():
            name, _, value = line.strip().partition(':')
            if name in ('Absolute upper-left X', 'Absolute upper-left Y'):
                corner[name[-1]] = int(value)
        if len(corner) == 2:
            x, y = corner['X'] + x_inside, corner['Y'] + y_inside
        return Rect(x, y, width, height)

    def text(self, name, index=0):
        answer = self.ask('text %s %d' % (name, index))
        return None if answer == 'none' else answer

    def find(self, name, index=0, timeout=60):
        return wait_for('widget "%s"' % name, lambda: self.rect(name, index), timeout)

    def all_rects(self, name):
        return [self.rect(name, i) for i in range(self.count(name))]

    # Input ----------------------------------------------------------------

    def move_to(self, point):
        """Moves the pointer and waits until the X server has it there. When
        it already is there, xdotool's --sync would wait some 15 s for a
        motion that never comes (while the editor goes on, playing say)."""
        if run('xdotool', 'getmouselocation').split()[:2] == ['x:%d' % point[0],
                                                               'y:%d' % point[1]]:
            return
        run('xdotool', 'mousemove', '--sync', str(point[0]), str(point[1]))

    def click(self, point):
        self.move_to(point)
        run('xdotool', 'click', '1')

    def click_widget(self, name, index=0, timeout=60):
        self.click(self.find(name, index, timeout).centre)

    def drag(self, start, end, steps=12):
        """Press, move in steps (past Qt's drag threshold), release."""
        self.move_to(start)
        run('xdotool', 'mousedown', '1')
        for step in range(1, steps + 1):
            self.move_to((start[0] + (end[0] - start[0]) * step // steps,
                          start[1] + (end[1] - start[1]) * step // steps))
            time.sleep(0.1)
        time.sleep(0.3)
        run('xdotool', 'mouseup', '1')

    def type_text(self, text):
        run('xdotool', 'type', '--delay', '30', '--', text)

    def key(self, *keys):
        run('xdotool', 'key', '--delay', '80', *keys)

    # Record ---------------------------------------------------------------

    def screenshot(self, name):
        self.step_number += 1
        path = os.path.join(self.shots, '%02d-%s.png' % (self.step_number, name))
        subprocess.run(['import', '-window', 'root', path], capture_output=True)
        return path

    def keep_evidence(self):
        """On failure: the screenshots and the editor's daily log stay."""
        for root, _, files in os.walk(self.home):
            for name in files:
                if name.endswith('.log'):
                    shutil.copy(os.path.join(root, name), self.shots)
        for name in ('editor.log',):
            path = os.path.join(self.work, name)
            if os.path.exists(path):
                shutil.copy(path, self.shots)
        return self.shots
