#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Start-up measurement (benchmarks/startup_time.sh). When the environment variable
// QUOR_TRACE_FIRST_PAINT is set, a one-pixel probe goes on top of the editor: the first time it is
// painted (the last child of the editor's first full frame) it prints "first-paint-us" and the
// wall-clock time in microseconds since the epoch to stderr, then removes itself. Without the
// variable nothing is added.
void addFirstPaintProbe (juce::Component& editor);
