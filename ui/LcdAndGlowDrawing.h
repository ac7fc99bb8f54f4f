#pragma once

#include <juce_graphics/juce_graphics.h>

// Glows, shadowed and glowing text, LCD glass and the LED level meter of the hardware look. All draw
// in the Graphics' current coordinates, on the message thread.
namespace ui
{
// A soft glow of the path's shape in colour, blurred by radius pixels. Only the glow is drawn, never
// the path itself. Draws nothing for an empty path or when the glow image would exceed 4096 pixels.
void drawGlowPath (juce::Graphics& g, const juce::Path& path, juce::Colour colour, int radius);

// Text in the current font with a glow behind its glyphs (always centred vertically in area).
void drawGlowText (juce::Graphics& g, const juce::String& text, juce::Rectangle<int> area,
                   juce::Justification justification, juce::Colour colour, int glowRadius);

// Text in the current font with a dark shadow one pixel right and one pixel down.
void drawTextWithShadow (juce::Graphics& g, const juce::String& text, juce::Rectangle<int> area,
                         juce::Justification justification, juce::Colour colour);

// Text in the current font, white over two dark copies one and two pixels lower, which read as a
// pressed-in label; drawn as three drawText calls in the area (rounded to whole pixels) would be.
void drawEmbossedText (juce::Graphics& g, const juce::String& text, juce::Rectangle<float> area,
                       juce::Justification justification);

// The tinted glass of an LCD readout.
void drawLcdScreen (juce::Graphics& g, juce::Rectangle<float> bounds, juce::Colour tint);

// Fine dark lines every 3 pixels, drawn over an LCD's contents, clipped to its rounded outline.
void drawLcdScanlines (juce::Graphics& g, juce::Rectangle<float> bounds);

// A vertical 12-segment level meter; level 0..1, any level above 0 lights at least one segment.
void drawLedMeter (juce::Graphics& g, juce::Rectangle<float> bounds, float level);

// Where a meter of these bounds has its lights: the segments' column with a pixel of the case to its
// right, which only the case's colour and the segments reach (the outline and the rounded corners
// stay outside it). The extra pixel puts the right edge of a repaint of it clear of the segments,
// where the renderer would round a cut path's edge. A paint clipped to it draws what a full paint
// draws there, without the case's outline and rounded fill.
juce::Rectangle<int> ledMeterLightsArea (juce::Rectangle<int> bounds);
} // namespace ui
