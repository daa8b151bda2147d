"""The media side of the road: the source clip made with ffmpeg, and the
checks of what the editor played and wrote, measured with ffmpeg and numpy."""

import json
import math
import subprocess

import numpy as np

SOURCE_SECONDS = 20
SOURCE_FPS = 25
TONE_HZ = 1000
AUDIO_RATE = 48000


def make_source(path):
    subprocess.run(
        ['ffmpeg', '-loglevel', 'error', '-y',
         '-f', 'lavfi', '-i', 'testsrc2=s=1280x720:r=%d:d=%d' % (SOURCE_FPS, SOURCE_SECONDS),
         '-f', 'lavfi', '-i', 'sine=f=%d:r=%d:d=%d' % (TONE_HZ, AUDIO_RATE, SOURCE_SECONDS),
         '-c:v', 'libx264', '-preset', 'ultrafast', '-pix_fmt', 'yuv420p',
         '-c:a', 'aac', '-shortest', path], check=True)


def probe(path):
    """Codec, size, frame rate and duration of the first video and audio streams."""
    out = subprocess.run(['ffprobe', '-v', 'error', '-show_streams', '-show_format',
                          '-of', 'json', path], check=True, capture_output=True,
                         text=True).stdout
    info = json.loads(out)
    streams = {s['codec_type']: s for s in reversed(info['streams'])}
    video, audio = streams.get('video', {}), streams.get('audio', {})
    num, den = (int(v) for v in video.get('avg_frame_rate', '0/1').split('/'))
    return {
        'video_codec': video.get('codec_name'),
        'audio_codec': audio.get('codec_name'),
        'width': video.get('width'),
        'height': video.get('height'),
        'fps': num / den if den else 0.0,
        'duration': float(video.get('duration') or info['format'].get('duration', 0)),
    }


def luma_at(path, seconds, fps, width=1920, height=1080):
    """The frame shown at `seconds` of a file of `fps` frames a second (the last
    one starting at or before it), scaled to width x height, as 8-bit luma."""
    start = math.floor(seconds * fps + 1e-6) / fps
    # A hair before its start: ffmpeg gives the first frame at or after the time.
    raw = subprocess.run(
        ['ffmpeg', '-loglevel', 'error', '-ss', '%.4f' % max(start - 0.001, 0), '-i', path,
         '-frames:v', '1', '-vf', 'scale=%d:%d:flags=bicubic' % (width, height),
         '-pix_fmt', 'gray', '-f', 'rawvideo', '-'], check=True, capture_output=True).stdout
    if len(raw) != width * height:
        raise ValueError('no frame at %.2f s of %s' % (seconds, path))
    return np.frombuffer(raw, np.uint8).reshape(height, width).astype(np.float64)


def image_luma(path, width=1920, height=1080):
    """The luma of an RGB picture by the BT.709 weights over the full range, as
    luma_at reads the exported file's, scaled to width x height."""
    raw = subprocess.run(
        ['ffmpeg', '-loglevel', 'error', '-i', path, '-frames:v', '1', '-vf',
         'scale=%d:%d:flags=bicubic:out_color_matrix=bt709:out_range=pc' % (width, height),
         '-pix_fmt', 'gray', '-f', 'rawvideo', '-'], check=True, capture_output=True).stdout
    if len(raw) != width * height:
        raise ValueError('no picture in %s' % path)
    return np.frombuffer(raw, np.uint8).reshape(height, width).astype(np.float64)


def psnr(a, b):
    mse = np.mean((a - b) ** 2)
    return float('inf') if mse == 0 else 10 * np.log10(255.0 ** 2 / mse)


def raised_share(ours, theirs, levels=60):
    """The share of the middle of the picture (the centre half across, the
    centre 30 % down, where a default caption stands) that `ours` shows more
    than `levels` brighter than `theirs`: white text over the picture."""
    height, width = ours.shape
    middle = (slice(int(height * 0.35), int(height * 0.65)),
              slice(int(width * 0.25), int(width * 0.75)))
    return float(np.mean(ours[middle] - theirs[middle] > levels))


def mono_samples(path, start, seconds):
    raw = subprocess.run(
        ['ffmpeg', '-loglevel', 'error', '-ss', '%.3f' % start, '-t', '%.3f' % seconds,
         '-i', path, '-vn', '-ac', '1', '-ar', str(AUDIO_RATE), '-f', 's16le', '-'],
        check=True, capture_output=True).stdout
    return np.frombuffer(raw, np.int16).astype(np.float64)


def best_correlation(a, b, max_lag=2400):
    """Pearson correlation of two signals at the best shift within max_lag samples,
    in steps of 4 (the encoder's priming delay shifts AAC audio by a few
    milliseconds). The products at every shift come from one FFT and the
    shifted windows' sums from running sums: one correlation per shift would
    take seconds."""
    length = min(len(a), len(b)) - 2 * max_lag
    if length <= AUDIO_RATE:
        return 0.0
    reference = a[max_lag:max_lag + length]
    span = b[:length + 2 * max_lag]
    size = 1 << int(np.ceil(np.log2(len(span) + length)))
    products = np.fft.irfft(np.fft.rfft(span, size) * np.conj(np.fft.rfft(reference, size)),
                            size)
    starts = np.arange(0, 2 * max_lag + 1, 4)
    sums = np.concatenate(([0.0], np.cumsum(span)))
    squares = np.concatenate(([0.0], np.cumsum(span * span)))
    window_sums = sums[starts + length] - sums[starts]
    window_squares = squares[starts + length] - squares[starts]
    centred = reference - reference.mean()
    covariances = products[starts] - window_sums * reference.mean()
    variances = (window_squares - window_sums ** 2 / length) * np.dot(centred, centred)
    with np.errstate(divide='ignore', invalid='ignore'):
        correlations = covariances / np.sqrt(variances)
    # A silent window has no correlation at all.
    return float(np.max(np.where(np.isfinite(correlations), correlations, -1.0), initial=-1.0))


def tone_over_rest_db(raw_path, rate=AUDIO_RATE, frame=2048):
    """How far the tone's band stands over the rest of the spectrum in a
    recording of interleaved stereo s16 samples, in dB (the median over the
    frames that sound throughout: a loaded machine may leave gaps, which say
    nothing of what was played), and the share of the played span that was
    silent; None when nothing sounded."""
    samples = np.fromfile(raw_path, np.int16).astype(np.float64)
    mono = samples[: len(samples) // 2 * 2].reshape(-1, 2).mean(axis=1)
    frames = mono[: len(mono) // frame * frame].reshape(-1, frame)
    quiet = np.abs(frames).max(axis=1) < 200
    sounding = frames[~quiet]
    if len(sounding) < 4:
        return None, 1.0
    power = np.abs(np.fft.rfft(sounding * np.hanning(frame), axis=1)) ** 2
    freqs = np.fft.rfftfreq(frame, 1.0 / rate)
    band = np.abs(freqs - TONE_HZ) < 3 * rate / frame
    ratios = power[:, band].sum(axis=1) / np.maximum(power[:, ~band].sum(axis=1), 1e-9)
    played = np.where(~quiet)[0]
    silent_share = float(quiet[played[0]:played[-1] + 1].mean())
    return float(np.median(10 * np.log10(ratios))), silent_share
