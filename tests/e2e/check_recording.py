#!/usr/bin/python3
"""Checks a WAV recording of the program: not silent, no NaN or infinity, no clipping, and the
pitches it plays belong to the given pitch classes.

usage: check_recording.py FILE.wav --pitch-classes 0,2,4,7,9 [--min-seconds S]
"""
import argparse
import struct
import sys

import numpy as np


def read_wav(path):
    with open(path, "rb") as f:
        data = f.read()
    if data[:4] != b"RIFF" or data[8:12] != b"WAVE":
        raise ValueError("not a WAV file")
    fmt = None
    samples = None
    pos = 12
    while pos + 8 <= len(data):
        chunk_id, size = struct.unpack_from("<4sI", data, pos)
        body = data[pos + 8:pos + 8 + size]
        if chunk_id == b"fmt ":
            tag, channels, rate, _, _, bits = struct.unpack_from("<HHIIHH", body)
            if tag == 0xFFFE and len(body) >= 26:  # WAVE_FORMAT_EXTENSIBLE: the sub-format decides
                tag = struct.unpack_from("<H", body, 24)[0]
            fmt = (tag, channels, rate, bits)
        elif chunk_id == b"data":
            samples = body
        pos += 8 + size + (size & 1)
    if fmt is None or samples is None:
        raise ValueError("no fmt or data chunk")
    tag, channels, rate, bits = fmt
    if tag == 3 and bits == 32:
        frames = np.frombuffer(samples, dtype="<f4")
    elif tag == 1 and bits == 16:
        frames = np.frombuffer(samples, dtype="<i2") / 32768.0
    elif tag == 1 and bits == 32:
        frames = np.frombuffer(samples, dtype="<i4") / 2147483648.0
    else:
        raise ValueError("unsupported sample format %d/%d bits" % (tag, bits))
    frames = frames[: len(frames) // channels * channels].reshape(-1, channels)
    return frames.astype(np.float64), rate


def frame_pitch(x, rate, low=55.0, high=4500.0, threshold=0.2):
    """Fundamental frequency of one frame by the YIN difference function, or None. The range
    reaches above the top piano key: a ceiling below a note makes YIN report a subharmonic,
    whose pitch class is wrong."""
    max_lag = int(rate / low)
    min_lag = int(rate / high)
    n = len(x) - max_lag
    if n <= max_lag:
        return None
    head = x[:n]
    size = 1 << int(np.ceil(np.log2(len(x) + n)))
    cross = np.fft.irfft(np.fft.rfft(x, size) * np.conj(np.fft.rfft(head, size)), size)[: max_lag + 1]
    squares = np.concatenate(([0.0], np.cumsum(x * x)))
    energy_head = squares[n]
    energy_shifted = squares[np.arange(max_lag + 1) + n] - squares[np.arange(max_lag + 1)]
    diff = energy_head + energy_shifted - 2.0 * cross
    diff[0] = 0.0
    cumulative = np.cumsum(diff[1:])
    cmnd = np.ones_like(diff)
    cmnd[1:] = diff[1:] * np.arange(1, max_lag + 1) / np.maximum(cumulative, 1e-20)
    below = np.nonzero(cmnd[min_lag:] < threshold)[0]
    if len(below) == 0:
        return None
    tau = below[0] + min_lag
    while tau + 1 <= max_lag and cmnd[tau + 1] < cmnd[tau]:
        tau += 1
    if 0 < tau < max_lag:
        a, b, c = cmnd[tau - 1], cmnd[tau], cmnd[tau + 1]
        denominator = a - 2 * b + c
        offset = 0.5 * (a - c) / denominator if denominator != 0 else 0.0
    else:
        offset = 0.0
    return rate / (tau + offset)


def pitch_classes(mono, rate, frame=4096, hop=2048):
    """Pitch class of every loud, clearly pitched frame."""
    frames = [mono[i:i + frame] for i in range(0, len(mono) - frame, hop)]
    loudness = np.array([np.sqrt(np.mean(f * f)) for f in frames])
    if len(frames) == 0 or loudness.max() <= 0:
        return []
    found = []
    for f, level in zip(frames, loudness):
        if level < 0.1 * loudness.max():
            continue
        f0 = frame_pitch(f, rate)
        # Above about 2 kHz the lag is a dozen samples and one sample of error is more than a
        # semitone: such frames say nothing reliable about the pitch class.
        if f0 is None or f0 > 2100.0:
            continue
        midi = 69.0 + 12.0 * np.log2(f0 / 440.0)
        if abs(midi - round(midi)) < 0.3:
            found.append(int(round(midi)) % 12)
    return found


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("wav")
    parser.add_argument("--pitch-classes", required=True)
    parser.add_argument("--min-seconds", type=float, default=2.0)
    args = parser.parse_args()
    allowed = {int(p) for p in args.pitch_classes.split(",")}

    audio, rate = read_wav(args.wav)
    problems = []
    seconds = len(audio) / rate
    print("recording: %.2f s, %d channels, %d Hz" % (seconds, audio.shape[1], rate))
    if seconds < args.min_seconds:
        problems.append("only %.2f s recorded" % seconds)

    finite = np.isfinite(audio)
    if not finite.all():
        problems.append("%d samples are NaN or infinite" % int((~finite).sum()))
    audio = np.where(finite, audio, 0.0)

    peak = float(np.abs(audio).max()) if audio.size else 0.0
    rms = float(np.sqrt(np.mean(audio * audio))) if audio.size else 0.0
    print("peak %.4f, rms %.5f" % (peak, rms))
    if peak < 0.01 or rms < 0.001:
        problems.append("the recording is silent")
    if peak >= 0.999:
        problems.append("the recording clips (peak %.4f)" % peak)

    classes = pitch_classes(audio.mean(axis=1), rate)
    inside = [c for c in classes if c in allowed]
    print("pitched frames: %d, in the scales: %d, pitch classes heard: %s"
          % (len(classes), len(inside), sorted(set(classes))))
    if len(classes) < 10:
        problems.append("too few pitched frames (%d)" % len(classes))
    elif len(inside) < 0.85 * len(classes):
        problems.append("pitches outside the scales: %s" % sorted(set(classes) - allowed))
    if len(set(inside)) < 2:
        problems.append("fewer than two of the scales' pitch classes heard")

    for p in problems:
        print("FAIL: " + p)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
