#pragma once

#include <juce_core/juce_core.h>

// The two contents the saver alternates between, about the size of a preset and different in
// length, so that a torn file is told apart from either of them.
inline juce::MemoryBlock presetSaverContents (int which)
{
    juce::MemoryBlock bytes (which == 0 ? 4100 : 5300);
    bytes.fillWith ((juce::uint8) (which == 0 ? 'a' : 'b'));
    return bytes;
}
