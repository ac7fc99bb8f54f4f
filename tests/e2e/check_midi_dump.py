#!/usr/bin/python3
"""Checks a MIDI dump of the program's output in jack_midi_dump's text form ("TIME: 90 3c 64" a
line): enough note-ons and note-offs, all on channel 1, every note-on of the given pitch classes;
with --notes-ended also every note-on ended by a note-off of its note before the next note-on.

usage: check_midi_dump.py FILE --pitch-classes 0,2,4,7,11 [--min-notes N] [--notes-ended]
"""
import argparse
import re
import sys


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("dump")
    parser.add_argument("--pitch-classes", required=True)
    parser.add_argument("--min-notes", type=int, default=5)
    parser.add_argument("--notes-ended", action="store_true")
    args = parser.parse_args()
    allowed = {int(p) for p in args.pitch_classes.split(",")}

    with open(args.dump) as f:
        text = f.read()
    events = [tuple(int(b, 16) for b in m.group(1).split())
              for m in re.finditer(r"^\s*\d+:\s+((?:[0-9a-f]{2} ?)+)", text, re.M)]
    ons = [e for e in events if len(e) == 3 and e[0] & 0xF0 == 0x90 and e[2] > 0]
    offs = [e for e in events if len(e) == 3 and (e[0] & 0xF0 == 0x80 or (e[0] & 0xF0 == 0x90 and e[2] == 0))]
    print("MIDI: %d events, %d note-ons, %d note-offs, pitches %s"
          % (len(events), len(ons), len(offs), sorted({e[1] for e in ons})))

    problems = []
    if len(ons) < args.min_notes or len(offs) < args.min_notes - 1:
        problems.append("too few notes")
    if any(e[0] & 0x0F != 0 for e in ons + offs):
        problems.append("notes off channel 1")
    if any(e[1] % 12 not in allowed for e in ons):
        problems.append("note-ons outside the pitch classes %s" % sorted(allowed))

    if args.notes_ended:
        sounding = None
        for e in events:
            if e in ons:
                if sounding is not None:
                    problems.append("note-on %d while %d was not ended" % (e[1], sounding))
                sounding = e[1]
            elif e in offs and e[1] == sounding:
                sounding = None
        if sounding is not None:
            problems.append("note %d never ended" % sounding)

    for p in problems:
        print("FAIL: " + p)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
