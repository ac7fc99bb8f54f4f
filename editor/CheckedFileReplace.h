#pragma once

#include <juce_core/juce_core.h>

// Replaces a file's content with the bytes, or leaves it exactly as it was. The bytes go to a
// hidden temporary file beside the target, every write is checked (JUCE's buffered stream drops
// the result of the write its flush makes, so a short write at a file-size limit, a quota or a
// full disk would pass), the temporary file is read back and compared, and only then is it renamed
// over the target in one step. False when any of that fails, and for a target that is a folder
// (even an empty one, which a delete-and-move would remove) or the empty file.
bool replaceFileCheckingEveryByte (const juce::File& target, const juce::MemoryBlock& bytes);
