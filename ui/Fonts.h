#pragma once

#include <juce_graphics/juce_graphics.h>

// Every text of the look is drawn in the default sans-serif face (the embedded typeface once the
// hardware look and feel is installed) at a height the caller states. These are the one place that
// builds such fonts and measures text, so the rest of the code does not depend on JUCE's font API.
namespace ui
{
// The default typeface, style "Regular", at the given height; bold adds the bold style flag.
juce::Font makeFont (float height, bool bold = false);

// The advance width of a single line of text in the font.
float getStringWidth (const juce::Font& font, const juce::String& text);

// The embedded typeface, created from the resource bytes on each call: Space Grotesk, with the
// embedded symbol face drawing the characters it lacks (arrows, ellipses and the like). Space
// Grotesk alone when the symbol face is missing; null when Space Grotesk is missing or unreadable.
juce::Typeface::Ptr createEmbeddedTypeface();
} // namespace ui
