/*
 * Paints a play/stop toggle as a hardware key. When on, the key is lit green with a square glyph
 * and STOP; when off, it is unlit under a faint green gradient, with a triangle and PLAY in
 * brightened green ink.
 */
#include "ui/TransportButton.h"

#include "ui/DrawingHelpers.h"

namespace ui
{
void TransportButton::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    const auto bounds = getLocalBounds().toFloat();
    const auto w = bounds.getWidth();
    const auto h = bounds.getHeight();
    const auto playing = getToggleState();

    // The returned ink suits the lit key; it is replaced below when the key is off.
    auto ink = drawHardwareKey (g, bounds, playing ? 1.0f : 0.0f, kGreen, highlighted, down);

    if (! playing)
    {
        // Hover raises the wash's top alpha from 0.14 to 0.2.
        g.setGradientFill (juce::ColourGradient (kGreen.withAlpha (highlighted ? 0.2f : 0.14f), 0.0f, 0.0f,
                                                 kGreen.withAlpha ((juce::uint8) 0x0a), 0.0f, h, false));
        g.fillRoundedRectangle (1.0f, 1.0f, juce::jmax (w - 2.0f, 0.0f), juce::jmax (h - 2.0f, 0.0f), 4.0f);
        ink = kGreen.brighter (0.45f);
    }

    // Example: height 30 puts cy at 15, so the square spans y 10 to 20 and the triangle y 8.5 to
    // 21.5.
    const auto cy = h * 0.5f;
    g.setColour (ink);

    if (playing)
    {
        g.fillRoundedRectangle (10.0f, cy - 5.0f, 10.0f, 10.0f, 1.5f);
    }
    else
    {
        juce::Path arrow;
        arrow.addTriangle (10.0f, cy - 6.5f, 10.0f, cy + 6.5f, 21.5f, cy);
        g.fillPath (arrow);
    }

    g.setFont (makeFont (14.0f));
    // The label box starts at x 26, clear of the glyph ending at 21.5, and ends 3 px from the
    // right edge.
    g.drawText (playing ? "STOP" : "PLAY", juce::Rectangle<float> (26.0f, 0.0f, w - 29.0f, h),
                juce::Justification::centredLeft, true);
}
} // namespace ui
