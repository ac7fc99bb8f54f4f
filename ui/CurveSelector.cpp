/*
 * Drives a selector of morph curves laid out as cells a quarter of the width apart, each key
 * plotting its curve with the generator's own function. A ParameterAttachment links it to the
 * parameter: a click sets the parameter to the cell under the mouse, and each parameter change
 * stores the selected index and starts the animator. The animator's frames ease the per-key
 * highlights toward the selection and repaint. curveCellAt turns a mouse x into a clamped cell for
 * both clicks and tooltips.
 */
#include "ui/CurveSelector.h"

#include "engine/Timing.h"
#include "ui/DrawingHelpers.h"

namespace ui
{
float applyMorphCurve (int type, float x) noexcept
{
    // The generator's own curve, so each key plots exactly the shape the sweep follows.
    return static_cast<float> (::applyMorphCurve (x, type));
}

int curveCellAt (float x, float width) noexcept
{
    // The negated test also sends a NaN width to cell 0.
    if (! (width > 0.0f))
        return 0;

    const auto cell = x / (width * 0.25f);

    // A negative or NaN x falls to cell 0.
    if (! (cell >= 0.0f))
        return 0;

    // Width 200 and x 130 give 2.6, truncated to cell 2; anything past the last cell is clamped to
    // it.
    return cell >= (float) (numMorphCurves - 1) ? numMorphCurves - 1 : (int) cell;
}

juce::String curveTooltip (int cell)
{
    static const juce::StringArray curveTooltips { "Linear - steady pace",
                                                   "Exponential - starts slow, ends fast",
                                                   "S-Curve - eases in and out",
                                                   "Logarithmic - starts fast, ends slow" };

    // jlimit keeps an out-of-range cell within the tooltip list.
    return curveTooltips[juce::jlimit (0, numMorphCurves - 1, cell)];
}

CurveSelector::CurveSelector (juce::RangedAudioParameter* morphCurveParameter, juce::Colour accent)
    : accentColour (accent)
{
    jassert (morphCurveParameter != nullptr);

    attachment = std::make_unique<juce::ParameterAttachment> (
        *morphCurveParameter,
        [this] (float value)
        {
            // The callback gets the parameter's plain value, truncated to a cell index.
            selectedIndex = (int) value;
            animator.start();
        });

    animator.onFrame = [this]
    {
        // The result reports whether any light still moves, which the animator's frame returns.
        const auto moving = easeSegmentLights (highlights, selectedIndex);
        repaint();
        return moving;
    };

    // Runs the callback above with the current value, setting selectedIndex before the highlight
    // below reads it.
    attachment->sendInitialUpdate();

    // The current choice shows lit at once; the first frame finds nothing to move.
    if (juce::isPositiveAndBelow (selectedIndex, numMorphCurves))
        highlights[(size_t) selectedIndex] = 1.0f;
}

CurveSelector::~CurveSelector() = default;

void CurveSelector::mouseDown (const juce::MouseEvent& event)
{
    // A complete gesture begins, sets and ends the change in one step.
    attachment->setValueAsCompleteGesture ((float) curveCellAt (event.position.x, (float) getWidth()));
}

juce::String CurveSelector::getTooltip()
{
    return curveTooltip (curveCellAt ((float) getMouseXYRelative().x, (float) getWidth()));
}

void CurveSelector::paint (juce::Graphics& g)
{
    const auto w = (float) getWidth();
    const auto h = (float) getHeight();

    g.setColour (kControlFill);
    g.fillRoundedRectangle (0.0f, 0.0f, w, h, 5.0f);

    const auto cellWidth = w * 0.25f;
    // Keys are inset 3 px from each side of their cell, matching the x offset below.
    const auto keyWidth = juce::jmax (cellWidth - 6.0f, 0.0f);
    const auto keyHeight = juce::jmax (h - 4.0f, 0.0f);
    const auto plotHeight = keyHeight - 14.0f;
    const auto plotWidth = juce::jmin (keyWidth - 16.0f, 34.0f);
    const auto plotOffset = (keyWidth - plotWidth) * 0.5f;
    // The plot is centred vertically in the key, shifted by the key's 2 px top offset.
    const auto baseline = (keyHeight - plotHeight) * 0.5f + 2.0f + plotHeight;
    // Only a bright enough accent gets glows.
    const auto glows = accentColour.getPerceivedBrightness() > 0.4f;

    for (int i = 0; i < numMorphCurves; ++i)
    {
        const auto x = (float) i * cellWidth + 3.0f;
        const juce::Rectangle<float> key { x, 2.0f, keyWidth, keyHeight };
        const auto lit = highlights[(size_t) i];

        // Lights near zero skip the glow pass.
        if (glows && lit > 0.004f)
        {
            juce::Path outline;
            outline.addRoundedRectangle (key, 4.0f);
            drawGlowPath (g, outline, accentColour.withAlpha (lit * 0.8f), 6);
        }

        const auto ink = drawHardwareKey (g, key, lit, accentColour, false, false);

        juce::Path plot;

        // 21 points, u from 0 to 1 in steps of 0.05.
        for (int j = 0; j <= 20; ++j)
        {
            const auto u = (float) j / 20.0f;
            const juce::Point<float> point { x + plotOffset + plotWidth * u,
                                             baseline - plotHeight * applyMorphCurve (i, u) };

            if (j == 0)
                plot.startNewSubPath (point);
            else
                plot.lineTo (point);
        }

        g.setColour (ink);
        g.strokePath (plot, juce::PathStrokeType (2.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    }
}
} // namespace ui
