#!/usr/bin/python3
"""Checks what an LV2 host shows of the plug-in's parameters against what the plug-in has.

The host starts every parameter at its lv2:default in the bundle's dsp.ttl, labels a switch or
choice by the lv2:scalePoint whose rdf:value equals the value, and afterwards takes each patch:Set
the plug-in sends it (as jalv's -d dump shows them: "## Plugin => UI ..." blocks). The plug-in's
own values come from quor_state_writer --values ("id<TAB>value<TAB>text" a line).

usage: check_lv2_host_view.py DSP_TTL JALV_DUMP VALUES
"""
import re
import sys


def read_description(path):
    with open(path) as f:
        text = f.read()
    described = {}
    for m in re.finditer(r"^plug:(\w+)\n\ta lv2:Parameter ;\n(.*?) \.$", text, re.M | re.S):
        block = m.group(2)
        default = re.search(r"lv2:default (\S+) ;", block)
        points = [(float(v), label)
                  for label, v in re.findall(r'rdfs:label "([^"]*)" ;\s*rdf:value (\S+) ;', block)]
        described[m.group(1)] = (float(default.group(1)) if default else None, points)
    return described


def read_sets(path):
    with open(path, errors="replace") as f:
        text = f.read()
    sets = []
    for block in text.split("\n## ")[1:]:
        if block.startswith("Plugin => UI") and "a patch:Set" in block:
            m = re.search(r'patch:property <[^>]*:(\w+)> ;\s*patch:value "([^"]+)"', block)
            if m:
                sets.append((m.group(1), float(m.group(2))))
    return sets


def close(a, b):
    return abs(a - b) <= 1e-3 * max(1.0, abs(b))


def main():
    if len(sys.argv) != 4:
        print(__doc__)
        return 2
    described = read_description(sys.argv[1])
    sets = read_sets(sys.argv[2])
    with open(sys.argv[3]) as f:
        plugin = {fields[0]: (float(fields[1]), fields[2])
                  for fields in (line.rstrip("\n").split("\t") for line in f) if len(fields) == 3}

    shown = {name: default for name, (default, _) in described.items()}
    for name, value in sets:
        shown[name] = value

    differences = []
    for name, (value, text) in plugin.items():
        if name not in described:
            differences.append("%s: not described" % name)
            continue
        host_value = shown[name]
        points = described[name][1]
        host_text = next((label for v, label in points if close(v, host_value)), "(no label)") if points else None
        if host_value is None or not close(host_value, value) or (host_text is not None and host_text != text):
            differences.append("%s: host shows %s%s, plug-in has %s (%s)"
                               % (name, host_value, " (%s)" % host_text if host_text else "", value, text))

    print("LV2 host view: %d parameters, %d values told by the plug-in, %d differ"
          % (len(plugin), len(sets), len(differences)))
    for d in differences:
        print("  " + d)
    return 1 if differences or not plugin else 0


if __name__ == "__main__":
    sys.exit(main())
