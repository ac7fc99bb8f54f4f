#!/usr/bin/python3
"""Checks the piano sample bank in resources/piano/ (or the folder given).

Fails (exit status 1) unless:
- exactly the expected 66 files are there, each a mono 44.1 kHz Ogg Vorbis stream;
- each file's pitch is its root note: a blind estimate of the fundamental
  (estimate_frequency, over the half second after the attack) lies within
  pitch_tolerance_cents of the root's equal-tempered frequency (A4 = 440 Hz).
  The tolerance is 20 cents in the middle of the keyboard and widens linearly
  to 50 cents at both ends, where a grand piano's stretched tuning puts the
  outer keys up to about 40 cents off equal temperament (this bank measures
  about -20 cents at A0 and +44 at C8); 50 cents is the widest tolerance that
  still makes the root the nearest note.  In the lowest and the highest octave
  the fundamental is weak or its harmonics lie above the recorded band, so an
  estimate there may land one octave off: an estimate exactly one octave off
  within the same tolerance passes and is marked "8va";
- every hard sample is louder than its soft twin, by RMS and by peak, by at
  least MIN_LAYER_GAP_DB.
Prints one line per file with the measurements.

With --self-test it instead shifts every file a semitone down, a semitone up and
an octave up, and fails unless the pitch check rejects every shifted copy (or,
for the octave in the lowest and highest octave, marks it "8va").
"""

import pathlib
import subprocess
import sys
import tempfile
import wave

import numpy as np
from numpy.lib.stride_tricks import sliding_window_view

SAMPLE_RATE = 44100
ANALYSIS_START_S = 0.05      # skip the hammer strike
ANALYSIS_S = 0.5
GRID_LOW_HZ = 20.0
LOWEST_HZ = 25.0             # search range for the fundamental
HIGHEST_HZ = 9000.0
BAND_HZ = 16000.0            # harmonics above this are not looked for
PARTIAL_CENTS = 30
BACKGROUND_CENTS = 300
OCTAVE_AMBIGUOUS_BELOW = 33  # notes below A1
OCTAVE_AMBIGUOUS_ABOVE = 96  # notes above C7
MIN_LAYER_GAP_DB = 3.0

# Every third note from A0 to C8 in both layers, except D3 and C4 (soft only);
# the B of each octave from B0 to B7 in the hard layer only.
BANK = sorted(
    [(n, "hard") for n in range(21, 109, 3) if n not in (45, 60)]
    + [(n, "hard") for n in range(23, 108, 12)]
    + [(n, "soft") for n in range(21, 109, 3)])


def decode(path, workdir):
    wav_path = workdir / (path.stem + ".wav")
    subprocess.run(["oggdec", "-Q", "-b", "16", "-o", str(wav_path), str(path)], check=True)
    with wave.open(str(wav_path)) as w:
        channels, rate = w.getnchannels(), w.getframerate()
        data = np.frombuffer(w.readframes(w.getnframes()), dtype="<i2") / 32768.0
    return channels, rate, data


def log_spectrum_db(x, rate):
    """Magnitude in dB on a 1-cent grid from GRID_LOW_HZ to Nyquist, each cell
    holding the largest FFT bin inside it (so no narrow partial falls between cells)."""
    segment = x[:int(ANALYSIS_S * rate)]
    segment = segment * np.hanning(len(segment))
    size = 1 << 18  # zero-padded: 0.17 Hz per bin
    magnitude = np.abs(np.fft.rfft(segment, size))
    cells = int(1200 * np.log2(rate / 2 / GRID_LOW_HZ))
    bins = (GRID_LOW_HZ * 2 ** (np.arange(cells) / 1200) * size / rate).astype(int)
    return 20 * np.log10(np.maximum.reduceat(magnitude, bins) + 1e-12), magnitude, rate / size


def sliding(values, half_width, reduce):
    padded = np.pad(values, half_width, mode="edge")
    return reduce(sliding_window_view(padded, 2 * half_width + 1), axis=1)


