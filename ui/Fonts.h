#pragma once

#include <juce_graphics/juce_graphics.h>

// Every text of the look is drawn in the default sans-serif face (the embedded typeface once the
// hardware look and feel is installed) at a height the caller states. These are the one place that
// builds such fonts, chooses the embedded face for a font's style and measures text, so the rest of
// the code does not depend on JUCE's font API.
namespace ui
{
// The default typeface, style "Regular", at the given height; bold adds the bold style flag.
juce::Font makeFont (float height, bool bold = false);

// The advance width of a single line of text in the font.
float getStringWidth (const juce::Font& font, const juce::String& text);

// One weight of the embedded typeface, created from the resource bytes on each call: Space Grotesk
// Medium (or Bold), with the embedded symbol face drawing the characters it lacks (arrows, ellipses
// and the like). The weight alone when the symbol face is missing; null when the weight is missing
// or unreadable.
juce::Typeface::Ptr createEmbeddedTypeface (bool bold = false);

// How far italic text leans: its glyphs are sheared right by this much per unit of height (about
// 11 degrees, as fontconfig slants a face without an italic), since the typeface has no italic.
inline constexpr float italicSlant = 0.2f;

// Stem width added to the Bold weight, in units of the font height: Medium to Bold alone adds only
// 12 to 18 % ink, too little to tell apart in the small captions; this brings every size past 15 %.
inline constexpr float boldEmbolden = 0.01f;

// The embedded typeface in every style a font can ask for: Medium for regular text, Bold (a touch
// heavier still) for bold text, and each of them slanted for italic. JUCE 7 neither emboldens nor
// slants a face itself.
struct EmbeddedTypefaces
{
    juce::Typeface::Ptr regular, bold, italic, boldItalic;

    // The face for a font of the default sans-serif name with these style flags; null when the
    // embedded typeface is missing (the platform's face is used then).
    juce::Typeface::Ptr forStyle (bool isBold, bool isItalic) const;
};

// Without the Bold resource, bold text falls back to the Medium face (still slanted for italic).
EmbeddedTypefaces createEmbeddedTypefaces();
} // namespace ui
