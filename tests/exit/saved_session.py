#!/usr/bin/env python3
"""Prints what a standalone settings file keeps of a session, one "name=value" per line: the window
position, and the plug-in state's currentPreset and the named parameters' values (from
"filterState", JUCE's binary XML in MemoryBlock::toBase64Encoding's form). Missing entries are left
out.

usage: saved_session.py SETTINGS_FILE PARAMETER...
"""
import sys
import xml.etree.ElementTree as ElementTree

# MemoryBlock::toBase64Encoding: "<size>." then 6 bits per character, least significant bits first.
ALPHABET = ".ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+"


def decode_memory_block(text):
    size, _, chars = text.partition(".")
    bits = 0
    for i, c in enumerate(chars):
        bits |= ALPHABET.index(c) << (6 * i)
    return (bits & ((1 << (8 * int(size))) - 1)).to_bytes(int(size), "little")


def main():
    settings = ElementTree.parse(sys.argv[1]).getroot()
    values = {v.get("name"): v for v in settings.iter("VALUE")}

    for name in ("windowX", "windowY"):
        if name in values:
            print(f"{name}={values[name].get('val')}")

    if "filterState" in values:
        block = decode_memory_block(values["filterState"].get("val"))
        # AudioProcessor::copyXmlToBinary: a magic number and a size, then the XML text and a zero.
        state = ElementTree.fromstring(block[8:].split(b"\0")[0])
        print(f"currentPreset={state.get('currentPreset')}")
        parameters = {p.get("id"): p.get("value") for p in state.iter("PARAM")}
        for name in sys.argv[2:]:
            if name in parameters:
                print(f"{name}={float(parameters[name]):g}")


if __name__ == "__main__":
    main()
