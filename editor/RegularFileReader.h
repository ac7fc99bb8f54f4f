#pragma once

#include <juce_core/juce_core.h>

// Reads at most limit + 1 bytes of a regular file (so that a larger file shows itself by its
// size), replacing the block's content. False, without waiting, for anything else: a missing file,
// a folder, a named pipe or a device, whose opening or reading could block until someone writes.
bool readRegularFileUpTo (const juce::File& file, juce::int64 limit, juce::MemoryBlock& data);
