/*
 * Drives a choice parameter as a row or column of keys with a sliding highlight. The
 * ParameterAttachment callback is the one place selectedIndex changes; it starts the
 * FrameAnimator, whose frames call stepHighlights to ease each segment's highlight toward the
 * selection and repaint, reporting whether anything still moves. mouseDown and getTooltip map the
 * pointer along the active axis to a segment with the same truncate-and-clamp helper, and paint
 * draws each key at getKeyBounds with its current highlight, adding a glow for bright accents.
 */
#include "ui/SegmentedSelector.h"

#include "ui/DrawingHelpers.h"

namespace ui
{
int segmentIndexAt (float along, float size, int numSegments) noexcept
{
    // No segments, or a zero, negative or NaN size, gives segment 0.
    if (numSegments <= 0 || ! (size > 0.0f))
        return 0;

    // Example: size 300 with 3 segments gives 100 per segment; along 250 is 2.5, so segment 2.
    const auto position = along / (size / (float) numSegments);

    if (! (position >= 0.0f))
        return 0;

    // The far edge and anything past it clamp to the last segment; along 300 gives 3, so 2.
    return position >= (float) numSegments ? numSegments - 1 : (int) position;
}

int segmentTooltipIndexAt (float along, float size, int numSegments, int numTooltips) noexcept
{
    // -1 makes getTooltip return an empty string.
    if (numTooltips <= 0)
        return -1;

    // Example: 4 segments and 2 tooltips; segments 1 to 3 all show tooltip 1.
    return juce::jmin (segmentIndexAt (along, size, numSegments), numTooltips - 1);
}

SegmentedSelector::SegmentedSelector (juce::RangedAudioParameter* parameter,
                                      juce::StringArray labelsToShow,
                                      juce::Colour accent,
                                      juce::StringArray tooltipsToShow)
    : accentColour (accent),
      labels (std::move (labelsToShow)),
      tooltips (std::move (tooltipsToShow)),
      highlights ((size_t) labels.size(), 0.0f)
{
    // highlights, sized from labels in the initialiser list, relies on labels being declared
    // before it, so it is already moved in.
    jassert (parameter != nullptr && ! labels.isEmpty());

    // stepHighlights returns whether any light is still moving between frames.
    animator.onFrame = [this] { return stepHighlights(); };

    attachment = std::make_unique<juce::ParameterAttachment> (
        *parameter,
        [this] (float value)
        {
            // The attachment passes the parameter's denormalised value, so for a choice parameter
            // the truncation yields its index.
            selectedIndex = (int) value;
            animator.start();
        });
    // Calls the lambda above with the current value, so selectedIndex is set before the lit
    // segment is chosen below.
    attachment->sendInitialUpdate();

    // The current choice shows lit at once; the animator started above finds nothing to move.
    if (juce::isPositiveAndBelow (selectedIndex, (int) highlights.size()))
        highlights[(size_t) selectedIndex] = 1.0f;
}

SegmentedSelector::~SegmentedSelector() = default;

void SegmentedSelector::setVertical()
{
    vertical = true;
    repaint();
}

bool SegmentedSelector::stepHighlights()
{
    const auto moving = easeSegmentLights (highlights, selectedIndex);
    repaint();
    return moving;
}

void SegmentedSelector::mouseDown (const juce::MouseEvent& event)
{
    if (! isEnabled())
        return;

    // The pointer is measured along the layout axis: y in a column, x in a row.
    const auto along = vertical ? event.position.y : event.position.x;
    const auto size = (float) (vertical ? getHeight() : getWidth());

    // The display follows through the attachment; an unchanged value starts no gesture.
    attachment->setValueAsCompleteGesture ((float) segmentIndexAt (along, size, labels.size()));
}

juce::String SegmentedSelector::getTooltip()
{
    const auto mouse = getMouseXYRelative();
    // The pointer is read when the tooltip is asked for, not taken from an event.
    const auto along = (float) (vertical ? mouse.y : mouse.x);
    const auto size = (float) (vertical ? getHeight() : getWidth());
    const auto index = segmentTooltipIndexAt (along, size, labels.size(), tooltips.size());

    return index < 0 ? juce::String() : tooltips[index];
}

juce::Rectangle<float> SegmentedSelector::getKeyBounds (int index) const
{
    const auto n = (float) labels.size();
    // A column splits the height into n and keeps the full width; a row splits the width.
    const auto segmentWidth = vertical ? (float) getWidth() : (float) getWidth() / n;
    const auto segmentHeight = vertical ? (float) getHeight() / n : (float) getHeight();
    const auto origin = vertical ? juce::Point<float> (3.0f, 3.0f + (float) index * segmentHeight)
                                 : juce::Point<float> (3.0f + (float) index * segmentWidth, 3.0f);

    // Keys are inset 3 px on every side; example: width 300, 3 labels in a row, key 1 at x 103, 94
    // wide.
    return { origin.x, origin.y, juce::jmax (segmentWidth - 6.0f, 0.0f), juce::jmax (segmentHeight - 6.0f, 0.0f) };
}

void SegmentedSelector::paint (juce::Graphics& g)
{
    drawRecess (g, getLocalBounds().toFloat(), 6.0f);

    // Only accents with perceived brightness above 0.4 get a glow.
    const auto glows = accentColour.getPerceivedBrightness() > 0.4f;
    g.setFont (makeFont (12.0f));

    for (int i = 0; i < labels.size(); ++i)
    {
        const auto key = getKeyBounds (i);
        const auto lit = highlights[(size_t) i];

        // Highlights at or under 0.004 are treated as faded out and draw no glow.
        if (glows && lit > 0.004f)
        {
            juce::Path outline;
            // The corner radius is capped at half the smaller side so small keys still give a
            // valid rounded outline.
            outline.addRoundedRectangle (key, juce::jmin (4.0f, key.getWidth() * 0.5f, key.getHeight() * 0.5f));
            // Two passes, a wide faint one and a narrow stronger one, both scaled by the
            // highlight.
            drawGlowPath (g, outline, accentColour.withAlpha (lit * 0.45f), 11);
            drawGlowPath (g, outline, accentColour.withAlpha (lit * 0.5f), 5);
        }

        // drawHardwareKey returns the ink colour the label is drawn in.
        g.setColour (drawHardwareKey (g, key, lit, accentColour, false, false));
        g.drawText (labels[i].toUpperCase(), key, juce::Justification::centred, true);
    }
}
} // namespace ui
