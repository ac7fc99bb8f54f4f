#!/usr/bin/python3
"""Renders the embedded piano sample bank into resources/piano/.

Source: the "Grand Piano" preset (bank 0, program 0) of the MuseScore General
SoundFont from Debian's package musescore-general-soundfont (MIT licence; the
piano samples are the public-domain "Splendid Grand").  Each root note is
rendered with FluidSynth (reverb and chorus off, 44.1 kHz) at a loud velocity
for the hard layer and a quiet one for the soft layer, mixed to mono, trimmed
of its lead-in silence, cut to a length that shrinks towards the treble, faded
out, and encoded with oggenc.  One gain is applied to the whole set, so the
layers and the notes keep their recorded balance.

Run by hand (scripts/assets/make-piano.sh installs the tools first); the build
only embeds the committed files.  check_piano.py verifies the result.
"""

import pathlib
import shutil
import struct
import subprocess
import sys
import tempfile

import numpy as np

import check_piano

SOUNDFONT = pathlib.Path("/usr/share/sounds/sf3/MuseScore_General_Full.sf3")
SOUNDFONT_LICENCE = pathlib.Path("/usr/share/doc/musescore-general-soundfont/copyright")
SAMPLE_RATE = 44100
VELOCITY = {"hard": 116, "soft": 40}
PEAK_DBFS = -1.0
OGG_QUALITY = "3.5"
LEAD_IN_THRESHOLD_DB = -50.0   # relative to the file's own peak
LEAD_IN_KEEP_S = 0.002         # keep a little of the silence so the attack is intact
RENDER_HOLD_S = 8.0


def sample_length_s(note):
    """Bass notes ring for long; treble notes are short and die out early."""
    t = (note - 21) / (108 - 21)
    return 6.5 - 3.5 * t


def fade_length_s(note):
    return 0.55 * sample_length_s(note)


def write_midi(path, note, velocity):
    """A one-note type-0 MIDI file: program 0, the note held for RENDER_HOLD_S."""
    ticks_per_quarter = 480  # at the default 120 bpm: 960 ticks per second

    def var_len(value):
        out = [value & 0x7F]
        value >>= 7
        while value:
            out.insert(0, (value & 0x7F) | 0x80)
            value >>= 7
        return bytes(out)

    hold = int(RENDER_HOLD_S * 960)
    events = (var_len(0) + bytes([0xC0, 0])
              + var_len(0) + bytes([0x90, note, velocity])
              + var_len(hold) + bytes([0x80, note, 0])
              + var_len(480) + bytes([0xFF, 0x2F, 0]))
    with open(path, "wb") as f:
        f.write(b"MThd" + struct.pack(">IHHH", 6, 0, 1, ticks_per_quarter))
        f.write(b"MTrk" + struct.pack(">I", len(events)) + events)


def render(note, layer, workdir):
    midi = workdir / f"p{note:03d}_{layer}.mid"
    raw = workdir / f"p{note:03d}_{layer}.raw"
    write_midi(midi, note, VELOCITY[layer])
    subprocess.run(["fluidsynth", "-q", "-n", "-i", "-R", "0", "-C", "0",
                    "-r", str(SAMPLE_RATE), "-g", "0.5",
                    "-T", "raw", "-O", "float", "-E", "little",
                    "-F", str(raw), str(SOUNDFONT), str(midi)],
                   check=True, stdin=subprocess.DEVNULL)
    stereo = np.fromfile(raw, dtype="<f4").reshape(-1, 2)
    if stereo.size == 0 or not np.any(stereo):
        sys.exit(f"fluidsynth rendered silence for p{note:03d}_{layer}")
    return stereo.mean(axis=1)


def trim_lead_in(mono):
    level = np.max(np.abs(mono)) * 10 ** (LEAD_IN_THRESHOLD_DB / 20)
    first = int(np.argmax(np.abs(mono) >= level))
    return mono[max(0, first - int(LEAD_IN_KEEP_S * SAMPLE_RATE)):]


def shape(mono, note):
    n = min(len(mono), int(sample_length_s(note) * SAMPLE_RATE))
    out = mono[:n].copy()
    fade = min(n, int(fade_length_s(note) * SAMPLE_RATE))
    # Raised-cosine fade to exactly zero at the last sample.
    out[n - fade:] *= 0.5 * (1 + np.cos(np.linspace(0, np.pi, fade)))
    return out


def write_float_wav(path, mono):
    data = mono.astype("<f4").tobytes()
    fmt = struct.pack("<HHIIHH", 3, 1, SAMPLE_RATE, SAMPLE_RATE * 4, 4, 32)
    with open(path, "wb") as f:
        f.write(b"RIFF" + struct.pack("<I", 4 + 8 + len(fmt) + 8 + len(data)) + b"WAVE")
        f.write(b"fmt " + struct.pack("<I", len(fmt)) + fmt)
        f.write(b"data" + struct.pack("<I", len(data)) + data)


def main():
    repo = pathlib.Path(__file__).resolve().parents[2]
    out_dir = repo / "resources" / "piano"
    for path in (SOUNDFONT, SOUNDFONT_LICENCE):
        if not path.exists():
            sys.exit(f"missing {path}: run scripts/assets/install-tools.sh")

    with tempfile.TemporaryDirectory(prefix="piano-bank-") as tmp:
        workdir = pathlib.Path(tmp)
        takes = {}
        for note, layer in check_piano.BANK:
            takes[(note, layer)] = shape(trim_lead_in(render(note, layer, workdir)), note)
            print(f"rendered p{note:03d}_{layer}", flush=True)

        peak = max(np.max(np.abs(t)) for t in takes.values())
        gain = 10 ** (PEAK_DBFS / 20) / peak
        print(f"set gain {20 * np.log10(gain):+.2f} dB")

        out_dir.mkdir(parents=True, exist_ok=True)
        for old in out_dir.glob("p*.ogg"):
            old.unlink()
        for (note, layer), take in takes.items():
            wav = workdir / f"p{note:03d}_{layer}.wav"
            write_float_wav(wav, take * gain)
            subprocess.run(["oggenc", "-Q", "-q", OGG_QUALITY, "-o",
                            str(out_dir / f"p{note:03d}_{layer}.ogg"), str(wav)], check=True)

    shutil.copyfile(SOUNDFONT_LICENCE, out_dir / "LICENSE-soundfont.txt")
    return check_piano.main([str(out_dir)]) or check_piano.main(["--self-test", str(out_dir)])


if __name__ == "__main__":
    sys.exit(main())
