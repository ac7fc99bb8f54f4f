#pragma once

#include <cstddef>
#include <vector>

#include <juce_core/juce_core.h>

namespace ui
{
// The characters a TrueType/OpenType font file maps to a real glyph (not glyph 0, the missing-glyph
// box), sorted ascending, read from its character map (a Unicode format 4 or format 12 subtable).
// Empty when the bytes are not such a font or the map is damaged. Platform typefaces cannot say
// whether they have a glyph (they quietly draw the box instead), so the file is asked directly.
std::vector<juce::juce_wchar> getMappedCharacters (const void* fontData, std::size_t size);
} // namespace ui