def cell(freq):
    return np.round(1200 * np.log2(np.asarray(freq) / GRID_LOW_HZ)).astype(int)


def estimate_frequency(x, rate):
    """Fundamental frequency, blind over LOWEST_HZ..HIGHEST_HZ.

    A partial counts by its prominence: the strongest level within +-PARTIAL_CENTS
    (room for string inharmonicity and detuned unisons) above the median of that
    same measure over +-BACKGROUND_CENTS, so broadband hammer noise and low
    rumble score about zero.  The coarse estimate maximises a harmonic sum (each
    of the first 16 harmonics inside BAND_HZ adds its prominence minus 10 dB).
    It is then corrected for octave and twelfth errors: a candidate whose
    harmonics outside every d-th are missing is a subharmonic (multiply by d),
    and one whose d-th subharmonic has its own partials is too high (divide)."""
    db, magnitude, bin_hz = log_spectrum_db(x, rate)
    peak = sliding(db, PARTIAL_CENTS, np.max)
    prominence = np.clip(peak - sliding(peak, BACKGROUND_CENTS, np.median), 0, 30)

    candidates = LOWEST_HZ * 2 ** (np.arange(0, 1200 * np.log2(HIGHEST_HZ / LOWEST_HZ), 2) / 1200)
    scores = [np.sum(prominence[cell(f * np.arange(1, min(16, int(BAND_HZ // f)) + 1))] - 10.0)
              for f in candidates]
    f = candidates[int(np.argmax(scores))]

    def mean_prominence(f, harmonics):
        inside = [k * f for k in harmonics if k * f < BAND_HZ]
        return float(np.mean(prominence[cell(inside)])) if inside else 0.0

    for _ in range(8):
        before = f
        for d in (2, 3):
            others = [k for k in range(1, 4 * d + 1) if k % d]
            multiples = [k for k in range(1, 4 * d + 1) if k % d == 0]
            if d * f <= HIGHEST_HZ and mean_prominence(f, others) < 0.25 * mean_prominence(f, multiples):
                f *= d
            elif f / d >= LOWEST_HZ and mean_prominence(f / d, others) >= 0.5 * mean_prominence(f / d, multiples):
                f /= d
        if f == before:
            break

    # Refine on the fundamental's own FFT peak; a bass string's fundamental can be
    # too weak to find, and then the second partial serves.
    k = 1 if prominence[cell(f)] >= 10 else 2
    lo, hi = (int(k * f * 2 ** (s * 50 / 1200) / bin_hz) for s in (-1, 1))
    j = lo + int(np.argmax(magnitude[lo:hi + 1]))
    a, b, c = np.log(magnitude[j - 1:j + 2] + 1e-12)
    return (j + 0.5 * (a - c) / (a - 2 * b + c)) * bin_hz / k


def pitch_tolerance_cents(note):
    return 20.0 + 30.0 * min(1.0, abs(note - 66) / 42)


def pitch_error(x, rate, note):
    """(cents from the root, "8va" or "", failure text or None)."""
    onset = int(np.argmax(np.abs(x) >= 0.1 * np.max(np.abs(x))))
    freq = estimate_frequency(x[onset + int(ANALYSIS_START_S * rate):], rate)
    target = 440.0 * 2 ** ((note - 69) / 12)
    cents = 1200 * np.log2(freq / target)
    tolerance = pitch_tolerance_cents(note)
    if abs(cents) <= tolerance:
        return cents, "", None
    octaves = round(cents / 1200)
    folded = cents - 1200 * octaves
    if (note < OCTAVE_AMBIGUOUS_BELOW or note > OCTAVE_AMBIGUOUS_ABOVE) \
            and abs(octaves) == 1 and abs(folded) <= tolerance:
        return folded, "8va", None
    return cents, "", f"pitch {freq:.2f} Hz is {cents:+.1f} cents from {target:.2f} Hz (tolerance {tolerance:.0f})"


def level_db(value):
    return 20 * np.log10(max(value, 1e-12))


def decoded_bank(folder, failures):
    """Yields (note, layer, path, samples) for each bank file that decodes as mono 44.1 kHz."""
    expected = {f"p{n:03d}_{layer}.ogg" for n, layer in BANK}
    present = {p.name for p in folder.glob("p*.ogg")}
    failures += [f"{name}: missing" for name in sorted(expected - present)]
    failures += [f"{name}: not part of the bank" for name in sorted(present - expected)]
    with tempfile.TemporaryDirectory(prefix="piano-check-") as tmp:
        for note, layer in BANK:
            path = folder / f"p{note:03d}_{layer}.ogg"
            if not path.exists():
                continue
            channels, rate, x = decode(path, pathlib.Path(tmp))
            if channels != 1 or rate != SAMPLE_RATE:
                failures.append(f"{path.name}: {channels} channels at {rate} Hz, want mono {SAMPLE_RATE} Hz")
                continue
            yield note, layer, path, x


def check(folder):
    failures = []
    measured = {}
    for note, layer, path, x in decoded_bank(folder, failures):
        cents, octave, failure = pitch_error(x, SAMPLE_RATE, note)
        if failure:
            failures.append(f"{path.name}: {failure}")
        rms, peak = np.sqrt(np.mean(x * x)), np.max(np.abs(x))
        measured[(note, layer)] = (cents, octave, level_db(rms), level_db(peak), path.stat().st_size)

    print(f"{'root':>4} {'layer':5} {'cents':>7} {'RMS dB':>7} {'peak dB':>7} {'bytes':>6}  hard-soft RMS/peak dB")
    for (note, layer), (cents, octave, rms, peak, size) in sorted(measured.items()):
        gap = ""
        if layer == "soft" and (note, "hard") in measured:
            hard = measured[(note, "hard")]
            rms_gap, peak_gap = hard[2] - rms, hard[3] - peak
            gap = f"  {rms_gap:+.1f} / {peak_gap:+.1f}"
            if rms_gap < MIN_LAYER_GAP_DB or peak_gap < MIN_LAYER_GAP_DB:
                failures.append(f"p{note:03d}: hard layer not louder than soft "
                                f"({rms_gap:+.1f} dB RMS, {peak_gap:+.1f} dB peak)")
        print(f"{note:>4} {layer:5} {cents:+7.1f} {rms:7.1f} {peak:7.1f} {size:6d}{gap} {octave}")
    print(f"{len(measured)} files, {sum(m[4] for m in measured.values())} bytes")
    return failures


def self_test(folder):
    """The pitch check must reject every file played a semitone off, and one played
    an octave off unless it marks it "8va" where that ambiguity is allowed."""
    failures = []
    copies = 0
    for note, layer, path, x in decoded_bank(folder, failures):
        for semitones in (-1, 1, 12):
            # Resampling by the frequency ratio shifts the pitch (and shortens or lengthens the note).
            ratio = 2 ** (semitones / 12)
            shifted = np.interp(np.arange(0, len(x) - 1, ratio), np.arange(len(x)), x)
            cents, octave, failure = pitch_error(shifted, SAMPLE_RATE, note)
            copies += 1
            if failure is None and not (semitones == 12 and octave):
                failures.append(f"{path.name} shifted by {semitones:+d} semitones passes "
                                f"the pitch check ({cents:+.1f} cents)")
    print(f"self-test: {copies - len(failures)} of {copies} shifted copies rejected or marked 8va")
    return failures


def main(argv):
    run = self_test if "--self-test" in argv else check
    folders = [a for a in argv if not a.startswith("--")]
    folder = pathlib.Path(folders[0]) if folders else pathlib.Path(__file__).resolve().parents[2] / "resources" / "piano"
    failures = run(folder)
    for failure in failures:
        print("FAIL:", failure, file=sys.stderr)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
